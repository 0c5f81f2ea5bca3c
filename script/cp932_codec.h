// Strict conversion between UTF-8 and code page 932 (platform file): a character the target
// cannot hold, or bytes that are not valid in the source, fail the whole conversion instead
// of being replaced by a look-alike or a default character.
#pragma once
#include <cstddef>

// Each writes at most room bytes to out and returns the count written, or -1 on failure
// (too little room included). An empty input gives 0.
std::ptrdiff_t Utf8ToCp932(const char* in, std::size_t length, char* out, std::size_t room);
std::ptrdiff_t Cp932ToUtf8(const char* in, std::size_t length, char* out, std::size_t room);

// The most bytes each conversion can produce from length bytes.
constexpr std::size_t Cp932RoomForUtf8(std::size_t length) { return length; }
constexpr std::size_t Utf8RoomForCp932(std::size_t length) { return length * 3; }
