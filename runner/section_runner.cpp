#include "runner/section_runner.h"

#include "resources/resource.h"
#include "runner/section_rules.h"
#include "runner/window_spec.h"
#include "script/paths.h"
#include "script/script_buffer.h"
#include "script/text.h"

namespace {

// The boxes of "?" and "M" have no owner; system-modal, in the foreground and on top, they
// are seen whatever window is active.
constexpr std::uint32_t kQuestionBoxType =
    kMbYesNo | kMbIconQuestion | kMbSystemModal | kMbSetForeground | kMbTopmost;
constexpr std::uint32_t kMessageBoxType =
    kMbOk | kMbIconInformation | kMbSystemModal | kMbSetForeground | kMbTopmost;
constexpr std::uint32_t kLaunchFailureBoxType =
    kMbOk | kMbIconExclamation | kMbTaskModal | kMbSetForeground | kMbTopmost;
// Said alone, with no file named before it.
constexpr std::uint32_t kRefusalBoxType =
    kMbOk | kMbIconExclamation | kMbSystemModal | kMbSetForeground | kMbTopmost;
// A test run asks before it ends the session; No is the answer Enter gives.
constexpr std::uint32_t kSessionEndQuestionType =
    kMbYesNo | kMbIconExclamation | kMbDefButton2 | kMbSetForeground | kMbTopmost;

// The shell shows no error boxes of its own, expands environment variables, and returns only
// once the launch is complete and the program is ready for input.
constexpr std::uint32_t kLaunchMask =
    kSeeMaskWaitForInputIdle | kSeeMaskFlagNoUi | kSeeMaskDoEnvSubst | kSeeMaskNoAsync;
// A folder, or one of the high attribute bits; the sign bit keeps a missing path (all bits set)
// negative.
constexpr std::uint32_t kFolderAttributeMask = 0xF0000000u | kFileAttributeDirectory;

constexpr int kLaunchWaitPolls = 24;
constexpr int kLaunchWaitOldForegroundPoll = 18;  // from here an unchanged foreground ends the wait
constexpr std::uint32_t kLaunchWaitPollMs = 61;
constexpr int kGoneWaits = 26;
constexpr std::uint32_t kGoneWaitMs = 384;
constexpr int kCloseListSize = 65;

// One bit per open block, the innermost in bit 0; lines run only while nothing is set.
// A block opened inside a skipped block while the outermost skipped level already sits in
// bit 31 is counted in `beyondWord` instead of shifting that level out, so it is never lost.
struct ConditionStack {
  std::uint32_t word;
  std::uint32_t beyondWord;

  bool Skipping() const { return word != 0 || beyondWord != 0; }
  // A test met inside a skipped block opens a block that stays skipped.
  void PushSkipped() {
    if (beyondWord != 0 || (word & 0x80000000u) != 0) {
      ++beyondWord;
    } else {
      word <<= 1;
    }
  }
  void Fail() { word = 1; }
  // Both branches of a block counted beyond the word lie in a skipped block: nothing to flip.
  void Else() {
    if (beyondWord == 0) word ^= 1u;
  }
  void End() {
    if (beyondWord != 0) {
      --beyondWord;
    } else {
      word >>= 1;
    }
  }
};

struct SectionRun {
  AppState* app;
  DesktopOps* ops;
  StringMessages* messages;
  SessionEndRule sessionEnds;
  WindowHandle timerAtStart;               // the timer window when the run began, or none
  ConditionStack conditions;
  WindowHandle targetWindow;
  bool launchPending;
  WindowHandle foregroundBefore;
  int closedCount;                         // windows this run asked to close, the first ones kept
  WindowHandle closed[kCloseListSize];
};

// Asks window to close, noting it for a session end that is to wait for it.
void AskToClose(SectionRun* run, WindowHandle window) {
  if (run->closedCount < kCloseListSize) run->closed[run->closedCount++] = window;
  CloseWithPopups(run->ops, run->app->mainWindow, window);
}

// Waits until a launched program's window has come to the front, or the old foreground
// window is still in front from the 18th poll on, or 24 polls have passed.
void WaitForLaunchedWindow(SectionRun* run) {
  for (int poll = 1; poll <= kLaunchWaitPolls; ++poll) {
    run->ops->Sleep(kLaunchWaitPollMs);
    WindowHandle front = run->ops->GetForegroundWindow();
    if (front == run->foregroundBefore) {
      if (poll >= kLaunchWaitOldForegroundPoll) return;
    } else if ((static_cast<std::uint32_t>(run->ops->GetWindowLongA(front, kGwlStyle)) & kWsVisible) != 0) {
      return;
    }
  }
}

void BeepOrSound(SectionRun* run, const char* line) {
  BeepAction action = BeepActionOf(line);
  if (action.soundFile != nullptr) {
    run->ops->PlaySoundA(action.soundFile, nullptr, action.value);
  } else {
    run->ops->MessageBeep(action.value);
  }
}

void WaitUntilTargetGone(SectionRun* run) {
  for (int i = 0; i < kGoneWaits; ++i) {
    if (run->ops->IsWindow(run->targetWindow) == 0) return;
    run->ops->Sleep(kGoneWaitMs);
  }
}

// Collects the windows a close command names, then closes them, the last collected first.
void CloseWindows(SectionRun* run, char command, WindowSpecParts spec, WindowHandle window) {
  bool visibleOnly = ((command - '0') & 2) != 0;
  bool firstOnly = ((command - '0') & 1) != 0;
  WindowHandle closeList[kCloseListSize];
  int count = 0;
  while (window != kNoWindow && count < kCloseListSize) {
    if (!visibleOnly || run->ops->IsWindowVisible(window) != 0) {
      WindowHandle matched = MatchWindowTitle(run->ops, window, spec.title);
      if (matched != kNoWindow) closeList[count++] = matched;
    }
    if (firstOnly) break;
    window = run->ops->FindWindowExA(kNoWindow, window, spec.className, nullptr);
  }
  while (count > 0) AskToClose(run, closeList[--count]);
}

void WindowCommand(SectionRun* run, CommandKind kind, char* line) {
  char command = line[1];
  WindowSpecParts spec = ParseWindowSpec(line + 2);
  WindowHandle first = run->ops->FindWindowA(spec.className, nullptr);
  switch (kind) {
    case CommandKind::kWindowTest:
      run->targetWindow = MatchWindowTitle(run->ops, first, spec.title);
      if (run->targetWindow == kNoWindow) run->conditions.Fail();
      break;
    case CommandKind::kVisibleTest:
      // A hidden window that matched stays the target even though the test fails.
      run->targetWindow = MatchWindowTitle(run->ops, first, spec.title);
      if (run->targetWindow == kNoWindow || run->ops->IsWindowVisible(run->targetWindow) == 0) {
        run->conditions.Fail();
      }
      break;
    case CommandKind::kTopmost: {
      WindowHandle matched = MatchWindowTitle(run->ops, first, spec.title);
      // Not waited for: another program that handles no messages would hold the run, and
      // the timer window with it, for as long as it hangs.
      if (matched != kNoWindow && run->ops->IsWindowVisible(matched) != 0) {
        run->ops->SetWindowPos(matched, kHwndTopmost, 0, 0, 0, 0, kSwpZOrderOnly | kSwpAsyncWindowPos);
      }
      break;
    }
    default:
      CloseWindows(run, command, spec, first);
      break;
  }
}

// The box a "?" or "M" line gives, without an owner; the button that closed it.
int ShowBoxLine(SectionRun* run, char* line, std::uint32_t type) {
  const char* text;
  const char* caption;
  SplitBoxLine(line, &text, &caption);
  return run->ops->MessageBoxA(kNoWindow, text, caption, type);
}

// The tests: evaluated only outside skipped blocks.
void TestCommand(SectionRun* run, CommandKind kind, char* line) {
  if (run->conditions.Skipping()) {
    run->conditions.PushSkipped();
    return;
  }
  switch (kind) {
    case CommandKind::kPathTest:
      if (static_cast<std::int32_t>(run->ops->GetFileAttributesA(line + 2)) < 0) run->conditions.Fail();
      break;
    case CommandKind::kQuestion: {
      const int answer = ShowBoxLine(run, line, kQuestionBoxType);
      // The program's end under the run closes this box and every later one unanswered.
      const bool ended = run->timerAtStart != kNoWindow && run->app->mainWindow == kNoWindow;
      if (answer == kIdNo || ended) run->conditions.Fail();
      break;
    }
    default:
      WindowCommand(run, kind, line);
      break;
  }
}

// Programs asked to close get the time "R" gives one window, in all, to save and go before
// the session ends under them.
void WaitForClosedWindows(SectionRun* run) {
  int waits = 0;
  for (int i = 0; i < run->closedCount; ++i) {
    while (run->ops->IsWindow(run->closed[i]) != 0) {
      if (waits++ == kGoneWaits) return;
      run->ops->Sleep(kGoneWaitMs);
    }
  }
}

// An outer run waiting in one of its boxes, a report box, or a box or dialog of the timer window.
bool ProgramBoxOpen(SectionRun* run) {
  const AppState& app = *run->app;
  if (app.sectionRunDepth > 1 || app.reportBoxOpen != 0) return true;
  if (app.mainWindow == kNoWindow) return false;
  const WindowHandle popup = run->ops->GetLastActivePopup(app.mainWindow);
  return popup != kNoWindow && popup != app.mainWindow;
}

std::uint32_t SessionEndQuestion(SessionEndAction action) {
  switch (action) {
    case SessionEndAction::kLock: return IDS_ASK_LOCK;
    case SessionEndAction::kLogOff: return IDS_ASK_LOG_OFF;
    case SessionEndAction::kSleep: return IDS_ASK_SLEEP;
    case SessionEndAction::kShutDown: return IDS_ASK_SHUT_DOWN;
  }
  return IDS_ASK_LOCK;
}

void EndSession(SectionRun* run, SessionEndAction action) {
  if (run->sessionEnds == SessionEndRule::kRefuse) return;
  if (run->sessionEnds == SessionEndRule::kAskFirst &&
      run->messages->AskStringQuestion(SessionEndQuestion(action), kSessionEndQuestionType) != kIdYes) {
    return;
  }
  WaitForClosedWindows(run);
  if (ProgramBoxOpen(run)) {
    run->ops->MessageBeep(kMbIconExclamation);
    return;
  }
  int done = 0;
  switch (action) {
    case SessionEndAction::kLock: done = run->ops->LockWorkStation(); break;
    case SessionEndAction::kLogOff: done = run->ops->ExitWindowsEx(kEwxLogoff, kShtdnReasonFlagPlanned); break;
    case SessionEndAction::kSleep: done = run->ops->SetSuspendState(0, 0, 0); break;
    case SessionEndAction::kShutDown:
      done = run->ops->ExitWindowsEx(kEwxShutdown | kEwxPowerOff, kShtdnReasonFlagPlanned);
      break;
  }
  // A policy may take the right away: whoever watches must not think the session ended.
  if (done == 0) run->messages->ShowStringMessage(IDS_SESSION_END_REFUSED, kRefusalBoxType);
}

void Command(SectionRun* run, char* line) {
  CommandKind kind = CommandKindOf(line[1]);
  // Block ends, elses and tests keep track of the blocks inside skipped ones too.
  bool shapesBlocks = kind == CommandKind::kBlockEnd || kind == CommandKind::kElse || OpensBlock(kind);
  if (run->conditions.Skipping() && !shapesBlocks) return;
  switch (kind) {
    case CommandKind::kBlockEnd:
      run->conditions.End();
      break;
    case CommandKind::kElse:
      run->conditions.Else();
      break;
    case CommandKind::kPathTest:
    case CommandKind::kQuestion:
    case CommandKind::kWindowTest:
    case CommandKind::kVisibleTest:
      TestCommand(run, kind, line);
      break;
    case CommandKind::kTopmost:
    case CommandKind::kClose:
      WindowCommand(run, kind, line);
      break;
    case CommandKind::kBeep:
      BeepOrSound(run, line);
      break;
    case CommandKind::kMessage:
      ShowBoxLine(run, line, kMessageBoxType);
      break;
    case CommandKind::kCloseTarget:
      if (run->targetWindow != kNoWindow) AskToClose(run, run->targetWindow);
      break;
    case CommandKind::kWaitTarget:
      WaitUntilTargetGone(run);
      break;
    case CommandKind::kWait:
      run->ops->Sleep(WaitMilliseconds(line));
      break;
    case CommandKind::kSessionEnd:
      EndSession(run, SessionEndActionOf(line[1]));
      break;
    case CommandKind::kNone:
      break;
  }
}

// Cuts a copy of field back, backslash by backslash, to the first part that names a
// folder. False when the field holds no drive or network path or no part is a folder.
bool DeriveFolder(DesktopOps* ops, const char* field, char* candidate) {
  const char* start = FolderCandidateStart(field);
  if (start == nullptr) return false;
  // The candidate starts with a drive letter and colon or two backslashes: two bytes at least.
  CopyBounded(candidate, kPathSize, start);
  do {
    if (static_cast<std::int32_t>(ops->GetFileAttributesA(candidate) & kFolderAttributeMask) > 0) return true;
  } while (NextFolderCandidate(candidate));
  return false;
}

std::uint32_t LaunchFailureString(std::intptr_t shellError) {
  switch (shellError) {
    case 1: return IDS_CHECK_COMMAND;
    case kSeErrFnf: return IDS_NOT_READY;
    case kSeErrNoAssoc: return IDS_NOT_ASSOCIATED;
    default: return IDS_CANNOT_OPEN;
  }
}

// Fields, split at the first three TABs: file, parameters, working folder, show mode. A line
// longer than the buffer is refused: what is left of it would open another file or hand the
// program other parameters than the ones written.
void Launch(SectionRun* run, char* line, bool cut) {
  char* fields[kLaunchFieldCount];
  SplitLaunchLine(line, fields);
  if (cut) {
    run->messages->ShowStringMessage(IDS_CHECK_COMMAND, kLaunchFailureBoxType);
    return;
  }

  LaunchRecord record{};
  record.fMask = kLaunchMask | (line[0] == '\\' ? kSeeMaskConnectNetDrv : 0u);
  record.hwnd = kNoWindow;
  record.lpVerb = "open";
  record.lpFile = fields[0];
  record.lpParameters = fields[1];
  record.lpDirectory = fields[2];
  char folderCandidate[kPathSize];
  if (fields[2] == nullptr || fields[2][0] == '\0') {
    record.lpDirectory = nullptr;
    // A document named in the parameters gives its folder before the program's own.
    if (DeriveFolder(run->ops, fields[1], folderCandidate) ||
        DeriveFolder(run->ops, fields[0], folderCandidate)) {
      record.lpDirectory = folderCandidate;
    }
  }
  record.nShow = LaunchShowMode(fields[3]);

  run->foregroundBefore = run->ops->GetForegroundWindow();
  run->launchPending = run->ops->ShellExecuteExA(&record) != 0;
  // The line buffer still starts with the file field, which the message is appended to.
  if (!run->launchPending) {
    run->messages->ShowStringMessage(LaunchFailureString(record.hInstApp), kLaunchFailureBoxType);
  }
}

}  // namespace

void RunSection(AppState* app, DesktopOps* ops, StringMessages* messages, const char* section,
                SessionEndRule sessionEnds) {
  if (section == nullptr) return;
  // Keeps the text under `cursor` alive should a box of this run let a new script in.
  BeginSectionRun(app);
  SectionRun run{app, ops, messages, sessionEnds, app->mainWindow, {0, 0}, kNoWindow, false, kNoWindow, 0, {}};
  const char* cursor = section;
  char* line = app->messageBuffer;
  for (;;) {
    int length = ReadScriptLine(&cursor, line, kPathSize);
    if (length <= 0 || line[0] == ':') break;
    if (run.launchPending) {
      WaitForLaunchedWindow(&run);
      run.launchPending = false;
    }
    if (line[0] == '/') {
      Command(&run, line);
    } else if (line[0] != ';' && !run.conditions.Skipping()) {
      Launch(&run, line, length >= static_cast<int>(kPathSize));
    }
  }
  EndSectionRun(app);
}
