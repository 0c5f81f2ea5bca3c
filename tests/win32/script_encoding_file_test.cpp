// Script files in UTF-8, Shift-JIS and ASCII through the real load and save: the program
// sees code page 932 text, and a save writes the file back in its own form, byte for byte.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "script/app_state.h"
#include "script/script_buffer.h"
#include "script/script_file.h"
#include "tests/win32/desktop_test_support.h"
#include "tests/win32/script_file_fixture.h"

namespace {

// Narrow literals are compiled to Shift-JIS; u8 literals stay UTF-8.
const std::string kSjisScript = "Vantorel\r\n:時限:1:00\r\n:起動:\r\n/M今日はｱｲｳ\r\n";
const std::string kUtf8Script = u8"Vantorel\r\n:時限:1:00\r\n:起動:\r\n/M今日はｱｲｳ\r\n";
const std::string kBom = "\xEF\xBB\xBF";

struct FileCase {
  const char* name;
  std::string bytes;
  ScriptEncoding encoding;
  std::string text;  // what the program works with
};

const FileCase kFiles[] = {
    {"ascii", "Vantorel\n:時限:1:00\n", ScriptEncoding::kCodePage932, "Vantorel\n:時限:1:00\n"},
    {"shift-jis", kSjisScript, ScriptEncoding::kCodePage932, kSjisScript},
    {"utf-8", kUtf8Script, ScriptEncoding::kUtf8, kSjisScript},
    {"utf-8 with bom", kBom + kUtf8Script, ScriptEncoding::kUtf8WithBom, kSjisScript},
};

TEST_F(ScriptFileTest, EachEncodingLoadsAsShiftJisAndSavesBackAsItWas) {
  for (const FileCase& c : kFiles) {
    std::string path = folder_ / "script.VTL";
    ASSERT_TRUE(WriteWholeFile(path, c.bytes)) << c.name;
    EXPECT_EQ(OpenScript(path.c_str(), kOpenLoad), static_cast<int>(c.bytes.size())) << c.name;
    ASSERT_NE(g_app.scriptBuffer, nullptr) << c.name;
    EXPECT_EQ(g_app.scriptBuffer, c.text) << c.name;
    EXPECT_EQ(g_app.scriptEncoding, c.encoding) << c.name;
    EXPECT_EQ(g_app.settings.timeLimit, 60u) << c.name;

    ASSERT_TRUE(WriteWholeFile(path, "overwritten"));
    EXPECT_EQ(OpenScript(path.c_str(), kOpenSave), static_cast<int>(c.text.size())) << c.name;
    EXPECT_EQ(ReadWholeFile(path), c.bytes) << c.name;
  }
}

// A character code page 932 cannot hold: the load says so and changes nothing.
TEST_F(ScriptFileTest, AUtf8CharacterWithoutShiftJisFormIsReportedNotLost) {
  const std::string lossy = u8"Vantorel\r\n:起動:\r\n/Mcafé\r\n";
  std::string path = folder_ / "lossy.VTL";
  ASSERT_TRUE(WriteWholeFile(path, lossy));
  g_app.mainWindow = FromHwnd(CreateTimerWindow());
  InstallText("Vantorel\r\n:警告:30\r\n");
  char* kept = g_app.scriptBuffer;
  SetPreviousScript();

  FileFailure failure = FileFailure::kNone;
  EXPECT_EQ(OpenScriptExplained(path.c_str(), kOpenLoad, &failure), 0);
  EXPECT_EQ(failure, FileFailure::kUndecodable);

  BoxCloser closer(IDOK);
  EXPECT_EQ(OpenScript(path.c_str(), kOpenLoad), 0);
  ASSERT_TRUE(closer.Finish()) << "no box for the load";
  EXPECT_EQ(closer.text(), path + " は\r\nShift-JIS に無い文字を含むので読み込めません。");
  EXPECT_EQ(g_app.scriptBuffer, kept);
  ExpectPreviousScript();
  EXPECT_EQ(ReadWholeFile(path), lossy);
}

// The 16-bit units of text, low byte first or high byte first.
std::string Utf16(const std::u16string& text, bool littleEndian) {
  std::string bytes;
  for (char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes += littleEndian ? low : high;
    bytes += littleEndian ? high : low;
  }
  return bytes;
}

// Notepad's "Unicode" and the like: the box says the file is UTF-16, not that its first line
// is not the header, which the user sees there in the editor.
TEST_F(ScriptFileTest, AUtf16ScriptIsRefusedAsUtf16) {
  const std::u16string script = u"Vantorel\r\n:時限:1:00\r\n";
  const struct {
    const char* name;
    std::string bytes;
  } kUtf16Files[] = {
      {"little end first, with its mark", Utf16(u"\uFEFF" + script, true)},
      {"big end first, with its mark", Utf16(u"\uFEFF" + script, false)},
      {"little end first, without a mark", Utf16(script, true)},
  };
  g_app.mainWindow = FromHwnd(CreateTimerWindow());
  InstallText("Vantorel\r\n:警告:30\r\n");
  char* kept = g_app.scriptBuffer;
  SetPreviousScript();
  for (const auto& c : kUtf16Files) {
    const std::string path = folder_ / "ユニコード表.VTL";
    ASSERT_TRUE(WriteWholeFile(path, c.bytes)) << c.name;
    FileFailure failure = FileFailure::kNone;
    EXPECT_EQ(OpenScriptExplained(path.c_str(), kOpenLoad, &failure), 0) << c.name;
    EXPECT_EQ(failure, FileFailure::kUtf16) << c.name;

    BoxCloser closer(IDOK);
    EXPECT_EQ(OpenScript(path.c_str(), kOpenLoad), 0) << c.name;
    ASSERT_TRUE(closer.Finish()) << "no box for the load: " << c.name;
    EXPECT_EQ(closer.text(), path + " は\r\nUTF-16 なので読み込めません（UTF-8 か Shift-JIS で保存して下さい）。")
        << c.name;
    EXPECT_EQ(g_app.scriptBuffer, kept) << c.name;
    ExpectPreviousScript();
    EXPECT_EQ(ReadWholeFile(path), c.bytes) << c.name;
  }
}

// Text that is no valid code page 932 cannot become UTF-8: the save says so and leaves the
// UTF-8 file as it was.
TEST_F(ScriptFileTest, ASaveTheFileEncodingCannotHoldIsReportedAndWritesNothing) {
  std::string path = folder_ / "utf8.VTL";
  ASSERT_TRUE(WriteWholeFile(path, kUtf8Script));
  g_app.mainWindow = FromHwnd(CreateTimerWindow());
  ASSERT_GT(OpenScript(path.c_str(), kOpenLoad), 0);
  InstallText("Vantorel\r\n/M\x82");  // a lead byte without its trail byte
  SetPreviousScript();

  BoxCloser closer(IDOK);
  EXPECT_EQ(OpenScript(path.c_str(), kOpenSave), 0);
  ASSERT_TRUE(closer.Finish()) << "no box for the save";
  EXPECT_EQ(closer.text(), path + " は\r\nUTF-8 に出来ない文字を含むので保存しませんでした。");
  ExpectPreviousScript();
  EXPECT_EQ(ReadWholeFile(path), kUtf8Script);
  EXPECT_EQ(ListFolder(folder_.path()), "utf8.VTL");
}

}  // namespace
