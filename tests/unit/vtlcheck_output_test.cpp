// The checker's output encodings: the names --encoding takes and the bytes each encoding
// gives for text with Japanese (表: second Shift-JIS byte 0x5C), a character code page 932
// lacks and one beyond the 16-bit range.
#include <gtest/gtest.h>

#include <string>

#include "vtlcheck/console_output.h"

namespace {

TEST(VtlcheckOutput, EncodingNames) {
  const struct {
    const char* name;
    bool known;
    OutputEncoding encoding;
  } cases[] = {
      {"utf-8", true, OutputEncoding::kUtf8},      {"UTF8", true, OutputEncoding::kUtf8},
      {"sjis", true, OutputEncoding::kShiftJis},   {"Shift_JIS", true, OutputEncoding::kShiftJis},
      {"cp932", true, OutputEncoding::kShiftJis},  {"utf-16", true, OutputEncoding::kUtf16},
      {"UTF16", true, OutputEncoding::kUtf16},     {"utf-1", false, OutputEncoding::kDefault},
      {"utf-88", false, OutputEncoding::kDefault}, {"", false, OutputEncoding::kDefault},
  };
  for (const auto& c : cases) {
    OutputEncoding encoding = OutputEncoding::kDefault;
    EXPECT_EQ(ParseEncoding(c.name, &encoding), c.known) << c.name;
    EXPECT_EQ(encoding, c.encoding) << c.name;
  }
}

TEST(VtlcheckOutput, EachEncodingsBytes) {
  // "a表\n", U+00E9 and U+1F600, written as UTF-8 bytes.
  const std::string text = "a\xE8\xA1\xA8\n\xC3\xA9\xF0\x9F\x98\x80";
  EXPECT_EQ(EncodeUtf8(text, OutputEncoding::kUtf8), text);
  EXPECT_EQ(EncodeUtf8(text, OutputEncoding::kDefault), text);
  EXPECT_EQ(EncodeUtf8(text, OutputEncoding::kShiftJis), std::string("a\x95\x5C\n??"));
  EXPECT_EQ(EncodeUtf8(text, OutputEncoding::kUtf16),
            std::string("a\0\x68\x88\n\0\xE9\0\x3D\xD8\x00\xDE", 12));
}

}  // namespace
