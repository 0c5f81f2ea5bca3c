// Files of the source tree that the unit tests read: the checker's fixtures, the guides and
// the starter script. Found by the fixture folder's source path (VTLCHECK_FIXTURES overrides).
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

inline std::string FixtureFolder() {
  const char* fromEnvironment = std::getenv("VTLCHECK_FIXTURES");
  return fromEnvironment != nullptr ? fromEnvironment : VTLCHECK_FIXTURE_DIR;
}

// A folder of the tree by its path from the top ("docs", "examples").
inline std::string TreeFolder(const char* name) { return FixtureFolder() + "/../../../" + name; }

inline bool ReadFile(const std::string& path, std::string* out) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char chunk[4096];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) out->append(chunk, got);
  std::fclose(file);
  return true;
}

// text split at LF, the LFs left out.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}
