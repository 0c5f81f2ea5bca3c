#include "vtlcheck/encoding_report.h"

#include <cstring>

namespace {

const unsigned char kUtf8Bom[] = {0xEF, 0xBB, 0xBF};

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the UTF-8 sequence a lead byte starts; 0 for a byte that cannot start one.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

bool LooksLikeUtf8(const unsigned char* bytes, std::size_t length) {
  bool wide = false;
  std::size_t i = 0;
  while (i < length) {
    std::size_t n = SequenceLength(bytes[i]);
    if (n == 0 || i + n > length) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if (!IsContinuation(bytes[i + k])) return false;
    }
    if (n >= 3) wide = true;
    i += n;
  }
  return wide;
}

void ReportEncoding(const std::string& bytes, const LineIndex& index, Report* report) {
  bool bom = bytes.size() >= 3 && std::memcmp(bytes.data(), kUtf8Bom, 3) == 0;
  if (bom) {
    AddFinding(report, 1, Severity::kWarning, "utf8-bom",
               "UTF-8のBOM（EF BB BF）で始まります。BOM無しのShift-JISで保存して下さい");
  }
  const char* text = bytes.c_str();
  std::size_t textLength = std::strlen(text);
  for (std::size_t n = 0; n < index.starts.size(); ++n) {
    const char* start = index.starts[n];
    const char* end = n + 1 < index.starts.size() ? index.starts[n + 1] : text + textLength;
    if (n == 0 && bom) start += 3;
    if (start < end && LooksLikeUtf8(reinterpret_cast<const unsigned char*>(start),
                                     static_cast<std::size_t>(end - start))) {
      AddFinding(report, static_cast<int>(n + 1), Severity::kWarning, "utf8-text",
                 "UTF-8の様なバイト列が有ります。キーと日本語はShift-JISでないと読めません");
    }
  }
  if (textLength < bytes.size()) {
    int line = index.starts.empty() ? 1 : static_cast<int>(index.starts.size());
    AddFinding(report, line, Severity::kWarning, "nul-byte",
               Formatted("%uバイト目のNULでテキストが終わります。後の%uバイトは読まれません",
                         static_cast<unsigned>(textLength + 1),
                         static_cast<unsigned>(bytes.size() - textLength - 1)));
  }
}
