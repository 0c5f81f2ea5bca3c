// What the fuzz targets share: their inputs begin with texts ended by NUL (so that seeds can
// be ordinary scripts), and a broken expectation is a finding.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#define FUZZ_CHECK(condition)                                                         \
  do {                                                                                \
    if (!(condition)) {                                                               \
      std::fprintf(stderr, "%s:%d: expected %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                   \
    }                                                                                 \
  } while (0)

// The bytes up to the first NUL (or the end), and the input moved past that NUL.
inline std::string TakeText(const std::uint8_t** data, std::size_t* size) {
  const void* nul = std::memchr(*data, 0, *size);
  std::size_t length = nul != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - *data) : *size;
  std::string text(reinterpret_cast<const char*>(*data), length);
  std::size_t taken = nul != nullptr ? length + 1 : length;
  *data += taken;
  *size -= taken;
  return text;
}
