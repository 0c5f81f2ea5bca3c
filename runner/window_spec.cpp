#include "runner/window_spec.h"

#include "script/text.h"

namespace {

constexpr int kTitleSize = 320;  // a title is read as at most 319 bytes

// An ASCII letter of the title in the other case.
bool LetterFolds(unsigned char wanted, unsigned char titleByte) {
  unsigned char upper = static_cast<unsigned char>(titleByte & ~0x20u);
  return upper >= 'A' && upper <= 'Z' && (wanted ^ titleByte) == 0x20;
}

// By characters: a match starts only where a character of the title starts, and the second
// byte of a double-byte character matches only itself, so that "a" never finds the second byte
// of ア, nor カ (83 4A) the katakana ニ (83 6A).
bool TitleContains(const char* title, const char* text) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(text);
  for (; *title != '\0'; title += CharacterWidth(title)) {
    const unsigned char* t = reinterpret_cast<const unsigned char*>(title);
    int i = 0;
    bool secondByte = false;
    while (x[i] != '\0' && t[i] != '\0' && (x[i] == t[i] || (!secondByte && LetterFolds(x[i], t[i])))) {
      secondByte = !secondByte && IsSjisLeadByte(t[i]);
      ++i;
    }
    if (x[i] == '\0') return true;
    if (t[i] == '\0') return false;  // fewer title bytes left than text bytes
  }
  return false;
}

}  // namespace

WindowSpecParts ParseWindowSpec(char* spec) {
  WindowSpecParts parts{spec[0] == ',' ? nullptr : spec, nullptr};
  char* p = spec;
  while (*p != '\0' && *p != ',') ++p;
  if (*p == ',') {
    *p = '\0';
    ++p;
  }
  if (*p != '\0') parts.title = p;
  return parts;
}

WindowHandle MatchWindowTitle(DesktopOps* ops, WindowHandle window, const char* pattern) {
  if (pattern == nullptr || pattern[0] == '\0') return window;
  bool negated = pattern[0] == '-';
  const char* text = negated ? pattern + 1 : pattern;

  char title[kTitleSize];
  title[0] = '\0';
  int length = ops->GetWindowTextA(window, title, kTitleSize);
  title[kTitleSize - 1] = '\0';
  // An untitled window answers only "-"; negation does not reach it.
  if (length <= 0) return text[0] == '\0' ? window : kNoWindow;
  if (text[0] == '\0') return kNoWindow;

  bool found = TitleContains(title, text);
  return found != negated ? window : kNoWindow;
}

void CloseWithPopups(DesktopOps* ops, WindowHandle timerWindow, WindowHandle window) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    WindowHandle popup = ops->GetLastActivePopup(window);
    if (popup == kNoWindow || popup == timerWindow) return;
    ops->PostMessageA(popup, kWmClose, 0, 0);
    ops->Sleep(124);
    if (popup == window) return;
    ops->Sleep(62);  // the popup's program gets time to close it before the next look
  }
}
