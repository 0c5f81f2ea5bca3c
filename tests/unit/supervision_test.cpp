// The supervision keys: the password line and its check, which commands ask for it, how the
// password box refuses, and reading the keys from a script.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "resources/resource.h"
#include "script/password.h"
#include "script/password_kdf.h"
#include "script/settings.h"
#include "vtlcheck/password_option.h"
#include "window/guarded_entries.h"

namespace {

std::string Hex(const unsigned char* bytes, std::size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

const unsigned char kFixedSalt[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

std::string LineOf(const char* password, std::uint32_t iterations) {
  char line[kPasswordLineSize];
  if (!MakePasswordLine(password, std::strlen(password), kFixedSalt, sizeof kFixedSalt, iterations, line)) {
    return "(failed)";
  }
  return line;
}

// The first 32 bytes of the PBKDF2-HMAC-SHA256 vectors published with scrypt (RFC 7914, 11).
TEST(PasswordHash, DerivesThePublishedVectors) {
  struct Case {
    const char* password;
    const char* salt;
    std::uint32_t iterations;
    const char* hash;
  } cases[] = {
      {"passwd", "salt", 1, "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"},
      {"Password", "NaCl", 80000, "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"},
  };
  for (const Case& c : cases) {
    unsigned char out[kPasswordHashSize];
    ASSERT_TRUE(DerivePasswordHash(c.password, std::strlen(c.password),
                                   reinterpret_cast<const unsigned char*>(c.salt), std::strlen(c.salt),
                                   c.iterations, out));
    EXPECT_EQ(Hex(out, sizeof out), c.hash) << c.password;
  }
}

// The same line on every build: the native checker and the program under Windows agree.
TEST(PasswordHash, AFixedSaltGivesTheSameLineOnEveryBuild) {
  EXPECT_EQ(LineOf("表ソ能予", 1000),
            "pbkdf2-sha256$1000$000102030405060708090a0b0c0d0e0f$"
            "e68176fa4f8ab73e8539bf3a62fe77d21c8dd2a482ba06412fdc339b4cc992fd");
  EXPECT_EQ(LineOf("correct horse", kPasswordIterations),
            "pbkdf2-sha256$200000$000102030405060708090a0b0c0d0e0f$"
            "5201b39cf5575440e5063f6e00d88ad09423ed67a885b6161f1693c88b4fd429");
}

TEST(PasswordHash, ChecksTheTypedPasswordAgainstTheLine) {
  const std::string line = LineOf("表ソ能予", 1000);
  struct Case {
    const char* typed;
    PasswordVerdict verdict;
  } cases[] = {
      {"表ソ能予", PasswordVerdict::kRight},
      {"表ソ能", PasswordVerdict::kWrong},
      {"表ソ能予 ", PasswordVerdict::kWrong},
      {"", PasswordVerdict::kWrong},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckPassword(line.c_str(), c.typed, std::strlen(c.typed)), c.verdict) << c.typed;
  }
}

// Every byte of the hash counts: a line one byte away from the right one, wherever that
// byte is, takes the password the right line takes.
TEST(PasswordHash, AHashWrongInAnyOneByteRefusesThePassword) {
  const std::string right = LineOf("表ソ能予", 1000);
  const std::size_t hashStart = right.rfind('$') + 1;
  for (std::size_t byte : {0u, 15u, 31u}) {
    std::string line = right;
    char& digit = line[hashStart + 2 * byte];
    digit = digit == '0' ? '1' : '0';
    EXPECT_EQ(CheckPassword(line.c_str(), "表ソ能予", std::strlen("表ソ能予")), PasswordVerdict::kWrong)
        << "hash byte " << byte;
  }
}

TEST(PasswordHash, ANewLineHasAFreshSaltAndChecks) {
  char first[kPasswordLineSize];
  char second[kPasswordLineSize];
  ASSERT_TRUE(MakeNewPasswordLine("abc", 3, first));
  ASSERT_TRUE(MakeNewPasswordLine("abc", 3, second));
  EXPECT_NE(std::string(first), std::string(second));
  EXPECT_EQ(CheckPassword(first, "abc", 3), PasswordVerdict::kRight);
  EXPECT_EQ(CheckPassword(second, "abd", 3), PasswordVerdict::kWrong);
  PasswordLine parsed;
  ASSERT_TRUE(ParsePasswordLine(first, &parsed));
  EXPECT_EQ(parsed.iterations, kPasswordIterations);
  EXPECT_EQ(parsed.saltLength, kPasswordSaltSize);
}

// A line that cannot be read takes no password at all, the right one of a near line neither.
TEST(PasswordHash, OnlyAWellFormedLineIsRead) {
  const std::string hash = "e68176fa4f8ab73e8539bf3a62fe77d21c8dd2a482ba06412fdc339b4cc992fd";
  const std::string salt = "000102030405060708090a0b0c0d0e0f";
  struct Case {
    std::string line;
    bool read;
  } cases[] = {
      {"pbkdf2-sha256$1000$" + salt + "$" + hash, true},
      {"pbkdf2-sha256$1000$0001020304050607$" + hash, true},                // 8 bytes of salt
      {"pbkdf2-sha256$1000$" + std::string(128, 'a') + "$" + hash, true},   // 64, the most
      {"pbkdf2-sha256$1000$" + std::string(130, 'a') + "$" + hash, false},  // 65
      {"pbkdf2-sha256$1000$00010203040506$" + hash, false},                 // 7
      {"pbkdf2-sha256$1000$" + salt + "$" + hash.substr(2), false},         // 31 bytes of hash
      {"pbkdf2-sha256$1000$" + salt + "$" + hash + "00", false},            // 33
      {"pbkdf2-sha256$1000$" + salt + "$" + hash + " ", false},
      {"pbkdf2-sha256$1000$" + salt + "$" + hash + "$", false},
      {"pbkdf2-sha256$01000$" + salt + "$" + hash, false},
      {"pbkdf2-sha256$0$" + salt + "$" + hash, false},
      {"pbkdf2-sha256$10000001$" + salt + "$" + hash, false},               // beyond the most
      {"pbkdf2-sha256$99999999999$" + salt + "$" + hash, false},
      {"pbkdf2-sha1$1000$" + salt + "$" + hash, false},
      {"PBKDF2-SHA256$1000$" + salt + "$" + hash, false},
      {"pbkdf2-sha256$1000$" + salt + "0$" + hash, false},                  // odd digits
      {"pbkdf2-sha256$1000$" + salt + "$" + "E68176fa4f8ab73e8539bf3a62fe77d21c8dd2a482ba06412fdc339b4cc992fd", false},
      {"pbkdf2-sha256$1000$$" + hash, false},
      {"秘密", false},
      {"", false},
  };
  for (const Case& c : cases) {
    PasswordLine line;
    EXPECT_EQ(ParsePasswordLine(c.line.c_str(), &line), c.read) << c.line;
    if (!c.read) {
      EXPECT_EQ(CheckPassword(c.line.c_str(), "表ソ能予", 8), PasswordVerdict::kUnusableLine) << c.line;
    }
  }
}

TEST(PasswordHash, WipeLeavesZeros) {
  char buffer[] = {'s', 'e', 'c', 'r', 'e', 't'};  // no terminator that is zero already
  WipeBytes(buffer, sizeof buffer);
  for (char c : buffer) EXPECT_EQ(c, '\0');
}

// vtlcheck --password: the UTF-8 the console gives becomes the code page 932 bytes that the
// program's password box hands to the check.
TEST(PasswordOption, WritesTheKeyLineOfAPasswordTypedTwice) {
  const char* const utf8 = u8"表ソ能予";  // from a UTF-8 console, whatever the source's charset
  std::string why;
  const std::string line = PasswordKeyLine(utf8, utf8, &why);
  ASSERT_EQ(line.compare(0, 6, std::string(":") + kKeyPassword + ":"), 0) << why;
  EXPECT_EQ(CheckPassword(line.c_str() + 6, "表ソ能予", std::strlen("表ソ能予")), PasswordVerdict::kRight);
  struct Case {
    std::string first;
    std::string second;
  } refused[] = {
      {"abc", "abd"},
      {"", ""},
      {u8"😀", u8"😀"},           // no such character in code page 932
      {std::string(128, 'a'), std::string(128, 'a')},  // more than the box takes
  };
  for (const Case& c : refused) {
    why.clear();
    EXPECT_EQ(PasswordKeyLine(c.first, c.second, &why), "") << c.first;
    EXPECT_FALSE(why.empty()) << c.first;
  }
}

TEST(GuardedEntries, TheEntriesThatEndLengthenOrChangeTheSessionAsk) {
  const CommandContext plain{false, false, false};
  struct Case {
    std::uint32_t command;
    CommandContext context;
    bool asks;
  } cases[] = {
      {IDM_EXIT, plain, true},
      {kCommandCloseBox, plain, true},
      {kCommandCloseBox, {true, false, false}, false},  // with the pane open it closes the pane
      {IDM_LIMIT_ITEM, plain, true},
      {IDM_EDITOR, plain, true},
      {IDM_EDITOR, {true, false, false}, false},        // closing the pane
      {IDM_APPLY, plain, true},
      {IDM_OPEN, plain, true},
      {IDM_SAVE_AS, plain, true},
      {IDM_SAVE, plain, true},
      {IDM_CLOSE_WITH, plain, true},
      {IDM_TEST_START, plain, true},
      {IDM_TEST_QUIT, plain, true},
      {IDM_AVOID, plain, true},
      {IDM_MINIMIZE, plain, true},
      {IDM_MINIMIZE, {false, true, false}, false},      // restoring
      {kCommandSystemMinimize, plain, true},
      {IDM_PASSWORD, plain, true},
      {IDM_REPORT_ITEM, plain, false},
      {IDM_MONITOR_ITEM, plain, false},
      {IDM_USAGE, plain, false},
      {IDM_VERSION, plain, false},
      {IDM_VERSION, {false, false, true}, true},        // Shift restarts the count
      {0, plain, false},                                // the menu closed without a choice
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandAsksPassword(c.command, c.context), c.asks)
        << c.command << " pane " << c.context.editorOpen << " minimised " << c.context.minimised << " shift "
        << c.context.shiftHeld;
  }
}

TEST(GuardedEntries, ThreeWrongPasswordsRefuseThirtySeconds) {
  SupervisionRun run{};
  NotePasswordResult(&run, false, 1000);
  NotePasswordResult(&run, false, 2000);
  EXPECT_EQ(PasswordRefusalLeft(run, 2000), 0u);
  NotePasswordResult(&run, false, 3000);
  EXPECT_EQ(PasswordRefusalLeft(run, 3000), 30000u);
  EXPECT_EQ(PasswordRefusalLeft(run, 32999), 1u);
  EXPECT_EQ(PasswordRefusalLeft(run, 33000), 0u);
  // After the refusal three more wrong ones are needed again; a right one clears the count.
  NotePasswordResult(&run, false, 34000);
  NotePasswordResult(&run, true, 35000);
  NotePasswordResult(&run, false, 36000);
  NotePasswordResult(&run, false, 37000);
  EXPECT_EQ(PasswordRefusalLeft(run, 37000), 0u);
}

TEST(SupervisionKeys, ReadWithTheOtherKeysAndResetByEachRead) {
  struct Case {
    const char* lines;
    const char* password;
    std::int32_t resumeMode;
    std::uint32_t resumeGap;
  } cases[] = {
      {":暗証: pbkdf2-sha256$1$ab$cd \r\n", "pbkdf2-sha256$1$ab$cd", kResumeNone, 0},
      {":暗証:x\r\n:暗証:\r\n", "", kResumeNone, 0},
      {":継続:日\r\n", "", kResumeDaily, 0},
      {":継続: 日曜\r\n", "", kResumeDaily, 0},
      {":継続:8:00:00\r\n", "", kResumeGap, 28800},
      {":継続:90\r\n:継続:0\r\n", "", kResumeNone, 0},
      {":継続:\r\n", "", kResumeNone, 0},
      {":時限:1:00\r\n", "", kResumeNone, 0},
  };
  for (const Case& c : cases) {
    Settings settings{};
    std::strcpy(settings.supervision.password, "stale");
    settings.supervision.resumeMode = kResumeDaily;
    const std::string text = std::string("Vantorel\r\n") + c.lines;
    char lineBuffer[kPathSize];
    ReadScriptSettings(text.c_str(), &settings, lineBuffer);
    EXPECT_STREQ(settings.supervision.password, c.password) << c.lines;
    EXPECT_EQ(settings.supervision.resumeMode, c.resumeMode) << c.lines;
    EXPECT_EQ(settings.supervision.resumeGap, c.resumeGap) << c.lines;
    EXPECT_EQ(PasswordHeld(settings), c.password[0] != '\0') << c.lines;
  }
}

}  // namespace
