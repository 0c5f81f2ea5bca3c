// Any file through the load's decoding: a file that loads is saved back byte for byte in its
// own encoding, and any code page 932 text either becomes UTF-8 or is refused, never cut.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "script/script_buffer.h"
#include "script/script_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  ScriptEncoding encoding = DetectScriptEncoding(bytes, size);
  ConvertedScript text = DecodeScriptFile(bytes, size, encoding);
  if (text.block != nullptr) {
    FUZZ_CHECK(text.block[text.length] == '\0');
    ConvertedScript saved = EncodeScriptText(text.block, text.length, encoding);
    FUZZ_CHECK(saved.block != nullptr);
    FUZZ_CHECK(saved.length == size && std::memcmp(saved.block, bytes, size) == 0);
    FreeScriptText(saved.block);
    FreeScriptText(text.block);
  } else {
    FUZZ_CHECK(text.unconvertible);
    FUZZ_CHECK(encoding != ScriptEncoding::kCodePage932);
  }

  // The same bytes as the program's text, saved into a UTF-8 file.
  ConvertedScript utf8 = EncodeScriptText(bytes, size, ScriptEncoding::kUtf8WithBom);
  if (utf8.block != nullptr) {
    FUZZ_CHECK(utf8.length >= 3 + size);  // the BOM, and no character shorter than before
    FUZZ_CHECK(DetectScriptEncoding(utf8.block, utf8.length) == ScriptEncoding::kUtf8WithBom);
    FreeScriptText(utf8.block);
  } else {
    FUZZ_CHECK(utf8.unconvertible);
  }
  return 0;
}
