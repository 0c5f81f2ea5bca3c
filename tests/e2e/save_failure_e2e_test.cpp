// Saves that the system refuses, on the real program: the box names the file and the reason,
// the file stays as it was, and nothing counts as saved that is not. An exit or a load whose
// save failed stays, with the pane's text, which a later end from outside still keeps.
#include <gtest/gtest.h>

#include <string>

#include "resources/resource.h"
#include "tests/e2e/driver.h"
#include "tests/e2e/menu_driver.h"

namespace e2e {
namespace {

const char kUnapplied[] = "有効にされていません";

enum class Fault { kReadOnly, kHeld, kFolderGone };

struct FaultCase {
  const char* name;
  Fault fault;
  const char* reason;
};

const FaultCase kFaults[] = {
    {"read-only", Fault::kReadOnly, " は\r\n読み取り専用なので保存できませんでした。"},
    {"held by another program", Fault::kHeld, " は\r\n他のプログラムが使用中なので保存できませんでした。"},
    {"folder gone", Fault::kFolderGone, " の\r\nフォルダが無いので保存できませんでした。"},
};

// A script in a folder of its own under a Japanese name, and the fault that stops its saves
// once it is made; everything undone at the end.
class FaultyScript {
 public:
  FaultyScript(const TempFolder& folder, const std::string& text)
      : folder_(folder.File("予定表フォルダ")),
        moved_(folder.File("予定表フォルダ.moved")),
        path_(folder_ + "\\能力表ソフト.VTL") {
    CreateDirectoryA(folder_.c_str(), nullptr);
    WriteFileBytes(path_, text);
  }
  ~FaultyScript() {
    Undo();
    DeleteFileA(path_.c_str());
    DeleteFileA(UnsavedPath().c_str());
    RemoveDirectoryA(folder_.c_str());
  }
  FaultyScript(const FaultyScript&) = delete;
  FaultyScript& operator=(const FaultyScript&) = delete;

  const std::string& Path() const { return path_; }
  std::string UnsavedPath() const { return folder_ + "\\能力表ソフト.unsaved.VTL"; }

  // True once the fault is in place.
  bool Make(Fault fault) {
    switch (fault) {
      case Fault::kReadOnly: return SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_READONLY) != 0;
      case Fault::kHeld:
        // No sharing: as another program that has the script open.
        holder_ = CreateFileA(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        return holder_ != INVALID_HANDLE_VALUE;
      case Fault::kFolderGone: return MoveFileA(folder_.c_str(), moved_.c_str()) != 0;
    }
    return false;
  }
  // Undoes it; the script's bytes, where they are now.
  std::string Undo() {
    if (holder_ != INVALID_HANDLE_VALUE) CloseHandle(holder_);
    holder_ = INVALID_HANDLE_VALUE;
    MoveFileA(moved_.c_str(), folder_.c_str());
    SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
    return ReadFileBytes(path_);
  }

 private:
  std::string folder_;
  std::string moved_;
  std::string path_;
  HANDLE holder_ = INVALID_HANDLE_VALUE;
};

// The program on a script of its own (FaultyScript), its pane open and a key typed at the end
// of the text; editor is null when that failed.
struct TypedInPane {
  TypedInPane() : script(folder, original), program(script.Path()) {
    if (program.timer != nullptr) editor = OpenPane(program.timer);
    if (editor != nullptr && !TypeAtEnd(editor, ';')) editor = nullptr;
    if (editor != nullptr) typed = WindowText(editor);
  }
  TempFolder folder;
  const std::string original = ScriptText({":位置:200,150", "；予定表"});
  FaultyScript script;
  Program program;
  HWND editor = nullptr;
  std::string typed;
};

// Pane text typed and applied, then the save entry over a script that cannot be written.
TEST(FailedSave, TheSaveEntrySaysWhyAndTheFileStaysAsItWas) {
  for (const FaultCase& c : kFaults) {
    SCOPED_TRACE(c.name);
    TypedInPane t;
    ASSERT_NE(t.editor, nullptr);
    ASSERT_TRUE(Choose(t.program.timer, Entry(IDM_APPLY)));
    ASSERT_TRUE(t.script.Make(c.fault));

    ASSERT_TRUE(Choose(t.program.timer, Entry(IDM_SAVE)));
    HWND box = WaitForOwnedBox(t.program.timer);
    ASSERT_NE(box, nullptr) << "the user is told";
    EXPECT_EQ(BoxText(box), t.script.Path() + c.reason);
    EXPECT_EQ(WindowText(box), "　Vantorel");
    if (c.fault == Fault::kReadOnly) SaveScreenshot("failed-save");
    PressOk(box);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    EXPECT_EQ(t.script.Undo(), t.original);

    // Nothing was saved, so the entry still offers the save, which now goes through.
    ASSERT_TRUE(Choose(t.program.timer, Entry(IDM_SAVE)));
    EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(t.script.Path()) == t.typed; }))
        << ReadFileBytes(t.script.Path());
    EXPECT_TRUE(OwnedBoxes(t.program.timer).empty());
  }
}

// Typed text applied and then refused by the save (the save entry, or Ctrl+S in the pane) is
// in no file: an end from outside keeps it beside the script, as after the exit question's Yes,
// also when the end (here a logoff) comes while the box that says so is still open.
TEST(FailedSave, AnAppliedTextTheSaveRefusedIsKeptByAnEndFromOutside) {
  for (bool boxOpen : {false, true}) {
    for (bool controlS : {false, true}) {
      SCOPED_TRACE(std::string(controlS ? "Ctrl+S" : "save entry") + (boxOpen ? ", box open" : ""));
      TypedInPane t;
      ASSERT_NE(t.editor, nullptr);
      if (controlS) {
        SetForegroundWindow(t.program.timer);
        ASSERT_TRUE(WaitUntil(
            [&] { return GetForegroundWindow() == t.program.timer && FocusOf(t.program.timer) == t.editor; }));
        ASSERT_TRUE(t.script.Make(Fault::kReadOnly));
        {
          ControlDown control;
          ASSERT_TRUE(control.Held());
          TapKey('S');
        }
        ASSERT_TRUE(ReleaseModifiers());
      } else {
        ASSERT_TRUE(Choose(t.program.timer, Entry(IDM_APPLY)));
        ASSERT_TRUE(t.script.Make(Fault::kReadOnly));
        ASSERT_TRUE(Choose(t.program.timer, Entry(IDM_SAVE)));
      }
      HWND box = WaitForOwnedBoxSaying(t.program.timer, kFaults[0].reason);
      ASSERT_NE(box, nullptr) << "the failed save is told";
      if (boxOpen) {
        DWORD_PTR answer = 0;
        ASSERT_TRUE(SendMessageTimeoutA(t.program.timer, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, kWaitMs, &answer));
      } else {
        PressOk(box);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
        PostMessageA(t.program.timer, WM_CLOSE, 0, 0);
      }
      ASSERT_TRUE(t.program.process.WaitExit());
      EXPECT_EQ(ReadFileBytes(t.script.UnsavedPath()), t.typed) << "the text the save refused was not kept";
      EXPECT_EQ(t.script.Undo(), t.original);
    }
  }
}

// The Yes of the exit question and of the load question over a script that cannot be
// written: the box says why, the program stays with the text in the pane, and the end that
// comes later from outside keeps the text beside the script.
TEST(FailedSave, AnExitOrALoadWhoseSaveFailsStaysAndTheTextIsKept) {
  enum class Ask { kExit, kLoad };
  for (Ask ask : {Ask::kExit, Ask::kLoad}) {
    for (const FaultCase& c : kFaults) {
      // With the folder gone the text is kept in the local application data (the kept-text
      // tests). A load over a held script leaves the driver's Wine session without a screen
      // size for the tests after it (seen under Wine, not explained); the exit's case and the
      // save entry's cover that reason, and the load's Yes takes the same way as the exit's.
      if (c.fault == Fault::kFolderGone || (ask == Ask::kLoad && c.fault == Fault::kHeld)) continue;
      SCOPED_TRACE(std::string(ask == Ask::kExit ? "exit, " : "load, ") + c.name);
      TypedInPane t;
      ASSERT_NE(t.editor, nullptr);
      const std::string other = t.folder.File("別の予定表.VTL");
      WriteFileBytes(other, ScriptText({":位置:320,240"}));
      ASSERT_TRUE(t.script.Make(c.fault));

      if (ask == Ask::kExit) {
        ASSERT_TRUE(Choose(t.program.timer, Entry(IDM_EXIT)));
      } else {
        ASSERT_TRUE(Choose(t.program.timer, Entry(IDM_OPEN)));
        ASSERT_TRUE(FillFileDialog(t.program.timer, " VTL ファイルの読み込み", other));
      }
      HWND question = WaitForOwnedBoxSaying(t.program.timer, kUnapplied);
      ASSERT_NE(question, nullptr);
      PressButton(question, IDYES);
      HWND box = WaitForOwnedBoxSaying(t.program.timer, c.reason);
      ASSERT_NE(box, nullptr) << "the failed save is told";
      EXPECT_EQ(BoxText(box), t.script.Path() + c.reason);
      if (ask == Ask::kExit && c.fault == Fault::kReadOnly) SaveScreenshot("failed-save-at-exit");
      PressOk(box);

      EXPECT_FALSE(t.program.process.WaitExit(kQuietMs)) << "ended although the text was not saved";
      EXPECT_FALSE(WaitForPosition(t.program.timer, 320, 240, 100)) << "loaded although the text was not saved";
      EXPECT_EQ(WindowText(t.editor), t.typed);

      // The close from outside is an end nobody answers: the text goes beside the script.
      PostMessageA(t.program.timer, WM_CLOSE, 0, 0);
      ASSERT_TRUE(t.program.process.WaitExit());
      EXPECT_EQ(ReadFileBytes(t.script.UnsavedPath()), t.typed) << "the unsaved text was not kept";
      EXPECT_EQ(t.script.Undo(), t.original);
    }
  }
}

// A full disk: a small memory file system mounted on the folder for the object's lifetime.
class FullDisk {
 public:
  explicit FullDisk(const std::string& folder) : folder_(folder) {
    CreateDirectoryA(folder_.c_str(), nullptr);
    mounted_ = RunShell("mount -t tmpfs -o size=64k tmpfs '" + UnixPath(folder_) + "'");
  }
  ~FullDisk() {
    if (mounted_) RunShell("umount '" + UnixPath(folder_) + "'");
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  bool Mounted() const { return mounted_; }
  std::string File(const std::string& name) const { return folder_ + "\\" + name; }

 private:
  std::string folder_;
  bool mounted_ = false;
};

// Writes until the disk takes no more.
void Fill(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  const std::string block(4096, 'f');
  DWORD written = 0;
  while (WriteFile(file, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) && written != 0) {
  }
  CloseHandle(file);
}

TEST(FailedSave, SaveAsIntoAFolderNobodyMayWriteAndASaveOntoAFullDiskSayWhy) {
  TempFolder folder;
  const std::string lockedFolder = folder.File("書込禁止の予定表");
  CreateDirectoryA(lockedFolder.c_str(), nullptr);
  UnwritableFolder locked(lockedFolder);
  FullDisk full(folder.File("満杯の能力表"));
  if (!locked.Locked() || !full.Mounted()) GTEST_SKIP() << "needs chattr and mount, as root";
  const std::string script = full.File("ソフトの予定表.VTL");
  const std::string original = ScriptText({":位置:200,150"});
  WriteFileBytes(script, original);
  Fill(full.File("詰め物"));
  Program program(script);
  ASSERT_NE(program.timer, nullptr);
  HWND editor = OpenPane(program.timer);
  ASSERT_NE(editor, nullptr);
  // Longer by more than the file's last block, so that the disk must give room for it.
  ASSERT_TRUE(TypeAndApply(program.timer, editor, ScriptText({":位置:200,150", "；" + std::string(16 * 1024, 'x')})));

  ASSERT_TRUE(Choose(program.timer, Entry(IDM_SAVE)));
  const char kFull[] = " は\r\nディスクに空きが無いので保存できませんでした。";
  HWND box = WaitForOwnedBoxSaying(program.timer, kFull);
  ASSERT_NE(box, nullptr) << "the full disk is told";
  EXPECT_EQ(BoxText(box), script + kFull);
  PressOk(box);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
  EXPECT_EQ(ReadFileBytes(script), original);

  const std::string chosen = lockedFolder + "\\新しい予定表.VTL";
  ASSERT_TRUE(Choose(program.timer, Entry(IDM_SAVE_AS)));
  ASSERT_TRUE(FillFileDialog(program.timer, " VTL ファイルの保存", chosen));
  const char kNoAccess[] = " に\r\n書き込む権限が無いので保存できませんでした。";
  box = WaitForOwnedBoxSaying(program.timer, kNoAccess);
  ASSERT_NE(box, nullptr) << "the folder that takes no file is told";
  EXPECT_EQ(BoxText(box), chosen + kNoAccess);
  SaveScreenshot("failed-save-as-unwritable-folder");
  PressOk(box);
  EXPECT_FALSE(FileExists(chosen));
  EXPECT_TRUE(program.process.Running());
  DeleteFileA(full.File("詰め物").c_str());
  DeleteFileA(script.c_str());
}

}  // namespace
}  // namespace e2e
