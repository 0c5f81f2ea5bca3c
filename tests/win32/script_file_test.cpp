// Loading and saving real script files, the single-instance marker on real windows, and the
// file submenu of the real menu resource.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "resources/resource.h"
#include "script/app_state.h"
#include "script/script_buffer.h"
#include "script/script_file.h"
#include "tests/win32/desktop_test_support.h"
#include "tests/win32/script_file_fixture.h"
#include "resources/program_names.h"
#include "win32/win32_handles.h"

namespace {

constexpr char kDuplicateText[] = "同一 VTL での二重起動は\r\n出来ません。";
constexpr char kScript[] = "Vantorel\r\n:時限:1:00\r\n:起動:\r\nnotepad.exe\r\n";

TEST_F(ScriptFileTest, LoadAppliesTheFileAndMovesMarkerPathAndCaption) {
  std::string path = folder_ / "work.vtl";  // the extension in any letter case is kept
  ASSERT_TRUE(WriteWholeFile(path, kScript));
  HWND timer = CreateTimerWindow();
  g_app.mainWindow = FromHwnd(timer);
  HWND editor = CreateEditor("unsaved edits");
  SendMessageA(editor, EM_SETMODIFY, TRUE, 0);
  SetPreviousScript();
  SetPropA(timer, kPreviousPath, reinterpret_cast<HANDLE>(1));
  HMENU fileMenuBefore = GetSubMenu(popup_, IDM_FILE_SUBMENU_POSITION);

  EXPECT_EQ(OpenScript(path.c_str(), kOpenLoad), static_cast<int>(std::strlen(kScript)));

  ASSERT_NE(g_app.scriptBuffer, nullptr);
  EXPECT_STREQ(g_app.scriptBuffer, kScript);
  EXPECT_EQ(g_app.settings.timeLimit, 60u);
  EXPECT_EQ(WindowText(editor), kScript);
  EXPECT_EQ(SendMessageA(editor, EM_GETMODIFY, 0, 0), 0);
  EXPECT_STREQ(g_app.currentScriptPath, path.c_str());
  EXPECT_EQ(g_app.syncFlags, 3u);
  EXPECT_EQ(GetPropA(timer, kPreviousPath), nullptr);
  EXPECT_EQ(GetPropA(timer, path.c_str()), reinterpret_cast<HANDLE>(1));
  EXPECT_EQ(GetPropA(timer, Upper(path).c_str()), reinterpret_cast<HANDLE>(1));
  // Only the entry's text changes: the same file submenu, with its six entries.
  EXPECT_EQ(FileCaption(), "work");
  HMENU fileMenu = GetSubMenu(popup_, IDM_FILE_SUBMENU_POSITION);
  ASSERT_NE(fileMenu, nullptr);
  EXPECT_EQ(fileMenu, fileMenuBefore);
  EXPECT_EQ(GetMenuItemCount(fileMenu), 6);
  EXPECT_EQ(GetMenuItemID(fileMenu, 3), static_cast<UINT>(IDM_OPEN));
  EXPECT_EQ(GetMenuItemID(fileMenu, 5), static_cast<UINT>(IDM_PASSWORD));
}

TEST_F(ScriptFileTest, NotesTxtBecomesNotesTxtVtl) {
  ASSERT_TRUE(WriteWholeFile(folder_ / "notes.txt", kScript));
  SetPreviousScript();
  FileFailure failure = FileFailure::kNone;
  EXPECT_EQ(OpenScriptExplained((folder_ / "notes.txt").c_str(), kOpenLoad, &failure), 0);
  EXPECT_EQ(failure, FileFailure::kNotFound);
  ExpectPreviousScript();

  ASSERT_TRUE(WriteWholeFile(folder_ / "notes.txt.VTL", kScript));
  EXPECT_GT(OpenScript((folder_ / "notes.txt").c_str(), kOpenLoad), 0);
  EXPECT_EQ(std::string(g_app.currentScriptPath), folder_ / "notes.txt.VTL");
  EXPECT_EQ(FileCaption(), "notes.txt");
}

TEST_F(ScriptFileTest, SaveLeavesExactlyTheAppliedTextOverALongerFile) {
  std::string path = folder_ / "save.VTL";
  ASSERT_TRUE(WriteWholeFile(path, "Vantorel\r\n" + std::string(5000, 'L') + "\r\n"));
  const char shorter[] = "Vantorel\r\n:警告:30\r\n";
  InstallText(shorter);
  HWND timer = CreateTimerWindow();
  g_app.mainWindow = FromHwnd(timer);
  HWND editor = CreateEditor("edited but not applied");
  SendMessageA(editor, EM_SETMODIFY, TRUE, 0);

  EXPECT_EQ(OpenScript(path.c_str(), kOpenSave), static_cast<int>(std::strlen(shorter)));
  EXPECT_EQ(ReadWholeFile(path), shorter);
  EXPECT_EQ(ListFolder(folder_.path()), "save.VTL");  // no temporary left behind
  EXPECT_STREQ(g_app.currentScriptPath, path.c_str());
  EXPECT_EQ(FileCaption(), "save");
  EXPECT_EQ(GetPropA(timer, path.c_str()), reinterpret_cast<HANDLE>(1));
  EXPECT_EQ(SendMessageA(editor, EM_GETMODIFY, 0, 0), 0);
  EXPECT_EQ(WindowText(editor), "edited but not applied");
  EXPECT_EQ(g_app.syncFlags, 3u);

  // A name that does not exist yet is created, with the extension added.
  EXPECT_EQ(OpenScript((folder_ / "fresh").c_str(), kOpenSave), static_cast<int>(std::strlen(shorter)));
  EXPECT_EQ(ReadWholeFile(folder_ / "fresh.VTL"), shorter);
  EXPECT_EQ(FileCaption(), "fresh");
  EXPECT_EQ(GetPropA(timer, path.c_str()), nullptr);
}

// A folder named by its short form: the script, loaded or saved as a new file there, becomes
// current by its long path, and is marked so.
TEST_F(ScriptFileTest, AScriptNamedThroughAShortFolderNameIsCurrentByItsLongPath) {
  const std::string folder = folder_ / "表示ソフトの長いフォルダ";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  char shortFolder[MAX_PATH];
  const DWORD length = GetShortPathNameA(folder.c_str(), shortFolder, sizeof shortFolder);
  ASSERT_TRUE(length > 0 && length < sizeof shortFolder);
  ASSERT_STRNE(shortFolder, folder.c_str());
  ASSERT_TRUE(WriteWholeFile(folder + "\\予定.VTL", kScript));
  HWND timer = CreateTimerWindow();
  g_app.mainWindow = FromHwnd(timer);
  InstallText(kScript);

  const struct {
    const char* name;
    int mode;
  } cases[] = {{"予定", kOpenLoad}, {"能力", kOpenSave}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string longPath = folder + "\\" + c.name + ".VTL";
    EXPECT_EQ(OpenScript((std::string(shortFolder) + "\\" + c.name).c_str(), c.mode),
              static_cast<int>(std::strlen(kScript)));
    EXPECT_EQ(ReadWholeFile(longPath), kScript);
    EXPECT_STREQ(g_app.currentScriptPath, longPath.c_str());
    EXPECT_EQ(GetPropA(timer, longPath.c_str()), reinterpret_cast<HANDLE>(1));
  }
}

// 表 ソ 能 予 end in the byte 0x5C, the backslash. A folder that shares the name's first
// characters, and a file named as that folder and the name together, are left alone: the
// text goes to the script, through a temporary beside it, and nowhere else.
TEST_F(ScriptFileTest, JapaneseNamesAreLoadedAndSavedWhereTheyAre) {
  const char* const names[] = {"予定表", "表", "ソ能", "十申構"};
  const std::string saved = "Vantorel\r\n:警告:30\r\n";
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string stem = std::string(name);
    const std::string script = folder_ / (stem + ".VTL");
    const std::string folder = folder_ / stem;
    const std::string trap = folder_ / (stem + stem + ".VTL");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(script, kScript));
    ASSERT_TRUE(WriteWholeFile(trap, "the other file"));

    EXPECT_EQ(OpenScript(script.c_str(), kOpenLoad), static_cast<int>(std::strlen(kScript)));
    EXPECT_EQ(FileCaption(), stem);
    InstallText(saved.c_str());
    EXPECT_EQ(OpenScript(script.c_str(), kOpenSave), static_cast<int>(saved.size()));
    EXPECT_EQ(ReadWholeFile(script), saved);
    EXPECT_EQ(ReadWholeFile(trap), "the other file");
    EXPECT_EQ(ListFolder(folder + "\\"), "") << "nothing written into the folder " << folder;

    // Save as: a new name in a folder of such a name.
    const std::string other = folder + "\\" + stem + "ソ";
    EXPECT_EQ(OpenScript(other.c_str(), kOpenSave), static_cast<int>(saved.size()));
    EXPECT_EQ(ReadWholeFile(other + ".VTL"), saved);
    EXPECT_EQ(ListFolder(folder + "\\"), stem + "ソ.VTL");
    EXPECT_STREQ(g_app.currentScriptPath, (other + ".VTL").c_str());
    EXPECT_EQ(FileCaption(), stem + "ソ");
  }
}

// A menu shows a lone & as an underline under the next character; the file submenu must show
// the name as it is, so its text holds each & twice, and a long name is not cut.
TEST_F(ScriptFileTest, TheFileSubmenuShowsAnAmpersandInTheNameAsItIs) {
  const struct {
    std::string stem;
    std::string menuText;
  } cases[] = {
      {"会議&報告", "会議&&報告"},
      {"&表&&ソ&", "&&表&&&&ソ&&"},
      {std::string(60, '&') + "予", std::string(120, '&') + "予"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stem);
    const std::string script = folder_ / (c.stem + ".VTL");
    ASSERT_TRUE(WriteWholeFile(script, kScript));
    EXPECT_EQ(OpenScript(script.c_str(), kOpenLoad), static_cast<int>(std::strlen(kScript)));
    EXPECT_EQ(FileCaption(), c.menuText);
  }
}

TEST_F(ScriptFileTest, AFileHeldByAnotherProgramIsNeitherLoadedNorSaved) {
  std::string path = folder_ / "held.VTL";
  ASSERT_TRUE(WriteWholeFile(path, kScript));
  InstallText("Vantorel\r\nother text\r\n");
  char* kept = g_app.scriptBuffer;
  SetPreviousScript();
  // A holder that shares nothing, and one that lets others read, write and delete.
  for (DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}}) {
    HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE) << share;
    for (int mode : {kOpenLoad, kOpenSave}) {
      FileFailure failure = FileFailure::kNone;
      EXPECT_EQ(OpenScriptExplained(path.c_str(), mode, &failure), 0) << mode << " " << share;
      EXPECT_EQ(failure, mode == kOpenSave ? FileFailure::kHeld : FileFailure::kCannotOpen) << share;
      EXPECT_EQ(g_app.scriptBuffer, kept);
      ExpectPreviousScript();
    }
    CloseHandle(holder);
    EXPECT_EQ(ReadWholeFile(path), kScript) << share;
  }
  EXPECT_EQ(ListFolder(folder_.path()), "held.VTL");
}

TEST_F(ScriptFileTest, AFailedSaveLeavesTheOldFileWhole) {
  std::string path = folder_ / "whole.VTL";
  ASSERT_TRUE(WriteWholeFile(path, kScript));
  SetPreviousScript();

  // Without a script buffer there is nothing to save.
  FileFailure failure = FileFailure::kNone;
  EXPECT_EQ(OpenScriptExplained(path.c_str(), kOpenSave, &failure), 0);
  EXPECT_EQ(failure, FileFailure::kCannotSave);
  EXPECT_EQ(ReadWholeFile(path), kScript);
  ExpectPreviousScript();

  // Under a new name the failed save leaves no empty file behind.
  EXPECT_EQ(OpenScriptExplained((folder_ / "新しい予定表.VTL").c_str(), kOpenSave, &failure), 0);
  EXPECT_EQ(failure, FileFailure::kCannotSave);
  EXPECT_EQ(ListFolder(folder_.path()), "whole.VTL");
  ExpectPreviousScript();
}

// Temporaries that saves cut off by a crash left beside the script (of an earlier naming, and
// of the current one) never stand in the way of a save, and are left alone.
TEST_F(ScriptFileTest, LeftoverTemporariesNeverBlockASave) {
  const std::string path = folder_ / "left.VTL";
  ASSERT_TRUE(WriteWholeFile(path, kScript));
  static const char kHex[] = "0123456789ABCDEF";
  for (int i = 0; i < 0x1000; ++i) {
    std::string name = {'~', kHex[i >> 8], kHex[(i >> 4) & 0xF], kHex[i & 0xF]};
    ASSERT_TRUE(WriteWholeFile(folder_ / name, "cut"));
  }
  char temporary[MAX_PATH];
  ASSERT_NE(GetTempFileNameA(folder_.path().c_str(), "~vt", 0, temporary), 0u);
  const std::string saved = "Vantorel\r\nnew\r\n";
  InstallText(saved.c_str());
  EXPECT_EQ(OpenScript(path.c_str(), kOpenSave), static_cast<int>(saved.size()));
  EXPECT_EQ(ReadWholeFile(path), saved);
  EXPECT_EQ(ReadWholeFile(folder_ / "~ABC"), "cut");
  EXPECT_EQ(ReadWholeFile(temporary), "");
  DeleteFileA(temporary);
  for (int i = 0; i < 0x1000; ++i) {
    DeleteFileA((folder_ / std::string{'~', kHex[i >> 8], kHex[(i >> 4) & 0xF], kHex[i & 0xF]}).c_str());
  }
  EXPECT_EQ(ListFolder(folder_.path()), "left.VTL") << "the save leaves no temporary of its own";
}

// The save replaces what the file holds, not the file: hidden and system stay set and the
// name keeps its letter case when the script is named in another, through a temporary as
// well as in place (in a folder that can take no temporary).
TEST_F(ScriptFileTest, SaveKeepsTheAttributesAndTheLetterCaseOfTheName) {
  const std::string saved = "Vantorel\r\n:警告:30\r\n";
  const std::string plain = folder_ / "plain\\";
  ASSERT_TRUE(CreateDirectoryA(plain.c_str(), nullptr));
  const std::string folders[] = {plain, FolderWithoutTemporaries()};
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder == plain ? "through a temporary" : "in place");
    const std::string path = folder + "Keep.VTL";
    ASSERT_TRUE(WriteWholeFile(path, "Vantorel\r\n" + std::string(5000, 'L') + "\r\n"));
    const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), kept));
    ASSERT_EQ(GetFileAttributesA(path.c_str()) & kept, kept);
    InstallText(saved.c_str());

    EXPECT_EQ(OpenScript((folder + "KEEP.vtl").c_str(), kOpenSave), static_cast<int>(saved.size()));
    EXPECT_EQ(ReadWholeFile(path), saved);
    EXPECT_EQ(GetFileAttributesA(path.c_str()) & kept, kept);
    EXPECT_EQ(ListFolder(folder), "Keep.VTL") << "the name's case as it was, and no temporary left";
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

TEST_F(ScriptFileTest, EmptyHeaderlessAndMissingFilesKeepTheCurrentScript) {
  ASSERT_TRUE(WriteWholeFile(folder_ / "empty.VTL", ""));
  ASSERT_TRUE(WriteWholeFile(folder_ / "plain.VTL", "Not a script\r\n"));
  ASSERT_TRUE(WriteWholeFile(folder_ / "short.VTL", "Vanto"));
  InstallText(kScript);
  char* kept = g_app.scriptBuffer;
  HWND editor = CreateEditor("in the editor");
  SetPreviousScript();

  const std::pair<const char*, FileFailure> cases[] = {{"empty.VTL", FileFailure::kEmpty},
                                                       {"plain.VTL", FileFailure::kNoHeader},
                                                       {"short.VTL", FileFailure::kNoHeader},
                                                       {"missing.VTL", FileFailure::kNotFound}};
  for (const auto& [name, expected] : cases) {
    FileFailure failure = FileFailure::kNone;
    EXPECT_EQ(OpenScriptExplained((folder_ / name).c_str(), kOpenLoad, &failure), 0) << name;
    EXPECT_EQ(failure, expected) << name;
    EXPECT_EQ(g_app.scriptBuffer, kept) << name;
    EXPECT_STREQ(g_app.scriptBuffer, kScript);
    EXPECT_EQ(WindowText(editor), "in the editor");
    ExpectPreviousScript();
  }
}

// The menu's loads and saves come through OpenScript: each failure is told in a box of the
// timer window that names the file and the reason, and changes nothing.
TEST_F(ScriptFileTest, EveryFailedLoadAndSaveNamesTheFileAndTheReason) {
  const std::string readOnly = folder_ / "読取専用の予定表.VTL";
  const std::string held = folder_ / "使用中のソフト.VTL";
  const std::string empty = folder_ / "空の能力表.VTL";
  const std::string headerless = folder_ / "見出し無し.VTL";
  const std::string noFolder = folder_ / "無いフォルダ\\予定.VTL";
  for (const std::string* path : {&readOnly, &held}) ASSERT_TRUE(WriteWholeFile(*path, kScript));
  ASSERT_TRUE(WriteWholeFile(empty, ""));
  ASSERT_TRUE(WriteWholeFile(headerless, "vantorel\r\n"));
  ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  g_app.mainWindow = FromHwnd(CreateTimerWindow());
  InstallText("Vantorel\r\n:警告:30\r\n");
  char* kept = g_app.scriptBuffer;
  SetPreviousScript();

  struct Case {
    const std::string& path;
    int mode;
    const char* reason;
  } cases[] = {
      {readOnly, kOpenSave, " は\r\n読み取り専用なので保存できませんでした。"},
      {held, kOpenSave, " は\r\n他のプログラムが使用中なので保存できませんでした。"},
      {noFolder, kOpenSave, " の\r\nフォルダが無いので保存できませんでした。"},
      {held, kOpenLoad, " を\r\n開けません（使用中か、読む権限が有りません）。"},
      {empty, kOpenLoad, " は\r\n空のファイルです。"},
      {headerless, kOpenLoad, " は\r\n先頭が「Vantorel」でないので読み込めません。"},
      {noFolder, kOpenLoad, " が\r\n見つかりません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.mode == kOpenSave ? " save" : " load"));
    BoxCloser closer(IDOK);
    EXPECT_EQ(OpenScript(c.path.c_str(), c.mode), 0);
    ASSERT_TRUE(closer.Finish()) << "no box";
    EXPECT_EQ(closer.text(), c.path + c.reason);
    EXPECT_EQ(closer.title(), "　Vantorel");
    EXPECT_EQ(g_app.scriptBuffer, kept);
    ExpectPreviousScript();
  }
  CloseHandle(holder);
  EXPECT_EQ(ReadWholeFile(readOnly), kScript);
  EXPECT_EQ(ReadWholeFile(held), kScript);
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A path that fills most of the buffer the box's text is built in still leaves the reason
// whole: the box names the file by its start and its name, "…" for the folders between.
TEST_F(ScriptFileTest, ALongPathsBoxKeepsTheWholeReasonAndTheName) {
  struct Case {
    std::size_t bytes;  // of the whole path
    int mode;
    const char* reason;
  } cases[] = {
      {200, kOpenSave, " は\r\n読み取り専用なので保存できませんでした。"},
      {245, kOpenSave, " は\r\n読み取り専用なので保存できませんでした。"},
      {259, kOpenLoad, " が\r\n見つかりません。"},
  };
  const std::string name = "予定表.VTL";
  g_app.mainWindow = FromHwnd(CreateTimerWindow());
  InstallText("Vantorel\r\n:警告:30\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes");
    // Folders of 能 (second byte 0x5C) to the length wanted, the last one ending in 表; each
    // name short enough for the file system under Wine.
    std::string folder = folder_ / std::to_string(c.bytes);
    const std::size_t start = folder.size();
    std::vector<std::size_t> folderEnds;
    const std::size_t fill = c.bytes - start - std::strlen("表\\") - name.size();
    for (int run = 0; folder.size() - start < fill;) {
      const std::size_t left = fill - (folder.size() - start);
      if (run == 40 && left >= 2) {
        folderEnds.push_back(folder.size());
        folder += "\\";
        run = 0;
      } else {
        folder += left >= 2 ? "能" : "x";
        ++run;
      }
    }
    folder += "表";
    folderEnds.push_back(folder.size());
    const std::string path = folder + "\\" + name;
    ASSERT_EQ(path.size(), c.bytes);
    if (c.mode == kOpenSave) {
      for (std::size_t end : folderEnds) ASSERT_TRUE(CreateDirectoryA(folder.substr(0, end).c_str(), nullptr));
      ASSERT_TRUE(WriteWholeFile(path, kScript));
      ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    BoxCloser closer(IDOK);
    EXPECT_EQ(OpenScript(path.c_str(), c.mode), 0);
    ASSERT_TRUE(closer.Finish()) << "no box";
    const std::string& text = closer.text();
    const std::string named = "\\" + name + c.reason;
    ASSERT_GE(text.size(), named.size()) << text;
    EXPECT_EQ(text.substr(text.size() - named.size()), named) << text;
    EXPECT_EQ(text.substr(0, folder_.path().size()), folder_.path()) << text;
    if (c.mode == kOpenSave) SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

TEST_F(ScriptFileTest, PathsTooLongToResolveChangeNothing) {
  std::string tooLong = "C:\\" + std::string(300, 'x');
  InstallText(kScript);
  SetPreviousScript();
  for (int mode : {kOpenLoad, kOpenSave}) {
    FileFailure failure = FileFailure::kNone;
    EXPECT_EQ(OpenScriptExplained(tooLong.c_str(), mode, &failure), 0);
    EXPECT_EQ(failure, mode == kOpenSave ? FileFailure::kCannotSave : FileFailure::kNotFound);
    ExpectPreviousScript();
  }
}

// The refusal's box, closed with OK from another thread; returns its text.
std::string RefusedOpen(const std::string& path, int mode, int* result) {
  BoxCloser closer(IDOK);
  *result = OpenScript(path.c_str(), mode);
  if (!closer.Finish()) return "<no box>";
  EXPECT_EQ(closer.title(), kProgramTitle);
  return closer.text();
}

TEST_F(ScriptFileTest, ASecondInstanceOnTheSameScriptIsRefused) {
  std::string path = folder_ / "shared.VTL";
  ASSERT_TRUE(WriteWholeFile(path, kScript));
  HWND own = CreateTimerWindow();
  HWND other = CreateTimerWindow();
  g_app.mainWindow = FromHwnd(own);
  SetPreviousScript();
  SetPropA(other, path.c_str(), reinterpret_cast<HANDLE>(1));

  struct Case {
    std::string given;
    int mode;
  } cases[] = {
      {path, kOpenLoad},
      {Upper(path), kOpenLoad},                       // letter case does not matter
      {path.substr(0, path.size() - 4), kOpenLoad},   // the extension is added first
      {Upper(path), kOpenSave},                       // nor may a save take the name
  };
  for (const Case& c : cases) {
    int result = 0;
    EXPECT_EQ(RefusedOpen(c.given, c.mode, &result), kDuplicateText) << c.given;
    EXPECT_EQ(result, -1) << c.given;
    EXPECT_EQ(g_app.scriptBuffer, nullptr);
    ExpectPreviousScript();
  }
  EXPECT_EQ(ReadWholeFile(path), kScript);

  // The own window's marker does not count.
  RemovePropA(other, path.c_str());
  SetPropA(own, path.c_str(), reinterpret_cast<HANDLE>(1));
  EXPECT_GT(OpenScript(path.c_str(), kOpenLoad), 0);
}

TEST_F(ScriptFileTest, LongPathsGetAMarkerThatFitsAndIgnoresLetterCase) {
  // A script path of 257 bytes: one folder that fills the room, then the name.
  const std::string name = "long-script-name.VTL";
  std::size_t room = 257 - folder_.path().size() - name.size() - 1;
  ASSERT_LT(room, 250u);
  std::string subfolder = folder_ / (std::string(room, 'd') + "\\");
  ASSERT_TRUE(CreateDirectoryA(subfolder.c_str(), nullptr));
  std::string path = subfolder + name;
  ASSERT_EQ(path.size(), 257u);
  ASSERT_TRUE(WriteWholeFile(path, kScript));

  char marker[kInstanceMarkerSize];
  char otherMarker[kInstanceMarkerSize];
  std::string otherPath = path;
  otherPath[path.size() - 5] = 'F';
  ASSERT_NE(InstanceMarkerName(path.c_str(), marker), path.c_str());
  EXPECT_LE(std::strlen(marker), 255u);
  // Each spelling is made plain first, as a load makes it, and then marked.
  for (const std::string& spelling : {Upper(path), subfolder + ".\\" + name}) {
    char plain[kPathSize];
    char spellingMarker[kInstanceMarkerSize];
    EXPECT_STREQ(InstanceMarkerName(PlainScriptPath(spelling.c_str(), plain), spellingMarker), marker) << spelling;
  }
  EXPECT_STRNE(InstanceMarkerName(otherPath.c_str(), otherMarker), marker);
  std::string fits(255, 'p');
  EXPECT_EQ(InstanceMarkerName(fits.c_str(), marker), fits.c_str());
  // A path that fits is its own marker as given: the disk is not asked about it again.
  const std::string dotted = folder_ / (".\\" + name);
  ASSERT_TRUE(WriteWholeFile(folder_ / name, kScript));
  EXPECT_EQ(InstanceMarkerName(dotted.c_str(), marker), dotted.c_str());

  HWND first = CreateTimerWindow();
  HWND second = CreateTimerWindow();
  g_app.mainWindow = FromHwnd(first);
  ASSERT_EQ(OpenScript(path.c_str(), kOpenLoad), static_cast<int>(std::strlen(kScript)));
  EXPECT_EQ(GetPropA(first, InstanceMarkerName(path.c_str(), marker)), reinterpret_cast<HANDLE>(1));
  EXPECT_STREQ(g_app.currentScriptPath, path.c_str());

  // Seen from the second instance, the script is taken, whatever the letter case.
  ReleaseScriptBuffers(&g_app);
  g_app.mainWindow = FromHwnd(second);
  SetPreviousScript();
  int result = 0;
  EXPECT_EQ(RefusedOpen(Upper(path), kOpenLoad, &result), kDuplicateText);
  EXPECT_EQ(result, -1);
  ExpectPreviousScript();
  EXPECT_EQ(g_app.scriptBuffer, nullptr);
}

TEST_F(ScriptFileTest, FileDialogsStartAtTheCurrentScriptAndHandBackTheChoice) {
  constexpr int kFileNameField = 1148;
  std::string current = folder_ / "current.VTL";
  std::string chosen = folder_ / "chosen.VTL";
  ASSERT_TRUE(WriteWholeFile(current, kScript));
  ASSERT_TRUE(WriteWholeFile(chosen, kScript));
  std::strcpy(g_app.currentScriptPath, current.c_str());

  BoxCloser openChoice(IDOK, kFileNameField, chosen.c_str());
  EXPECT_NE(ChooseScriptFile(kOpenLoad), 0);
  ASSERT_TRUE(openChoice.Finish());
  EXPECT_EQ(openChoice.title(), " VTL ファイルの読み込み");
  EXPECT_NE(openChoice.text().find("current.VTL"), std::string::npos) << openChoice.text();
  EXPECT_STREQ(g_app.messageBuffer, chosen.c_str());

  BoxCloser cancelled(IDCANCEL, kFileNameField);
  EXPECT_EQ(ChooseScriptFile(kOpenSave), 0);
  ASSERT_TRUE(cancelled.Finish());
  EXPECT_EQ(cancelled.title(), " VTL ファイルの保存");
  EXPECT_STREQ(g_app.currentScriptPath, current.c_str());
}

TEST(HelpFilePath, IsTheProgramPathWithTheExtensionHlp) {
  std::string help = HelpFilePath();
  ASSERT_GE(help.size(), 15u);
  EXPECT_EQ(Upper(help.substr(help.size() - 15)), "WIN32_TESTS.HLP") << help;
  EXPECT_EQ(help.find('"'), std::string::npos);
}

}  // namespace
