/*
 * Turns a password typed twice into the script line that holds its hash. RunPasswordOption reads
 * both entries and PasswordKeyLine compares, converts and hashes them; an empty line coming back
 * means failure, with the reason in why. The key line goes to standard output and errors to
 * standard error, so redirected output holds nothing else.
 */
#include "vtlcheck/password_option.h"
#include "vtlcheck/sjis_convert.h"

#include <cstdio>

#include "script/cp932_codec.h"
#include "script/password.h"
#include "script/supervision_keys.h"
#include "vtlcheck/console_output.h"

namespace {

constexpr std::size_t kMostPasswordBytes = 127;  // what the program's password box takes

void WriteError(const std::string& sjis) {
  WriteText(stderr, SjisToUtf8("vtlcheck: " + sjis + "\n"), OutputEncoding::kDefault);
}

}  // namespace

std::string PasswordKeyLine(const std::string& first, const std::string& second, std::string* why) {
  if (first != second) {
    *why = "二回の暗証が違います";
    return "";
  }
  if (first.empty()) {
    *why = "空の暗証は使えません";
    return "";
  }
  char bytes[kMostPasswordBytes + 1];
  // The limit counts bytes after conversion, not characters: 63 two-byte characters take 126 bytes
  // and fit, 64 take 128 and do not.
  const std::ptrdiff_t length = Utf8ToCp932(first.data(), first.size(), bytes, kMostPasswordBytes);
  if (length <= 0) {
    *why = "暗証が長過ぎるか、Shift-JIS に無い文字を含みます（127バイトまで）";
    return "";
  }
  char line[kPasswordLineSize];
  const bool made = MakeNewPasswordLine(bytes, static_cast<std::size_t>(length), line);
  // Wiped before the result is looked at, so the failure path is covered too.
  WipeBytes(bytes, sizeof bytes);
  if (!made) {
    *why = "暗証のハッシュを作れませんでした";
    return "";
  }
  return std::string(":") + kKeyPassword + ":" + line;
}

int RunPasswordOption() {
  std::string first;
  std::string second;
  if (!ReadSecretLine("暗証: ", &first) || !ReadSecretLine("もう一度: ", &second)) {
    WriteError("暗証が入力されませんでした");
    return 2;
  }
  std::string why;
  const std::string line = PasswordKeyLine(first, second, &why);
  WipeBytes(&first[0], first.size());
  WipeBytes(&second[0], second.size());
  if (line.empty()) {
    WriteError(why);
    return 2;
  }
  WriteText(stdout, SjisToUtf8(line + "\n"), OutputEncoding::kDefault);
  return 0;
}
