// What the script layer asks of the windows. window/ defines g_scriptView (script_view_win.cpp),
// so that script/ reports what changed and never touches a window itself.
#pragma once
#include <cstdint>

struct ScriptView {
  // The editor pane's whole text in a fresh block from AllocScriptText, or null when there is
  // no pane, its text is empty or no block can be had.
  char* (*paneText)();
  // A loaded script's text replaces the pane's, when there is a pane.
  void (*showInPane)(const char* text);
  // A script was applied (its settings are in g_app): the menu entries and the timer's place.
  void (*applied)();
  // True when another instance's timer window holds the script at path (its plain form,
  // PlainScriptPath); the user is told so.
  bool (*heldElsewhere)(const char* path);
  // The script at path (its plain form), named caption without its extension, becomes the
  // current one (the old path still in g_app.currentScriptPath): the instance marker, the file
  // submenu's caption and the pane's unmodified state.
  void (*madeCurrent)(const char* path, const char* caption);
  // A box with string stringId, as ShowStringMessage shows it.
  void (*message)(std::uint32_t stringId, std::uint32_t type);
};

extern const ScriptView g_scriptView;
