// Elsewhere a terminal takes UTF-8, and command lines come in the locale's UTF-8.
#include "vtlcheck/console_output.h"

std::string NameToUtf8(const char* name) { return name; }

void WriteText(std::FILE* stream, const std::string& utf8, OutputEncoding encoding) {
  std::string bytes = EncodeForStream(stream, utf8, encoding);
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
}
