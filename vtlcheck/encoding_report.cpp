#include "vtlcheck/encoding_report.h"

#include <cstring>

#include "script/script_buffer.h"
#include "script/script_encoding.h"

namespace {

bool IsUtf16(const std::string& bytes) {
  if (bytes.size() < 2) return false;
  unsigned char first = static_cast<unsigned char>(bytes[0]);
  unsigned char second = static_cast<unsigned char>(bytes[1]);
  if ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF)) return true;
  return (first == 0) != (second == 0);  // "V\0a\0..." or "\0V\0a..." without a mark
}

// The code point of the UTF-8 sequence at p (valid UTF-8 assumed) and its length.
unsigned CodePointAt(const unsigned char* p, std::size_t* length) {
  if (p[0] < 0x80) { *length = 1; return p[0]; }
  if (p[0] < 0xE0) { *length = 2; return ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu); }
  if (p[0] < 0xF0) { *length = 3; return ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu); }
  *length = 4;
  return ((p[0] & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
}

bool ConvertsAlone(const unsigned char* p, std::size_t length) {
  ConvertedScript one = DecodeScriptFile(reinterpret_cast<const char*>(p), length, ScriptEncoding::kUtf8);
  if (one.block == nullptr) return false;
  FreeScriptText(one.block);
  return true;
}

// The line and code point of the first character code page 932 cannot hold.
void ReportUndecodable(const std::string& bytes, std::size_t skip, Report* report) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data()) + skip;
  const unsigned char* end = reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size();
  int line = 1;
  while (p < end) {
    std::size_t length = 1;
    unsigned codePoint = CodePointAt(p, &length);
    if (codePoint == '\n') ++line;
    if (length > 1 && !ConvertsAlone(p, length)) {
      AddFinding(report, line, Severity::kError, "not-decodable",
                 Formatted("文字 U+%04X は Shift-JIS（コードページ 932）に無いので、Vantorel はこの"
                           "ファイルを読み込みません", codePoint));
      return;
    }
    p += length;
  }
  AddFinding(report, 0, Severity::kError, "not-decodable", "Shift-JIS（コードページ 932）に変換出来ません");
}

}  // namespace

bool DecodeAsTheProgramDoes(const std::string& bytes, std::string* text, ScriptEncoding* encoding,
                            Report* report) {
  if (IsUtf16(bytes)) {
    AddFinding(report, 0, Severity::kError, "utf16",
               "UTF-16 のファイルです。Vantorel は読めないので、UTF-8 か Shift-JIS で保存して下さい");
    return false;
  }
  *encoding = DetectScriptEncoding(bytes.data(), bytes.size());
  if (*encoding == ScriptEncoding::kCodePage932) {
    *text = bytes;
    return true;
  }
  ConvertedScript converted = DecodeScriptFile(bytes.data(), bytes.size(), *encoding);
  if (converted.block == nullptr) {
    if (*encoding == ScriptEncoding::kUtf8WithBom &&
        !IsMultiByteUtf8(reinterpret_cast<const unsigned char*>(bytes.data()) + 3, bytes.size() - 3)) {
      AddFinding(report, 1, Severity::kError, "not-decodable",
                 "UTF-8 の BOM（EF BB BF）で始まるのに、後ろが UTF-8 ではありません");
    } else {
      ReportUndecodable(bytes, *encoding == ScriptEncoding::kUtf8WithBom ? 3 : 0, report);
    }
    return false;
  }
  text->assign(converted.block, converted.length);
  FreeScriptText(converted.block);
  AddFinding(report, 0, Severity::kNote, "utf8",
             *encoding == ScriptEncoding::kUtf8WithBom
                 ? "UTF-8（BOM付き）のファイルです。Shift-JIS に変えて読み、保存も BOM 付きの UTF-8 です"
                 : "UTF-8 のファイルです。Shift-JIS に変えて読み、保存も UTF-8 です");
  return true;
}

void ReportTextBytes(const std::string& text, const LineIndex& index, ScriptEncoding encoding, Report* report) {
  bool fromUtf8 = encoding != ScriptEncoding::kCodePage932;
  const char* start = text.c_str();
  std::size_t textLength = std::strlen(start);
  if (std::memchr(start, '\r', textLength) != nullptr && std::memchr(start, '\n', textLength) == nullptr) {
    AddFinding(report, 1, Severity::kWarning, "cr-only",
               "改行が CR だけです。Vantorel は全体を1行として読むので、キーもセクションも効きません。"
               "改行を CR LF か LF にして下さい");
  }
  for (std::size_t n = 0; n < index.starts.size() && !fromUtf8; ++n) {
    const char* line = index.starts[n];
    const char* end = n + 1 < index.starts.size() ? index.starts[n + 1] : start + textLength;
    if (line < end && IsMultiByteUtf8(reinterpret_cast<const unsigned char*>(line), static_cast<std::size_t>(end - line))) {
      AddFinding(report, static_cast<int>(n + 1), Severity::kWarning, "utf8-text",
                 "この行だけ UTF-8 の様です。ファイル全体を UTF-8 か Shift-JIS のどちらかで保存して下さい");
    }
  }
  if (textLength < text.size()) {
    int line = index.starts.empty() ? 1 : static_cast<int>(index.starts.size());
    // Byte counts of a converted text are not the file's, so they are named for Shift-JIS only.
    AddFinding(report, line, Severity::kWarning, "nul-byte",
               fromUtf8 ? std::string("この行のNULでテキストが終わります。後ろは読まれません")
                        : Formatted("%uバイト目のNULでテキストが終わります。後の%uバイトは読まれません",
                                    static_cast<unsigned>(textLength + 1),
                                    static_cast<unsigned>(text.size() - textLength - 1)));
  }
}
