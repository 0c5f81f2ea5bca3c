/*
 * Derives the hash and draws random bytes through OpenSSL, turning its result of 1 into true and
 * any other into false.
 */
#include "script/password_kdf.h"

#include <climits>

#include <openssl/evp.h>
#include <openssl/rand.h>

bool DerivePasswordHash(const char* password, std::size_t passwordLength, const unsigned char* salt,
                        std::size_t saltLength, std::uint32_t iterations, unsigned char* out) {
  // OpenSSL takes these as int, so larger values are refused before the casts could turn them
  // negative.
  if (passwordLength > INT_MAX || saltLength > INT_MAX || iterations == 0 || iterations > INT_MAX) return false;
  return PKCS5_PBKDF2_HMAC(password, static_cast<int>(passwordLength), salt, static_cast<int>(saltLength),
                           static_cast<int>(iterations), EVP_sha256(), static_cast<int>(kPasswordHashSize),
                           out) == 1;
}

bool FillRandomBytes(unsigned char* out, std::size_t size) {
  return size <= INT_MAX && RAND_bytes(out, static_cast<int>(size)) == 1;
}
