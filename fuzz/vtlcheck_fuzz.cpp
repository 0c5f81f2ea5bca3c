// The checker as a whole on any file: no crash and no sanitizer report, every finding on a
// line the file has (0 for the file as a whole), and no control byte in a finding's text, which
// would break the one-line-per-finding report.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "vtlcheck/check.h"
#include "vtlcheck/report.h"
#include "vtlcheck/sjis_convert.h"

namespace {

// Lines of the text the program reads: up to the first NUL, the last one without its LF too.
// A UTF-8 file converts with its LFs and NULs where they were, so the count holds for it.
int LinesRead(const std::string& bytes) {
  std::size_t end = bytes.find('\0');
  if (end == std::string::npos) end = bytes.size();
  int lines = 0;
  for (std::size_t i = 0; i < end; ++i) lines += bytes[i] == '\n';
  if (end > 0 && bytes[end - 1] != '\n') ++lines;
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Report report;
  CheckScriptText(bytes, &report);
  // The header is looked at on line 1 even when the text is empty.
  const int last = LinesRead(bytes) > 1 ? LinesRead(bytes) : 1;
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
