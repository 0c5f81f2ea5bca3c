/*
 * Decodes a script's bytes to code page 932 and reports what in the bytes themselves would stop or
 * change the reading. DecodeAsTheProgramDoes comes first: it settles the encoding and yields the
 * text, or adds an error that ends the check. The caller then splits that text into lines and
 * passes both to ReportTextBytes, which looks for odd line ends, UTF-8 lines and a NUL. The index
 * points into the text, so the text must stay unchanged while the index is in use.
 */
#include "vtlcheck/encoding_report.h"

#include <algorithm>
#include <cstring>

#include "script/script_buffer.h"
#include "script/script_encoding.h"
#include "vtlcheck/findings.h"

namespace {

// The code point of the UTF-8 sequence at p (valid UTF-8 assumed) and its length.
unsigned CodePointAt(const unsigned char* p, std::size_t* length) {
  if (p[0] < 0x80) { *length = 1; return p[0]; }
  if (p[0] < 0xE0) { *length = 2; return ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu); }
  if (p[0] < 0xF0) { *length = 3; return ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu); }
  *length = 4;
  return ((p[0] & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
}

// Decodes the one character as if it were a whole file, and as plain UTF-8 even when the file has
// a byte order mark, because the piece has none. Only success matters here, so the block is freed
// at once.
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
    // ASCII is passed over without a trial decoding; the first failure ends the walk, so one
    // character is named and not all of them.
    if (length > 1 && !ConvertsAlone(p, length)) {
      AddFinding(report, line, FindingId::kNotDecodableCharacter, {Formatted("%04X", codePoint)});
      return;
    }
    p += length;
  }
  AddFinding(report, 0, FindingId::kNotDecodable);
}

}  // namespace

bool DecodeAsTheProgramDoes(const std::string& bytes, std::string* text, ScriptEncoding* encoding,
                            Report* report) {
  if (IsUtf16File(bytes.data(), bytes.size())) {
    AddFinding(report, 0, FindingId::kUtf16);
    return false;
  }
  *encoding = DetectScriptEncoding(bytes.data(), bytes.size());
  if (*encoding == ScriptEncoding::kCodePage932) {
    *text = bytes;
    return true;
  }
  ConvertedScript converted = DecodeScriptFile(bytes.data(), bytes.size(), *encoding);
  if (converted.block == nullptr) {
    // ReportUndecodable walks by lead bytes and needs valid UTF-8, so what follows the 3 bytes of
    // the mark is tested before it is called.
    if (*encoding == ScriptEncoding::kUtf8WithBom &&
        !IsMultiByteUtf8(reinterpret_cast<const unsigned char*>(bytes.data()) + 3, bytes.size() - 3)) {
      AddFinding(report, 1, FindingId::kNotDecodableAfterBom);
    } else {
      ReportUndecodable(bytes, *encoding == ScriptEncoding::kUtf8WithBom ? 3 : 0, report);
    }
    return false;
  }
  // Copied by length and not as a C string, so that a NUL inside survives for ReportTextBytes to
  // find; the copy must come before the block is freed.
  text->assign(converted.block, converted.length);
  FreeScriptText(converted.block);
  AddFinding(report, 0, *encoding == ScriptEncoding::kUtf8WithBom ? FindingId::kUtf8WithBom : FindingId::kUtf8);
  return true;
}

void ReportTextBytes(const std::string& text, const LineIndex& index, ScriptEncoding encoding, Report* report) {
  bool fromUtf8 = encoding != ScriptEncoding::kCodePage932;
  const char* start = text.c_str();
  std::size_t textLength = std::strlen(start);
  if (std::memchr(start, '\r', textLength) != nullptr && std::memchr(start, '\n', textLength) == nullptr) {
    AddFinding(report, 1, FindingId::kCrOnly);
  }
  int firstWithCr = 0;
  int linesWithCr = 0;
  for (std::size_t n = 0; n < index.starts.size(); ++n) {
    const char* line = index.starts[n];
    const char* end = n + 1 < index.starts.size() ? index.starts[n + 1] : start + textLength;
    // The reader drops only the CR of a CR LF.
    if (end > line && end[-1] == '\n') --end;
    // After the step above, end[0] is the LF just dropped. In "A", CR, CR, LF only the second CR
    // goes; the first stays in the line and is counted.
    if (end > line && end[-1] == '\r' && end[0] == '\n') --end;
    if (std::memchr(line, '\r', static_cast<std::size_t>(end - line)) == nullptr) continue;
    if (firstWithCr == 0) firstWithCr = static_cast<int>(n + 1);
    ++linesWithCr;
  }
  // Without any LF the file has had kCrOnly already, so the same CRs are not reported twice.
  if (firstWithCr != 0 && std::memchr(start, '\n', textLength) != nullptr) {
    AddFinding(report, firstWithCr, FindingId::kStrayCr, {NumberText(linesWithCr)});
  }
  for (std::size_t n = 0; n < index.starts.size() && !fromUtf8; ++n) {
    const char* line = index.starts[n];
    const char* end = n + 1 < index.starts.size() ? index.starts[n + 1] : start + textLength;
    if (line < end && IsMultiByteUtf8(reinterpret_cast<const unsigned char*>(line), static_cast<std::size_t>(end - line))) {
      AddFinding(report, static_cast<int>(n + 1), FindingId::kUtf8Text);
    }
  }
  if (textLength < text.size()) {
    // The NUL's own line: it may begin a line the index does not hold, having nothing before it.
    int line = 1 + static_cast<int>(std::count(start, start + textLength, '\n'));
    // Byte counts of a converted text are not the file's, so they are named for Shift-JIS only.
    if (fromUtf8) {
      AddFinding(report, line, FindingId::kNulByteConverted);
    } else {
      // With 10 bytes before the NUL in a text of 15, the finding names byte 11 and 4 unread bytes
      // after it.
      AddFinding(report, line, FindingId::kNulByte,
                 {NumberText(static_cast<long long>(textLength + 1)), NumberText(static_cast<long long>(text.size() - textLength - 1))});
    }
  }
}
