// Reading script text: lines and values.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// Reads the line at *cursor into out (capacity bytes, NUL included; longer lines are cut)
// and moves *cursor to the next line. A CR directly before the LF is not part of the line.
// Returns the line's full length, or -1 when *cursor is already at the text's NUL.
int ReadScriptLine(const char** cursor, char* out, std::size_t capacity);

// Seconds ("90", "1:30", "1:00:00") or a point ("x,y": x in the low 16 bits, y in the high).
std::int32_t ParseValue(const char* text);

// Key is the four bytes of the script key name: one comparison of two numbers instead of a
// call for each name a key line is tried against.
inline bool SameKey(const char* key, const char* name) {
  std::uint32_t a;
  std::uint32_t b;
  std::memcpy(&a, key, sizeof a);
  std::memcpy(&b, name, sizeof b);
  return a == b;
}

inline bool IsAsciiDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

// A Shift-JIS lead byte starts a double-byte character.
inline bool IsSjisLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Bytes of the character at text: two for a lead byte with more than the NUL after it, so that
// a walk never takes a second byte (which may be 0x5C, the backslash) for a character.
inline std::size_t CharacterWidth(const char* text) {
  return IsSjisLeadByte(static_cast<unsigned char>(text[0])) && text[1] != '\0' ? 2 : 1;
}

// The decimal digits of value at out, with `pad` in front up to `width` characters, and no NUL;
// returns the end. out needs room for 10 bytes or width, whichever is more.
char* WriteDecimal(char* out, std::uint32_t value, int width, char pad);

// The decimal digits of value at out, a '-' first when it is negative, and no NUL; returns the
// end. out needs room for 11 bytes.
char* WriteSignedDecimal(char* out, std::int32_t value);

// A count of seconds as hours (three places at least, space-padded), minutes and seconds (two
// places), full-width colons between, into out (at least 32 bytes); returns its length.
int FormatElapsed(char* out, std::size_t capacity, std::uint32_t seconds);
