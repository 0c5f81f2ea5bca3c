#include "window/help.h"

#include <windows.h>
#include <shellapi.h>

#include "win32/late_bound_win.h"
#include "win32/win_util.h"
#include "script/app_state.h"
#include "script/paths.h"
#include "script/script_file.h"

namespace {

constexpr char kShippedGuideName[] = "Vantorel.html";

// ShellExecuteA's result is an error code of 32 or less when nothing was opened.
bool ShellOpen(const char* path) {
  if (path[0] == '\0') return false;
  auto shellExecute = LateBound<decltype(&::ShellExecuteA)>("shell32.dll", "ShellExecuteA");
  if (shellExecute == nullptr) return false;
  HINSTANCE result = shellExecute(nullptr, nullptr, path, nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace

void OpenHelp() {
  if (ShellOpen(HelpFilePath())) return;
  char guide[kPathSize];
  if (ProgramPathWithExtension(ProgramFilePath(), "html", guide, sizeof guide) && ShellOpen(guide)) return;
  // A renamed copy ("Vantorel (2).exe" of a second download) finds the guide by its own name.
  if (PathBesideProgram(kShippedGuideName, guide)) ShellOpen(guide);
}
