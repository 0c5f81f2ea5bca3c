// The program's one state record and the script settings it carries.
// Portable: no Windows types; window handles are opaque numbers, 0 meaning none.
#pragma once
#include <cstddef>
#include <cstdint>

#include "script/session_keys.h"
#include "script/supervision_keys.h"
#include "script/script_encoding.h"

using WindowHandle = std::uintptr_t;
constexpr WindowHandle kNoWindow = 0;

constexpr std::size_t kPathSize = 260;   // paths and the two shared buffers, NUL included

// uiMode bits; a negative uiMode is the grace countdown after an apply.
constexpr std::int32_t kUiEditorOpen = 1;
constexpr std::int32_t kUiMenuOpen = 2;

// The grace countdown: an apply ORs kGraceStart into uiMode and every tick adds kGraceStep
// to a negative uiMode, so the two bits stay as they are, four ticks skip the checks and
// reports and the fifth finds uiMode back at its bits.
constexpr std::int32_t kGraceStep = 4;
constexpr std::int32_t kGraceStart = -5 * kGraceStep;

// syncFlags bits.
constexpr std::uint32_t kSyncEditorCurrent = 1;   // editor text shows position and avoidance
constexpr std::uint32_t kSyncNothingApplied = 2;  // nothing applied since the last load or save
constexpr std::uint32_t kSyncAvoidPending = 4;    // avoid line to be written when the pane opens

// avoidState values.
constexpr std::int32_t kAvoidOff = 0;
constexpr std::int32_t kAvoidOn = 8;
constexpr std::int32_t kAvoidSunk = -1;

struct Point32 {
  std::int32_t x;
  std::int32_t y;
};

// Left and top edges inside, right and bottom edges outside.
struct Rect32 {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};

struct Settings {
  Point32 position;             // top-left corner of the timer window
  std::uint32_t reportInterval; // seconds, 0 = no reports
  std::uint32_t timeLimit;      // seconds, 0 = no limit
  std::int32_t avoidState;      // kAvoidOff, kAvoidOn or kAvoidSunk
  const char* startSection;     // first line of the start section in scriptBuffer, or null
  const char* quitSection;      // first line of the quit section, or null
  const char* monitorSpec;      // first byte of the monitor key's value, or null
  SessionKeys session;          // warnings, extension, clock-time end and count mode
  SupervisionKeys supervision;  // password and the count kept across restarts
  const char* logSpec;          // first byte of the log key's value (it may be empty), or null
};

// The clock readings the session keys are measured against, in milliseconds.
struct ClockNow {
  std::uint64_t local;     // the local wall clock since 1601 (it jumps when the clock is set)
  std::uint64_t unbiased;  // a monotonic clock that does not run while the machine sleeps
};

// The run-time side of the session keys, set by each apply and moved by the ticks.
struct SessionRun {
  std::uint64_t endLocal;       // local clock reading of the clock-time end, 0 none
  std::uint32_t leadsPending;   // bit i: lead time i is still to be warned of
  std::int32_t countByClock;    // 1 while elapsedSeconds follows the unbiased clock
  std::uint64_t countOrigin;    // unbiased reading at which the clock-following count was 0
  std::uint32_t countSeen;      // the count as the clock last set it
  std::int32_t locked;          // 1 while the user's session is locked: no notices are shown
  std::int32_t offsetMinutes;   // the local clock's distance from UTC at the apply or the last clock change
};

// What the session's log line tells beyond the state itself.
struct SessionTally {
  std::uint64_t startUtc;          // when the session began, milliseconds since 1601 (UTC)
  std::int32_t startOffset;        // the local clock's distance from UTC then, in minutes
  std::uint32_t reports;           // report boxes shown
  std::uint32_t scriptLimit;       // the time limit as the script applied last gives it, no extension on it
  std::uint32_t countedBefore;     // the count a kept session went on from at the start, 0 a fresh count
  std::uint32_t usedBeforeRestart; // seconds this run counted before the count was started afresh
};

// The run-time side of the supervision keys.
struct SupervisionRun {
  std::int32_t wrongPasswords;   // wrong passwords in a row since the last right one or refusal
  std::uint64_t refusedUntil;    // unbiased clock reading until which the password box refuses, 0 none
  std::uint32_t extensionsUsed;  // time-limit extensions taken since the session began
  std::uint32_t refusedPasswords;  // wrong passwords given to the password box in all
  std::uint8_t keptState;          // kStateKept, or a write of :継続:'s state failed (untold, told)
};

constexpr std::uint8_t kStateKept = 0;
constexpr std::uint8_t kStateUnkeptUntold = 1;
constexpr std::uint8_t kStateUnkeptTold = 2;

struct RetiredScript;  // a replaced script buffer kept for a section run still reading it

struct AppState {
  void* instance;                      // module handle
  WindowHandle mainWindow;             // the timer window
  WindowHandle editor;                 // the editor pane's edit control, none until first shown
  void* popupMenu;                     // submenu 0 of menu resource 103
  void* icon;                          // icon resource 101
  char* scriptBuffer;                  // owned text of the applied script, or null
  char currentScriptPath[kPathSize];   // script last loaded or saved, empty if none
  Settings settings;
  std::uint32_t elapsedSeconds;        // delivered ticks since start (or the last reset)
  WindowHandle monitoredWindow;        // window last found from monitorSpec
  WindowHandle closeWithWindow;        // window bound by the bind command
  WindowHandle lastForeground;         // last foreground window other than the timer window
  std::int32_t uiMode;
  std::uint32_t syncFlags;
  char lineBuffer[kPathSize];          // key lines, watched spec, caption and report
  char messageBuffer[kPathSize];       // section line, dialog path, menu texts, template, string messages
  int sectionRunDepth;                 // section runs in progress (they nest through message boxes)
  RetiredScript* retiredScripts;       // buffers replaced during those runs, freed when the last ends
  int reportBoxOpen;                   // a tick is showing a report box
  std::uint32_t reportDue;             // count of a report that waits for that box to go, 0 none
  // Boxes a report leaves open: the question about unapplied pane text, the notice of kept
  // text, the password box, a test run's session-end question.
  int answerBoxesOpen;
  SessionRun session;                  // where the session keys stand while the program runs
  Point32 paneOffset;                  // where the window stands from position while the open pane is kept on screen
  int placeWhenRestored;               // position changed while minimised: the restore goes there
  int paneEdited;                      // the pane holds typed text in no file: never applied, or
                                       // applied and its save failed or is not through yet
  ScriptEncoding scriptEncoding;       // encoding of the script last loaded: how a save writes it
  const char* endReason;               // why the timer window goes, the first path that ended it; null none
  SupervisionRun supervision;          // the password box's refusals and the extensions taken
  SessionTally tally;                  // counted for the session log
};

// Notes why the program ends; a later path taken on the way out does not replace it.
inline void NoteEndReason(AppState* app, const char* reason) {
  if (app->endReason == nullptr) app->endReason = reason;
}

extern AppState g_app;

inline bool EditorOpen(const AppState& app) { return (app.uiMode & kUiEditorOpen) != 0; }
inline bool MenuOpen(const AppState& app) { return (app.uiMode & kUiMenuOpen) != 0; }
inline bool InGraceCountdown(const AppState& app) { return app.uiMode < 0; }
// No pane, no menu and no grace countdown: the tick checks and reports.
inline bool UiIdle(const AppState& app) { return app.uiMode == 0; }

inline bool EditorCurrent(const AppState& app) { return (app.syncFlags & kSyncEditorCurrent) != 0; }
inline bool NothingApplied(const AppState& app) { return (app.syncFlags & kSyncNothingApplied) != 0; }
inline bool AvoidLinePending(const AppState& app) { return (app.syncFlags & kSyncAvoidPending) != 0; }

// The applied script holds a password: the entries that end, lengthen or change the session ask for it.
inline bool PasswordHeld(const Settings& settings) { return settings.supervision.password[0] != '\0'; }

// The tick ends the program when an end has come: while the checks run, and with a password
// also while the popup menu is open, which would otherwise hold the end off for as long as the
// user keeps it open.
inline bool EndChecksRun(const AppState& app) {
  return UiIdle(app) || (PasswordHeld(app.settings) && app.uiMode == kUiMenuOpen);
}

// On, sunk included.
inline bool AvoidanceOn(const Settings& settings) { return settings.avoidState != kAvoidOff; }
// On and not sunk: the cursor on the caption bar sends the window to the bottom.
inline bool AvoidanceArmed(const Settings& settings) { return settings.avoidState > 0; }
// Sent to the bottom by the cursor; the tick raises it once the cursor has left.
inline bool AvoidanceSunk(const Settings& settings) { return settings.avoidState < 0; }
