/*
 * Walks the bytes of a message text once and copies the characters that can be shown, spelling out
 * the rest. The branches run from the most specific to the catch-all, and the order matters.
 */
#include "vtlcheck/quote.h"

#include "script/text.h"
#include "vtlcheck/report.h"

namespace {

bool IsTrailByte(unsigned char byte) { return byte >= 0x40 && byte <= 0xFC && byte != 0x7F; }

// Lead bytes F0 to FC are the user-defined area: no console shows them the same way.
bool IsSharedLeadByte(unsigned char byte) { return IsSjisLeadByte(byte) && byte < 0xF0; }

bool IsSingleByteCharacter(unsigned char byte) {
  return (byte >= 0x20 && byte < 0x7F) || (byte >= 0xA1 && byte <= 0xDF);
}

}  // namespace

std::string Quoted(const char* text) {
  std::string out = "「";
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != '\0') {
    if (*p == '\t') {
      out += "<TAB>";
      ++p;
    } else if (p[0] == '\r' && p[1] == '\n') {
      out += "<改行>";
      p += 2;
    } else if (IsSharedLeadByte(p[0]) && IsTrailByte(p[1])) {
      // Neither byte test accepts the terminator as a trail, so a lead byte at the very end cannot
      // carry p past it.
      out.append(reinterpret_cast<const char*>(p), 2);
      p += 2;
    } else if (IsSingleByteCharacter(*p)) {
      out += static_cast<char>(*p);
      ++p;
    } else if (IsSjisLeadByte(p[0]) && IsTrailByte(p[1])) {
      out += Formatted("\\x%02X\\x%02X", p[0], p[1]);
      p += 2;
    } else {
      // Only the lead is consumed: 83 0A becomes \x83, then \x0A.
      out += Formatted("\\x%02X", *p);
      ++p;
    }
  }
  out += "」";
  return out;
}
