/*
 * Turns a password into a line of scheme, iteration count, salt and hash, parted by '$', and
 * checks a password against such a line. Making a new line draws a random salt, derives the hash
 * and writes both as hex. Checking parses the line, derives a hash again with the salt and count
 * found there, and compares the two.
 */
#include "script/password.h"

#include <cstring>

#include "script/password_kdf.h"
#include "script/text.h"

namespace {

constexpr char kScheme[] = "pbkdf2-sha256$";
constexpr std::size_t kSchemeLength = sizeof kScheme - 1;
constexpr std::size_t kLeastSalt = 8;
constexpr char kHexDigits[] = "0123456789abcdef";

// Lower case only, as WriteHex writes it; a capital digit makes the line unusable.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Hex digits up to the next '$' or the end into out; the count of bytes read, or 0 when the
// digits are uneven, not hex or more than capacity bytes.
std::size_t ReadHex(const char** cursor, unsigned char* out, std::size_t capacity) {
  const char* p = *cursor;
  std::size_t count = 0;
  while (*p != '$' && *p != '\0') {
    const int high = HexValue(p[0]);
    // The second digit is read only after a valid first one, so an odd digit at the end meets the
    // '$' or the NUL, yields -1 and stops the reading there.
    const int low = high >= 0 ? HexValue(p[1]) : -1;
    if (low < 0 || count == capacity) return 0;
    out[count++] = static_cast<unsigned char>(high * 16 + low);
    p += 2;
  }
  *cursor = p;
  // The cursor is left on the delimiter for the caller to check; on failure it has not moved.
  return count;
}

char* WriteHex(char* out, const unsigned char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    *out++ = kHexDigits[bytes[i] >> 4];
    *out++ = kHexDigits[bytes[i] & 15];
  }
  return out;
}

// Every byte compared, so the time taken says nothing of where a wrong hash differs.
bool SameBytes(const unsigned char* a, const unsigned char* b, std::size_t size) {
  unsigned char difference = 0;
  for (std::size_t i = 0; i < size; ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace

bool ParsePasswordLine(const char* text, PasswordLine* line) {
  if (std::strncmp(text, kScheme, kSchemeLength) != 0) return false;
  const char* p = text + kSchemeLength;
  std::uint32_t iterations = 0;
  if (*p < '1' || *p > '9') return false;  // no leading zero: one line per count
  while (*p >= '0' && *p <= '9') {
    iterations = iterations * 10 + static_cast<std::uint32_t>(*p++ - '0');
    // Tested after each digit, so a long run of digits ends as soon as it passes the limit.
    if (iterations > kPasswordMostIterations) return false;
  }
  if (*p++ != '$') return false;
  // From here on line is filled part by part, so its contents count only when the result is true.
  line->iterations = iterations;
  line->saltLength = ReadHex(&p, line->salt, kPasswordMostSalt);
  if (line->saltLength < kLeastSalt || *p++ != '$') return false;
  // The hash must have its exact size and end the text; anything after it refuses the line.
  return ReadHex(&p, line->hash, sizeof line->hash) == sizeof line->hash && *p == '\0';
}

bool MakePasswordLine(const char* password, std::size_t length, const unsigned char* salt,
                      std::size_t saltLength, std::uint32_t iterations, char* out) {
  // The same limits ParsePasswordLine applies, so a line it would refuse for its salt length or
  // count is not made.
  if (saltLength < kLeastSalt || saltLength > kPasswordMostSalt || iterations == 0 ||
      iterations > kPasswordMostIterations) {
    return false;
  }
  unsigned char hash[kPasswordHashSize];
  if (!DerivePasswordHash(password, length, salt, saltLength, iterations, hash)) return false;
  std::memcpy(out, kScheme, kSchemeLength);
  // Width 0 asks for no padding: ParsePasswordLine wants the count to start with 1 to 9 right
  // after the scheme.
  char* p = WriteDecimal(out + kSchemeLength, iterations, 0, ' ');
  *p++ = '$';
  p = WriteHex(p, salt, saltLength);
  *p++ = '$';
  p = WriteHex(p, hash, sizeof hash);
  *p = '\0';
  return true;
}

bool MakeNewPasswordLine(const char* password, std::size_t length, char* out) {
  unsigned char salt[kPasswordSaltSize];
  // When no random bytes can be had, nothing is derived and out stays untouched.
  return FillRandomBytes(salt, sizeof salt) &&
         MakePasswordLine(password, length, salt, sizeof salt, kPasswordIterations, out);
}

PasswordVerdict CheckPassword(const char* text, const char* password, std::size_t length) {
  PasswordLine line;
  if (!ParsePasswordLine(text, &line)) return PasswordVerdict::kUnusableLine;
  unsigned char hash[kPasswordHashSize];
  if (!DerivePasswordHash(password, length, line.salt, line.saltLength, line.iterations, hash)) {
    // A hash that cannot be derived says nothing about the password, so it is not reported as
    // wrong.
    return PasswordVerdict::kUnusableLine;
  }
  const bool right = SameBytes(hash, line.hash, sizeof hash);
  WipeBytes(hash, sizeof hash);
  return right ? PasswordVerdict::kRight : PasswordVerdict::kWrong;
}

void WipeBytes(void* bytes, std::size_t size) {
  // Writes through a volatile pointer must be carried out; plain ones to a buffer that is not read
  // again could be dropped by the compiler.
  volatile unsigned char* p = static_cast<volatile unsigned char*>(bytes);
  while (size-- > 0) *p++ = 0;
}
