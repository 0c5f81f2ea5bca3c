/*
 * Does both jobs with bcrypt functions looked up at the call, so one that cannot be found gives
 * false. The derivation opens an HMAC provider, runs PBKDF2 on it and closes it again. Random
 * bytes need no provider and so no cleanup.
 */
#include "script/password_kdf.h"

#include <windows.h>
#include <bcrypt.h>

#include "win32/late_bound_win.h"

// bcrypt is bound late: only a script with a password ever asks for it.
namespace {

using OpenProvider = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE*, LPCWSTR, LPCWSTR, ULONG);
using CloseProvider = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE, ULONG);
using DeriveKey = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE, PUCHAR, ULONG, PUCHAR, ULONG, ULONGLONG, PUCHAR, ULONG, ULONG);
using GenRandom = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE, PUCHAR, ULONG, ULONG);

constexpr char kLibrary[] = "bcrypt.dll";

}  // namespace

bool DerivePasswordHash(const char* password, std::size_t passwordLength, const unsigned char* salt,
                        std::size_t saltLength, std::uint32_t iterations, unsigned char* out) {
  auto open = LateBound<OpenProvider>(kLibrary, "BCryptOpenAlgorithmProvider");
  auto close = LateBound<CloseProvider>(kLibrary, "BCryptCloseAlgorithmProvider");
  auto derive = LateBound<DeriveKey>(kLibrary, "BCryptDeriveKeyPBKDF2");
  // Checked before anything is opened, so a handle never exists without the function that closes
  // it.
  if (open == nullptr || close == nullptr || derive == nullptr || iterations == 0) return false;
  // The lengths go on as ULONG; a longer one would lose its high bits and only part of the input
  // would count.
  if (passwordLength > MAXDWORD || saltLength > MAXDWORD) return false;
  BCRYPT_ALG_HANDLE hmac = nullptr;
  // PBKDF2 runs on a keyed hash, so the provider must be opened with the HMAC flag.
  if (!BCRYPT_SUCCESS(open(&hmac, BCRYPT_SHA256_ALGORITHM, nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG))) return false;
  // The call takes the buffers as writable but only reads them.
  const NTSTATUS status =
      derive(hmac, reinterpret_cast<PUCHAR>(const_cast<char*>(password)), static_cast<ULONG>(passwordLength),
             const_cast<PUCHAR>(salt), static_cast<ULONG>(saltLength), iterations, out,
             static_cast<ULONG>(kPasswordHashSize), 0);
  // Reached whether or not the derivation succeeded, so the handle does not leak.
  close(hmac, 0);
  return BCRYPT_SUCCESS(status);
}

bool FillRandomBytes(unsigned char* out, std::size_t size) {
  auto random = LateBound<GenRandom>(kLibrary, "BCryptGenRandom");
  // The null handle is valid only together with the system-preferred flag.
  return random != nullptr && size <= MAXDWORD &&
         BCRYPT_SUCCESS(random(nullptr, out, static_cast<ULONG>(size), BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}
