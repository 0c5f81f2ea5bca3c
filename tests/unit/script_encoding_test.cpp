// Script files on disk against the code page 932 text the program works with. The same table
// runs natively (iconv) and under Wine (the Windows conversion calls).
#include "script/script_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "script/script_buffer.h"

namespace {

// Narrow literals are compiled to Shift-JIS; u8 literals stay UTF-8.
const std::string kSjisScript = "Vantorel\r\n:位置:10,20\r\n:起動:\r\n/M今日はｱｲｳ\r\n";
const std::string kUtf8Script = u8"Vantorel\r\n:位置:10,20\r\n:起動:\r\n/M今日はｱｲｳ\r\n";
const std::string kBom = "\xEF\xBB\xBF";

struct FileCase {
  const char* name;
  std::string bytes;         // the file as on disk
  ScriptEncoding encoding;   // what the load takes it for
  bool decodes;              // whether every character has a code page 932 form
  std::string text;          // the text the program sees, when it decodes
};

const FileCase kFiles[] = {
    {"ascii", "Vantorel\n:x:1\n", ScriptEncoding::kCodePage932, true, "Vantorel\n:x:1\n"},
    {"shift-jis", kSjisScript, ScriptEncoding::kCodePage932, true, kSjisScript},
    {"utf-8", kUtf8Script, ScriptEncoding::kUtf8, true, kSjisScript},
    {"utf-8 with bom", kBom + kUtf8Script, ScriptEncoding::kUtf8WithBom, true, kSjisScript},
    {"bom only before ascii", kBom + "Vantorel\n", ScriptEncoding::kUtf8WithBom, true, "Vantorel\n"},
    {"two-byte utf-8 without a code page 932 form", u8"Vantorel\n/Mcafé\n",
     ScriptEncoding::kUtf8, false, ""},
    {"utf-8 outside the basic plane", u8"Vantorel\n/M\U0001F600\n",
     ScriptEncoding::kUtf8, false, ""},
    {"wave dash with only a look-alike in code page 932", u8"Vantorel\n/M1\u301C2\n", ScriptEncoding::kUtf8, false, ""},
    {"yen sign with only a look-alike in code page 932", u8"Vantorel\n/M\u00A5100\n", ScriptEncoding::kUtf8, false, ""},
    {"bom before shift-jis bytes", kBom + kSjisScript, ScriptEncoding::kUtf8WithBom, false, ""},
    {"overlong utf-8 is no utf-8", "Vantorel\n\xC0\xAF\n", ScriptEncoding::kCodePage932, true, "Vantorel\n\xC0\xAF\n"},
    {"encoded surrogate is no utf-8", "Vantorel\n\xED\xA0\x80\n", ScriptEncoding::kCodePage932, true,
     "Vantorel\n\xED\xA0\x80\n"},
    // Shift-JIS text that starts like UTF-8: half-width katakana, a kanji led by 0xE0, a
    // user-defined character led by 0xF4 or 0xF5.
    {"half-width katakana before a line end", "Vantorel\n/Mﾃｽﾄ\n", ScriptEncoding::kCodePage932, true,
     "Vantorel\n/Mﾃｽﾄ\n"},
    {"overlong three bytes are no utf-8", "Vantorel\n\xE0\x9F\xB1\n", ScriptEncoding::kCodePage932, true,
     "Vantorel\n\xE0\x9F\xB1\n"},
    {"beyond U+10FFFF is no utf-8", "Vantorel\n\xF4\x90\x80\x80\n", ScriptEncoding::kCodePage932, true,
     "Vantorel\n\xF4\x90\x80\x80\n"},
    {"a lead byte beyond 0xF4 is no utf-8", "Vantorel\n\xF5\x80\x80\x80\n", ScriptEncoding::kCodePage932, true,
     "Vantorel\n\xF5\x80\x80\x80\n"},
};

std::string Taken(ConvertedScript converted) {
  std::string out(converted.block, converted.length);
  EXPECT_EQ(converted.block[converted.length], '\0');
  FreeScriptText(converted.block);
  return out;
}

TEST(ScriptEncoding, LoadsEachFileAsTheProgramText) {
  for (const FileCase& c : kFiles) {
    ScriptEncoding encoding = DetectScriptEncoding(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(encoding, c.encoding) << c.name;
    ConvertedScript text = DecodeScriptFile(c.bytes.data(), c.bytes.size(), encoding);
    if (!c.decodes) {
      EXPECT_EQ(text.block, nullptr) << c.name;
      EXPECT_TRUE(text.unconvertible) << c.name;
      continue;
    }
    ASSERT_NE(text.block, nullptr) << c.name;
    EXPECT_EQ(Taken(text), c.text) << c.name;
  }
}

// A save writes the loaded file back byte for byte, BOM and line ends included.
TEST(ScriptEncoding, SavesEachLoadedFileBackAsItWas) {
  for (const FileCase& c : kFiles) {
    if (!c.decodes) continue;
    ConvertedScript bytes = EncodeScriptText(c.text.data(), c.text.size(), c.encoding);
    ASSERT_NE(bytes.block, nullptr) << c.name;
    EXPECT_EQ(Taken(bytes), c.bytes) << c.name;
  }
}

// Text that is no valid code page 932 (a lead byte without its trail byte) cannot become
// UTF-8; as Shift-JIS it is kept as it is.
TEST(ScriptEncoding, RefusesToSaveBrokenTextAsUtf8) {
  const std::string broken = "Vantorel\n/M\x82";
  for (ScriptEncoding encoding : {ScriptEncoding::kUtf8, ScriptEncoding::kUtf8WithBom}) {
    ConvertedScript bytes = EncodeScriptText(broken.data(), broken.size(), encoding);
    EXPECT_EQ(bytes.block, nullptr);
    EXPECT_TRUE(bytes.unconvertible);
  }
  EXPECT_EQ(Taken(EncodeScriptText(broken.data(), broken.size(), ScriptEncoding::kCodePage932)), broken);
}

}  // namespace
