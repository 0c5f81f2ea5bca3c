/*
 * Turns UTF-8 text into the bytes an output stream is to get, and builds the report lines written
 * that way. WriteReportLines first brings the script's name and its Shift-JIS findings to UTF-8,
 * so that the later steps work on one encoding, and hands the joined text to the platform's
 * WriteText. WriteText may come back through EncodeForStream, which adds the byte order mark and
 * leaves the conversion to EncodeUtf8. The only state kept between calls is whether a stream has
 * been begun.
 */
#include "vtlcheck/console_output.h"

#include <cstring>

#include "script/cp932_codec.h"
#include "vtlcheck/sjis_convert.h"

namespace {

bool SameLetters(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    // Setting bit 0x20 folds ASCII capitals onto small letters: 'U' (0x55) and 'u' (0x75) both
    // give 0x75.
    if ((*a | 0x20) != (*b | 0x20)) return false;
  }
  // True only when both names end together: "utf" against "utf8" stops with a NUL facing '8'.
  return *a == *b;
}

// The length of the UTF-8 sequence that begins with lead (1 for a byte that begins none).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

std::string Utf8ToShiftJis(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t length = SequenceLength(static_cast<unsigned char>(utf8[i]));
    if (i + length > utf8.size()) length = utf8.size() - i;
    char converted[4];
    // One character at a time, so that one the code page lacks costs a single "?" and the rest of
    // the text is kept.
    std::ptrdiff_t n = Utf8ToCp932(utf8.data() + i, length, converted, sizeof converted);
    if (n > 0) {
      out.append(converted, static_cast<std::size_t>(n));
    } else {
      out += '?';
    }
    i += length;
  }
  return out;
}

void AppendUnit(std::string* out, unsigned unit) {
  *out += static_cast<char>(unit & 0xFF);
  *out += static_cast<char>(unit >> 8);
}

std::string Utf8ToUtf16Le(const std::string& utf8) {
  std::string out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const unsigned char* end = p + utf8.size();
  while (p < end) {
    std::size_t length = SequenceLength(*p);
    if (static_cast<std::size_t>(end - p) < length) length = 1;
    // The mask strips the length bits of the lead byte: for E4 BA 88 it is 0x0F, and the code
    // grows from 4 over 0x13A to 0x4E88.
    unsigned code = length == 1 ? *p : *p & (0xFFu >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (p[k] & 0x3Fu);
    if (code >= 0x10000) {
      // A surrogate pair: U+1F600 leaves 0xF600 after the subtraction, which gives the units D83D
      // and DE00.
      AppendUnit(&out, 0xD800 + ((code - 0x10000) >> 10));
      AppendUnit(&out, 0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      AppendUnit(&out, code);
    }
    p += length;
  }
  return out;
}

}  // namespace

bool ParseEncoding(const char* name, OutputEncoding* encoding) {
  static const struct {
    const char* name;
    OutputEncoding encoding;
  } kNames[] = {{"utf-8", OutputEncoding::kUtf8},      {"utf8", OutputEncoding::kUtf8},
                {"sjis", OutputEncoding::kShiftJis},   {"shift_jis", OutputEncoding::kShiftJis},
                {"cp932", OutputEncoding::kShiftJis},  {"utf-16", OutputEncoding::kUtf16},
                {"utf16", OutputEncoding::kUtf16}};
  for (const auto& known : kNames) {
    if (SameLetters(name, known.name)) {
      *encoding = known.encoding;
      return true;
    }
  }
  return false;
}

std::string WithNameOnEachLine(const std::string& name, const std::string& text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // One past the line feed, so a piece keeps its own, and text that ends in one gets no further
    // line holding just the name.
    end = end == std::string::npos ? text.size() : end + 1;
    out += name;
    out.append(text, start, end - start);
    start = end;
  }
  return out;
}

std::string EncodeUtf8(const std::string& utf8, OutputEncoding encoding) {
  switch (encoding) {
    case OutputEncoding::kShiftJis: return Utf8ToShiftJis(utf8);
    case OutputEncoding::kUtf16: return Utf8ToUtf16Le(utf8);
    case OutputEncoding::kDefault:
    case OutputEncoding::kUtf8: break;
  }
  return utf8;
}

std::string EncodeForStream(std::FILE* stream, const std::string& utf8, OutputEncoding encoding) {
  static bool outBegun = false;  // the first bytes of standard output and error are written
  static bool errorBegun = false;
  bool& begun = stream == stderr ? errorBegun : outBegun;
  std::string out;
  if (!begun && encoding == OutputEncoding::kUtf16) out = "\xFF\xFE";  // FEFF, little end first
  // Set even when no mark was written, since a mark belongs only before a stream's first bytes.
  begun = true;
  return out + EncodeUtf8(utf8, encoding);
}

void WriteReportLines(const char* name, const std::string& sjisLines, OutputEncoding encoding) {
  WriteText(stdout, WithNameOnEachLine(NameToUtf8(name), SjisToUtf8(sjisLines)), encoding);
}
