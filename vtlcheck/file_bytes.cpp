#include "vtlcheck/file_bytes.h"

#include <cstdio>

bool ReadWholeFile(const char* path, std::string* bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  char chunk[4096];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes->append(chunk, got);
  const bool whole = std::ferror(file) == 0;
  std::fclose(file);
  return whole;
}

bool WriteWholeFile(const char* path, const char* bytes, std::size_t length) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool whole = std::fwrite(bytes, 1, length, file) == length;
  if (std::fclose(file) == 0 && whole) return true;
  // A disk that filled up would leave the file cut short, to be taken for the whole.
  std::remove(path);
  return false;
}
