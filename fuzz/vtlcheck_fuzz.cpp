// The checker as a whole on any file: no crash and no sanitizer report, every finding on a
// line the file has (0 for the file as a whole), and no control byte in a finding's text, which
// would break the one-line-per-finding report.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "vtlcheck/check.h"
#include "vtlcheck/report.h"
#include "vtlcheck/sjis_convert.h"

namespace {

// Lines of bytes, the last one without its LF too; up to the first NUL when the program reads
// the text (a UTF-8 file converts with its LFs and NULs where they were), the NUL's own line
// included, of the whole file when it refuses to decode it (the character named can stand past
// a NUL).
int LinesOf(const std::string& bytes, bool toFirstNul) {
  std::size_t end = toFirstNul ? bytes.find('\0') : bytes.size();
  if (end == std::string::npos) end = bytes.size();
  int lines = 0;
  for (std::size_t i = 0; i < end; ++i) lines += bytes[i] == '\n';
  if (end < bytes.size() || (end > 0 && bytes[end - 1] != '\n')) ++lines;
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Report report;
  CheckScriptText(bytes, &report);
  bool refused = false;
  for (const Finding& finding : report.findings) refused = refused || std::strcmp(finding.code, "not-decodable") == 0;
  // The header is looked at on line 1 even when the text is empty.
  const int lines = LinesOf(bytes, !refused);
  const int last = lines > 1 ? lines : 1;
  for (const Finding& finding : report.findings) {
    FUZZ_CHECK(finding.line >= 0 && finding.line <= last);
    FUZZ_CHECK(finding.code != nullptr && finding.code[0] != '\0');
    for (char byte : finding.text) FUZZ_CHECK(static_cast<unsigned char>(byte) >= 0x20 && byte != 0x7F);
  }
  for (Verbosity verbosity : {Verbosity::kQuiet, Verbosity::kDefault, Verbosity::kVerbose}) {
    SjisToUtf8(FormatReport(report, verbosity));
  }
  return 0;
}
