#include "script/script_encoding.h"

#include <cstring>

#include "script/cp932_codec.h"
#include "script/script_buffer.h"

namespace {

const char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr std::size_t kBomLength = 3;

bool StartsWithBom(const char* bytes, std::size_t length) {
  return length >= kBomLength && std::memcmp(bytes, kUtf8Bom, kBomLength) == 0;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the sequence that lead starts when followed by second; 0 when none can start
// so (overlong forms, surrogates and values above U+10FFFF are refused by their first two bytes).
std::size_t SequenceLength(unsigned char lead, unsigned char second) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead == 0xE0) return second >= 0xA0 ? 3 : 0;
  if (lead == 0xED) return second <= 0x9F ? 3 : 0;
  if (lead >= 0xE1 && lead <= 0xEF) return 3;
  if (lead == 0xF0) return second >= 0x90 ? 4 : 0;
  if (lead >= 0xF1 && lead <= 0xF3) return 4;
  if (lead == 0xF4) return second <= 0x8F ? 4 : 0;
  return 0;
}

ConvertedScript Failed(bool unconvertible) { return {nullptr, 0, unconvertible}; }

ConvertedScript CopyOf(const char* bytes, std::size_t length) {
  char* block = AllocScriptText(length);
  if (block == nullptr) return Failed(false);
  std::memcpy(block, bytes, length);
  block[length] = '\0';
  return {block, length, false};
}

using Converter = std::ptrdiff_t (*)(const char*, std::size_t, char*, std::size_t);

// from (length bytes) through convert into a fresh block of room bytes at offset.
ConvertedScript Convert(const char* from, std::size_t length, Converter convert, std::size_t room,
                        std::size_t offset) {
  char* block = AllocScriptText(offset + room);
  if (block == nullptr) return Failed(false);
  std::ptrdiff_t converted = convert(from, length, block + offset, room);
  if (converted < 0) {
    FreeScriptText(block);
    return Failed(true);
  }
  std::size_t total = offset + static_cast<std::size_t>(converted);
  block[total] = '\0';
  return {block, total, false};
}

// True when text (code page 932) turns back into exactly the utf8 bytes it came from. A
// character that has only a look-alike there (the wave dash, the yen sign, the minus sign on
// some converters) would otherwise change in the user's file at the next save.
bool RoundTrips(const char* utf8, std::size_t length, const ConvertedScript& text) {
  std::size_t room = Utf8RoomForCp932(text.length);
  char* back = AllocScriptText(room);
  if (back == nullptr) return false;
  std::ptrdiff_t converted = Cp932ToUtf8(text.block, text.length, back, room);
  bool same = converted == static_cast<std::ptrdiff_t>(length) && std::memcmp(back, utf8, length) == 0;
  FreeScriptText(back);
  return same;
}

}  // namespace

bool IsMultiByteUtf8(const unsigned char* bytes, std::size_t length) {
  bool multiByte = false;
  std::size_t i = 0;
  while (i < length) {
    unsigned char second = i + 1 < length ? bytes[i + 1] : 0;
    std::size_t n = SequenceLength(bytes[i], second);
    if (n == 0 || n > length - i) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if (!IsContinuation(bytes[i + k])) return false;
    }
    if (n > 1) multiByte = true;
    i += n;
  }
  return multiByte;
}

bool IsUtf16File(const char* bytes, std::size_t length) {
  if (length < 2) return false;
  const unsigned char first = static_cast<unsigned char>(bytes[0]);
  const unsigned char second = static_cast<unsigned char>(bytes[1]);
  if ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF)) return true;
  return (first == 0) != (second == 0);  // "V\0a\0..." or "\0V\0a..."
}

ScriptEncoding DetectScriptEncoding(const char* bytes, std::size_t length) {
  if (StartsWithBom(bytes, length)) return ScriptEncoding::kUtf8WithBom;
  if (IsMultiByteUtf8(reinterpret_cast<const unsigned char*>(bytes), length)) return ScriptEncoding::kUtf8;
  return ScriptEncoding::kCodePage932;
}

ConvertedScript DecodeScriptFile(const char* bytes, std::size_t length, ScriptEncoding encoding) {
  if (encoding == ScriptEncoding::kCodePage932) return CopyOf(bytes, length);
  std::size_t skip = encoding == ScriptEncoding::kUtf8WithBom && StartsWithBom(bytes, length) ? kBomLength : 0;
  ConvertedScript text = Convert(bytes + skip, length - skip, Utf8ToCp932, Cp932RoomForUtf8(length - skip), 0);
  if (text.block != nullptr && !RoundTrips(bytes + skip, length - skip, text)) {
    FreeScriptText(text.block);
    return Failed(true);
  }
  return text;
}

ConvertedScript EncodeScriptText(const char* text, std::size_t length, ScriptEncoding encoding) {
  if (encoding == ScriptEncoding::kCodePage932) return CopyOf(text, length);
  std::size_t offset = encoding == ScriptEncoding::kUtf8WithBom ? kBomLength : 0;
  ConvertedScript bytes = Convert(text, length, Cp932ToUtf8, Utf8RoomForCp932(length), offset);
  if (bytes.block != nullptr) std::memcpy(bytes.block, kUtf8Bom, offset);
  return bytes;
}
