// glibc's iconv knows code page 932 itself (the Windows mapping, not plain Shift_JIS).
#include <iconv.h>

#include "script/cp932_codec.h"

namespace {

// iconv counts the characters it had to replace by a look-alike: any of them fails too.
std::ptrdiff_t ConvertStrictly(const char* to, const char* from, const char* in, std::size_t length, char* out,
                               std::size_t room) {
  if (length == 0) return 0;
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return -1;
  char* inPtr = const_cast<char*>(in);
  std::size_t inLeft = length;
  char* outPtr = out;
  std::size_t outLeft = room;
  std::size_t replaced = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
  bool ok = replaced == 0 && inLeft == 0 &&
            iconv(converter, nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(converter);
  return ok ? outPtr - out : -1;
}

}  // namespace

std::ptrdiff_t Utf8ToCp932(const char* in, std::size_t length, char* out, std::size_t room) {
  return ConvertStrictly("CP932", "UTF-8", in, length, out, room);
}

std::ptrdiff_t Cp932ToUtf8(const char* in, std::size_t length, char* out, std::size_t room) {
  return ConvertStrictly("UTF-8", "CP932", in, length, out, room);
}
