// The encodings a script file may have on disk. The program works in code page 932 only:
// a UTF-8 file is converted when it is loaded and converted back when it is saved.
#pragma once
#include <cstddef>

enum class ScriptEncoding : int {
  kCodePage932,  // Shift-JIS or pure ASCII: read and written byte for byte
  kUtf8,
  kUtf8WithBom,
};

// UTF-8 with a BOM; UTF-8 when the bytes are valid UTF-8 as a whole and hold at least one
// multi-byte sequence (Shift-JIS text practically never is); code page 932 otherwise.
ScriptEncoding DetectScriptEncoding(const char* bytes, std::size_t length);

// True for bytes that are valid UTF-8 (no overlong forms, no surrogates) and hold at least
// one multi-byte sequence.
bool IsMultiByteUtf8(const unsigned char* bytes, std::size_t length);

// True for a UTF-16 file, which the program does not read: a byte order mark of either order,
// or a NUL in exactly one of the first two bytes (text in 16-bit units without a mark).
bool IsUtf16File(const char* bytes, std::size_t length);

// A conversion's result: a fresh block from AllocScriptText (free it with FreeScriptText)
// holding length bytes and a NUL after them; block is null on failure, with unconvertible
// true when a character or byte sequence has no form in the target encoding (false: no memory).
struct ConvertedScript {
  char* block;
  std::size_t length;
  bool unconvertible;
};

// A file's bytes (as read, BOM included) in encoding as code page 932 text.
ConvertedScript DecodeScriptFile(const char* bytes, std::size_t length, ScriptEncoding encoding);

// Code page 932 text (length bytes) as the bytes of a file in encoding, BOM included.
ConvertedScript EncodeScriptText(const char* text, std::size_t length, ScriptEncoding encoding);
