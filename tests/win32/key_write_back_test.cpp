/*
 * Drives the key write-back against a real edit control: the settings in g_app are the source, the
 * open pane's text is the target, and the tests compare the whole resulting text, the caret and
 * the view. OpenWith prepares both sides, and the write-back is then started either by calling
 * WriteBackKey or by sending MSG_WRITE_BACK to the host window. The pane has to be open and hold
 * text, otherwise the control is left as it is.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "script/settings.h"
#include "tests/win32/editor_host_window.h"
#include "window/key_write_back.h"

namespace {

using editor_host::HostWindow;
using editor_host::WindowText;

// An open pane holding text, with the position and avoidance the write-back writes.
void OpenWith(HostWindow& host, const std::string& text) {
  // The pane is opened first because the text goes into its control. The settings are filled in
  // last, so that they differ from the line in the text; the negative y also checks that the sign
  // is written.
  host.Toggle();
  SetWindowTextA(host.editor(), text.c_str());
  g_app.settings.position = {120, -8};
  g_app.settings.avoidState = kAvoidSunk;
}

TEST(WriteBackKey, ReplacesExactlyTheKeyLineInTheRealEditControl) {
  // Long enough that byte and character offsets part clearly. In the far-down case the position
  // line starts at Shift-JIS byte 10+10+60+8+60+2 = 150 but at character 10+5+60+4+60+2 = 141, so
  // a mix-up of the two would replace the wrong nine places.
  const std::string filler(60, 'x');
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"single-byte text", "Vantorel\r\n:位置:1,1\r\n:回避:\r\n", "Vantorel\r\n:位置:120,-8\r\n:回避:\r\n"},
      {"Japanese text before the line", "Vantorel\r\n；日本語の説明\r\n；二行目です\r\n:位置:0,0\r\nnotepad\r\n",
       "Vantorel\r\n；日本語の説明\r\n；二行目です\r\n:位置:120,-8\r\nnotepad\r\n"},
      {"Japanese on the header line", "Vantorel 作業用\r\n:監視:Notepad\r\n:位置:5,5\r\n",
       "Vantorel 作業用\r\n:監視:Notepad\r\n:位置:120,-8\r\n"},
      {"position line far down, after Japanese text",
       "Vantorel\r\n；長い説明" + filler + "長い説明" + filler + "\r\n:位置:1,1\r\n",
       "Vantorel\r\n；長い説明" + filler + "長い説明" + filler + "\r\n:位置:120,-8\r\n"},
      {"no position line", "Vantorel 日本\r\n:回避:\r\n", "Vantorel 日本\r\n:位置:120,-8\r\n:回避:\r\n"},
  };
  for (const Case& c : cases) {
    HostWindow host;
    OpenWith(host, c.text);
    // Cleared here so that the modified flag read below can only come from the write-back.
    SendMessageA(host.editor(), EM_SETMODIFY, FALSE, 0);
    WriteBackKey(kKeyPosition);
    EXPECT_EQ(WindowText(host.editor()), c.expected) << c.name;
    EXPECT_EQ(SendMessageA(host.editor(), EM_CANUNDO, 0, 0), 0) << c.name << ": the rewrite is not undoable";
    // An edit like the user's: the apply entry, enabled by the modified text, applies it.
    EXPECT_EQ(SendMessageA(host.editor(), EM_GETMODIFY, 0, 0), 1) << c.name;
  }
}

// The caret and the view stay on the text the user was at, before and after the edited line.
TEST(WriteBackKey, KeepsTheCaretAndTheView) {
  std::string text = "Vantorel\r\n；説明\r\n";
  for (int i = 0; i < 40; ++i) text += "；行" + std::to_string(i) + "\r\n";
  const std::string marker = "；行30";
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"line replaced above the caret", "Vantorel\r\n:位置:1,1\r\n" + text.substr(10)},
      {"line inserted above the caret", text},
      {"line replaced below the caret", text + ":位置:1,1\r\n"},
  };
  for (const Case& c : cases) {
    HostWindow host;
    OpenWith(host, c.text);
    HWND editor = host.editor();
    // The caret on 行30 (positions count characters under Wine: find it through the line).
    LRESULT line = 0;
    for (LRESULT n = SendMessageA(editor, EM_GETLINECOUNT, 0, 0); line < n; ++line) {
      // EM_GETLINE reads the buffer's capacity from its first WORD and adds no terminator, which
      // is why the returned length bounds the string.
      char buffer[64] = {};
      *reinterpret_cast<WORD*>(buffer) = sizeof buffer - 1;
      LRESULT length = SendMessageA(editor, EM_GETLINE, line, reinterpret_cast<LPARAM>(buffer));
      if (std::string(buffer, length) == marker) break;
    }
    // One past the line's start, so that a caret thrown back to the beginning of the line would be
    // noticed.
    LRESULT caret = SendMessageA(editor, EM_LINEINDEX, line, 0) + 1;
    SendMessageA(editor, EM_SETSEL, caret, caret);
    SendMessageA(editor, EM_LINESCROLL, 0, line - 3 - SendMessageA(editor, EM_GETFIRSTVISIBLELINE, 0, 0));
    LRESULT firstVisible = SendMessageA(editor, EM_GETFIRSTVISIBLELINE, 0, 0);
    ASSERT_GT(firstVisible, 0) << c.name;

    WriteBackKey(kKeyPosition);

    LRESULT shift = c.text == text ? 1 : 0;  // an inserted line moves what follows one down
    DWORD start = 0;
    DWORD end = 0;
    SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(SendMessageA(editor, EM_LINEFROMCHAR, start, 0), line + shift) << c.name;
    EXPECT_EQ(start, end) << c.name;
    // Measured from the line's start, because an inserted line changes the absolute position of
    // all text after it.
    EXPECT_EQ(static_cast<LRESULT>(start) - SendMessageA(editor, EM_LINEINDEX, line + shift, 0), 1) << c.name;
    EXPECT_EQ(SendMessageA(editor, EM_GETFIRSTVISIBLELINE, 0, 0), firstVisible + shift) << c.name;
    EXPECT_NE(WindowText(editor).find(":位置:120,-8\r\n"), std::string::npos) << c.name;
  }
}

// The position line is written either way; the kSyncAvoidPending bit in wParam adds the avoid
// line. OpenWith set kAvoidSunk, which is written as ON just like plain avoidance.
TEST(WriteBackKey, MessageWritesTheAvoidLineOnlyOnRequest) {
  const std::string text = "Vantorel\r\n；説明\r\n:位置:\r\n:回避:\r\n";
  struct Case {
    WPARAM wParam;
    std::string expected;
  };
  const Case cases[] = {
      {0, "Vantorel\r\n；説明\r\n:位置:120,-8\r\n:回避:\r\n"},
      {kSyncAvoidPending, "Vantorel\r\n；説明\r\n:位置:120,-8\r\n:回避:ON\r\n"},
  };
  for (const Case& c : cases) {
    HostWindow host;
    OpenWith(host, text);
    SendMessageA(host.window(), MSG_WRITE_BACK, c.wParam, 0);
    EXPECT_EQ(WindowText(host.editor()), c.expected) << "wParam " << c.wParam;
  }
}

TEST(WriteBackKey, DoesNothingWhileThePaneIsClosedOrTheTextIsEmpty) {
  HostWindow host;
  OpenWith(host, "Vantorel\r\n:位置:1,1\r\n");
  host.Toggle();  // closed: the control keeps its text
  WriteBackKey(kKeyPosition);
  EXPECT_EQ(WindowText(host.editor()), "Vantorel\r\n:位置:1,1\r\n");

  // Opening may itself rewrite the text, so it is emptied only afterwards. Unlike a text that
  // merely lacks the line, an empty one gets no line inserted.
  host.Toggle();
  SetWindowTextA(host.editor(), "");
  WriteBackKey(kKeyPosition);
  EXPECT_EQ(WindowText(host.editor()), "");
}

}  // namespace
