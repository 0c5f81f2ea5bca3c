#include <windows.h>

#include <climits>
#include <cstdlib>

#include "script/cp932_codec.h"

namespace {

constexpr UINT kCodePage932 = 932;

// Both directions pass through UTF-16. The block lives only for the one conversion.
struct WideText {
  WCHAR* chars = nullptr;
  int count = 0;
  ~WideText() {
    std::free(chars);
  }
};

bool ToWide(UINT codePage, const char* in, std::size_t length, WideText* wide) {
  if (length > static_cast<std::size_t>(INT_MAX)) return false;
  int count = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in, static_cast<int>(length), nullptr, 0);
  if (count <= 0) return false;
  wide->chars = static_cast<WCHAR*>(std::malloc(sizeof(WCHAR) * static_cast<std::size_t>(count)));
  if (wide->chars == nullptr) return false;
  wide->count = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in, static_cast<int>(length), wide->chars, count);
  return wide->count == count;
}

int RoomAsInt(std::size_t room) { return room > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(room); }

}  // namespace

std::ptrdiff_t Utf8ToCp932(const char* in, std::size_t length, char* out, std::size_t room) {
  if (length == 0) return 0;
  WideText wide;
  if (!ToWide(CP_UTF8, in, length, &wide)) return -1;
  // No best fit: a character without its own code would otherwise come back as a look-alike
  // (an accented letter as the plain one) and the user's text would change unseen.
  BOOL usedDefault = FALSE;
  int written = WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, wide.chars, wide.count, out, RoomAsInt(room),
                                    nullptr, &usedDefault);
  return written > 0 && !usedDefault ? written : -1;
}

std::ptrdiff_t Cp932ToUtf8(const char* in, std::size_t length, char* out, std::size_t room) {
  if (length == 0) return 0;
  WideText wide;
  if (!ToWide(kCodePage932, in, length, &wide)) return -1;
  int written = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.chars, wide.count, out, RoomAsInt(room),
                                    nullptr, nullptr);
  return written > 0 ? written : -1;
}
