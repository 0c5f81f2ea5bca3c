// The key derivation and random bytes behind script passwords (platform file): the system's
// crypto library on Windows, OpenSSL elsewhere. Both derive the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr std::size_t kPasswordHashSize = 32;  // one SHA-256 output

// PBKDF2 with HMAC-SHA256 over the password's bytes and the salt, iterations rounds, into
// out (kPasswordHashSize bytes). False when the library refused or is missing.
bool DerivePasswordHash(const char* password, std::size_t passwordLength, const unsigned char* salt,
                        std::size_t saltLength, std::uint32_t iterations, unsigned char* out);

// size bytes from the system's random source; false when none could be had.
bool FillRandomBytes(unsigned char* out, std::size_t size);
