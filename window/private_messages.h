// Private messages of the timer window.
#pragma once

constexpr unsigned MSG_WRITE_BACK = 0x8002;     // rewrite the position (and avoid) line of the editor
constexpr unsigned MSG_PLACE_POPUP = 0x8004;    // give the box just opened the icon, put it below
constexpr unsigned MSG_DELAYED_START = 0x8010;  // lParam: deliveries still to wait before the start section
constexpr unsigned MSG_UNSAVED_NOTICE = 0x8020;  // name the newest pane text an automatic end kept, and where
constexpr unsigned MSG_LOAD_FAILED = 0x8030;    // wParam: the FileFailure of the script named at start
constexpr unsigned MSG_LOG_FALLBACK = 0x8060;   // say that a session's log line went to the fallback file
constexpr unsigned MSG_STATE_UNKEPT = 0x8070;   // say that :継続:'s state could not be written
constexpr unsigned MSG_PANE_REFUSED = 0x8040;   // no pane could hold the script: back to the caption bar, and say so
