// Windows: bytes in the console's output code page, so that redirected output and pipes
// get the bytes the console would show. Under code page 932 the report's own bytes go out
// unchanged; without a console the ANSI code page stands in.
#include <windows.h>

#include "vtlcheck/console_output.h"
#include "vtlcheck/sjis_convert.h"

std::string ToConsoleEncoding(const std::string& sjis) {
  UINT codePage = GetConsoleOutputCP();
  if (codePage == 0) codePage = GetACP();
  return codePage == 932 ? sjis : SjisToCodePage(sjis, codePage);
}
