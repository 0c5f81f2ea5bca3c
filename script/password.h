// The password of a supervised session as one line of text, and checking a typed password
// against it. The line is "pbkdf2-sha256$ITERATIONS$SALT$HASH": the iteration count in decimal,
// then the salt and the PBKDF2-HMAC-SHA256 output in lowercase hex. The password itself is
// never stored; whoever holds it in a buffer wipes it once the check is done.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr std::uint32_t kPasswordIterations = 200000;  // for new lines; a line states its own
constexpr std::uint32_t kPasswordMostIterations = 10000000;  // more would hold the program minutes
constexpr std::size_t kPasswordSaltSize = 16;             // for new lines
constexpr std::size_t kPasswordMostSalt = 64;
constexpr std::size_t kPasswordLineSize = 14 + 8 + 1 + 2 * kPasswordMostSalt + 1 + 64 + 1;

struct PasswordLine {
  std::uint32_t iterations;
  unsigned char salt[kPasswordMostSalt];
  std::size_t saltLength;    // 8 to kPasswordMostSalt bytes
  unsigned char hash[32];
};

// Reads a line written as above; false for anything else (the whole value must be the line).
bool ParsePasswordLine(const char* text, PasswordLine* line);

// The line of password (length bytes) with that salt and iteration count, into out (at least
// kPasswordLineSize bytes). False when the derivation failed or the salt length is out of range.
bool MakePasswordLine(const char* password, std::size_t length, const unsigned char* salt,
                      std::size_t saltLength, std::uint32_t iterations, char* out);

// MakePasswordLine with a fresh random salt and kPasswordIterations.
bool MakeNewPasswordLine(const char* password, std::size_t length, char* out);

enum class PasswordVerdict { kRight, kWrong, kUnusableLine };

// Whether password (length bytes) is the one the line was made from. A line that cannot be
// read, or a derivation that fails, accepts no password at all.
PasswordVerdict CheckPassword(const char* line, const char* password, std::size_t length);

// Overwrites size bytes with zeros in a way the compiler keeps.
void WipeBytes(void* bytes, std::size_t size);
