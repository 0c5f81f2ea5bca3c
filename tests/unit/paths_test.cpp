#include "script/paths.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace {

std::string View(const char* start, std::size_t length) {
  return start != nullptr ? std::string(start, length) : std::string("<none>");
}

TEST(SplitCommandLine, ProgramPathAndArgument) {
  struct Case {
    const char* commandLine;
    const char* program;
    const char* argument;
  } cases[] = {
      {"\"C:\\My Tools\\timer.exe\" work", "C:\\My Tools\\timer.exe", "work"},
      {"C:\\Tools\\timer.exe sub\\work.vtl", "C:\\Tools\\timer.exe", "sub\\work.vtl"},
      {"\"C:\\Tools\\timer.exe\"", "C:\\Tools\\timer.exe", "<none>"},
      {"\"C:\\Tools\\timer.exe", "C:\\Tools\\timer.exe", "<none>"},  // no closing quote
      {"C:\\Tools\\timer.exe   ", "C:\\Tools\\timer.exe", "<none>"},
      {"\"C:\\Tools\\timer.exe\" \"\" ", "C:\\Tools\\timer.exe", "<none>"},
      {"\"C:\\Tools\\timer.exe\"  D:\\My Scripts\\night", "C:\\Tools\\timer.exe", "D:\\My Scripts\\night"},
      // The quote that closes a quoted argument is not part of the path.
      {"\"C:\\Tools\\timer.exe\" \"D:\\My Scripts\\night\"", "C:\\Tools\\timer.exe", "D:\\My Scripts\\night"},
      // Blanks after the argument (a batch file's line, a task's arguments) name no file.
      {"C:\\Tools\\timer.exe work  ", "C:\\Tools\\timer.exe", "work"},
      {"\"C:\\Tools\\timer.exe\" \"D:\\My Scripts\\night\" ", "C:\\Tools\\timer.exe", "D:\\My Scripts\\night"},
      {"\"C:\\Tools\\timer.exe\" \"D:\\予定表\"\t", "C:\\Tools\\timer.exe", "D:\\予定表"},
      {"timer.exe\twork", "timer.exe", "\twork"},  // a tab ends the program path but is no separator
      {"", "", "<none>"},
  };
  for (const Case& c : cases) {
    CommandLineParts parts = SplitCommandLine(c.commandLine, "C:\\Tools\\timer.exe");
    EXPECT_EQ(View(parts.program, parts.programLength), c.program) << c.commandLine;
    EXPECT_EQ(View(parts.argument, parts.argumentLength), c.argument) << c.commandLine;
  }
}

TEST(IsAbsolutePath, DrivePathsAndNetworkPaths) {
  struct Case {
    const char* path;
    bool absolute;
  } cases[] = {
      {"C:\\x", true}, {"d:\\", true},   {"\\\\server\\share", true}, {"C:x", false},
      {"C:", false},   {"\\x", false},   {"x", false},                {"", false},
      {"sub\\a", false},
      // The system takes a slash for a backslash.
      {"C:/x", true},  {"//server/share", true}, {"/\\server", true}, {"/x", false}, {"sub/a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << c.path;
}

constexpr char kProgram[] = "C:\\Tools\\timer.exe";

TEST(ResolveScriptPath, FromTheCommandLineAndTheProgramFile) {
  struct Case {
    const char* commandLine;
    const char* program;  // the program file's own path
    const char* path;
    const char* caption;
  } cases[] = {
      {"\"C:\\Tools\\timer.exe\"", kProgram, "C:\\Tools\\timer.VTL", "timer.VTL"},
      {"C:\\Tools\\timer.exe", kProgram, "C:\\Tools\\timer.VTL", "timer.VTL"},
      {"\"C:\\Tools\\timer.exe\" work", kProgram, "C:\\Tools\\work.VTL", "work.VTL"},
      {"C:\\Tools\\timer.exe sub\\work.vtl", kProgram, "C:\\Tools\\sub\\work.vtl", "sub\\work.vtl"},
      {"\"C:\\Tools\\timer.exe\" D:\\My Scripts\\night", kProgram, "D:\\My Scripts\\night.VTL", "night.VTL"},
      {"\"C:\\Tools\\timer.exe\" \\\\server\\share\\plan", kProgram, "\\\\server\\share\\plan.VTL", "plan.VTL"},
      {"\"C:\\Tools\\timer.exe\" notes.txt", kProgram, "C:\\Tools\\notes.txt.VTL", "notes.txt.VTL"},
      {"\"C:\\Tools\\timer.exe\" \"D:\\My Scripts\\night.Vtl\"", kProgram, "D:\\My Scripts\\night.Vtl", "night.Vtl"},
      {"C:\\Tools\\timer.exe \"sub dir\\a\"", kProgram, "C:\\Tools\\sub dir\\a.VTL", "sub dir\\a.VTL"},
      {"\"C:\\Tools\\timer.exe\" my work", kProgram, "C:\\Tools\\my work.VTL", "my work.VTL"},
      {"\"C:\\Tools\\timer.exe\" VTL", kProgram, "C:\\Tools\\VTL.VTL", "VTL.VTL"},  // too short to end with it
      {"\"C:\\Tools\\timer.exe\" x.VTLs", kProgram, "C:\\Tools\\x.VTLs.VTL", "x.VTLs.VTL"},
      // Typed at a prompt without folder or extension: the program file still names itself.
      {"timer", kProgram, "C:\\Tools\\timer.VTL", "timer.VTL"},
      {"timer work", kProgram, "C:\\Tools\\work.VTL", "work.VTL"},
      {"timer.exe work", "timer.exe", "work.VTL", "work.VTL"},  // a program path without folder
      // Japanese names; the second byte of 表 予 能 ソ 十 申 構 is 0x5C.
      {"\"C:\\表\\timer.exe\" a", "C:\\表\\timer.exe", "C:\\表\\a.VTL", "a.VTL"},
      {"予定表", "C:\\予定表\\予定表.exe", "C:\\予定表\\予定表.VTL", "予定表.VTL"},
      {"x 申請\\構成", "C:\\能\\x.exe", "C:\\能\\申請\\構成.VTL", "申請\\構成.VTL"},
      {"x ソ", "C:\\十\\x.exe", "C:\\十\\ソ.VTL", "ソ.VTL"},
      {"x D:\\十\\表.vtl", kProgram, "D:\\十\\表.vtl", "表.vtl"},
      {"x \\\\能\\申\\構", kProgram, "\\\\能\\申\\構.VTL", "構.VTL"},
      // Started by its path with spaces unquoted (a Run entry, a scheduled task): the system
      // ran the first words that name the program file, so the argument follows them.
      {"C:\\My Tools\\timer.exe", "C:\\My Tools\\timer.exe", "C:\\My Tools\\timer.VTL", "timer.VTL"},
      {"C:\\My Tools\\timer.exe work", "C:\\My Tools\\timer.exe", "C:\\My Tools\\work.VTL", "work.VTL"},
      {"c:\\my tools\\TIMER D:\\a b", "C:\\My Tools\\timer.exe", "D:\\a b.VTL", "a b.VTL"},
      {"My  Tools\\timer.exe  work", "C:\\x\\My  Tools\\timer.exe", "C:\\x\\My  Tools\\work.VTL", "work.VTL"},
      {"C:\\予定 表\\能 ソ.exe 十 表", "C:\\予定 表\\能 ソ.exe", "C:\\予定 表\\十 表.VTL", "十 表.VTL"},
      {"C:\\予定 表\\能 ソ", "C:\\予定 表\\能 ソ.exe", "C:\\予定 表\\能 ソ.VTL", "能 ソ.VTL"},
      // Slashes, as a prompt that writes paths so passes them, name the same files.
      {"x C:/Scripts/night", kProgram, "C:\\Scripts\\night.VTL", "night.VTL"},
      {"x //server/share/plan", kProgram, "\\\\server\\share\\plan.VTL", "plan.VTL"},
      {"x sub/work.vtl", kProgram, "C:\\Tools\\sub\\work.vtl", "sub\\work.vtl"},
      {"x D:/予定表/ソ", kProgram, "D:\\予定表\\ソ.VTL", "ソ.VTL"},
      // Words that name no program file of this name stay the argument.
      {"C:\\My Tools\\other.exe", "C:\\My Tools\\timer.exe", "C:\\My Tools\\Tools\\other.exe.VTL",
       "Tools\\other.exe.VTL"},
  };
  for (const Case& c : cases) {
    ResolvedScript out;
    ASSERT_TRUE(ResolveScriptPath(nullptr, c.commandLine, c.program, &out)) << c.commandLine;
    EXPECT_STREQ(out.path, c.path) << c.commandLine;
    EXPECT_STREQ(out.caption, c.caption) << c.commandLine;
  }
}

TEST(ResolveScriptPath, GivenPathsIgnoreTheArgument) {
  const char commandLine[] = "\"C:\\Tools\\timer.exe\" other";
  struct Case {
    const char* given;
    const char* path;
    const char* caption;
  } cases[] = {
      {"D:\\Scripts\\night.VTL", "D:\\Scripts\\night.VTL", "night.VTL"},
      {"D:\\Scripts\\night.vtl", "D:\\Scripts\\night.vtl", "night.vtl"},
      {"D:\\Scripts\\notes.txt", "D:\\Scripts\\notes.txt.VTL", "notes.txt.VTL"},
      {"\\\\server\\share\\plan", "\\\\server\\share\\plan.VTL", "plan.VTL"},
      {"sub\\work", "C:\\Tools\\sub\\work.VTL", "sub\\work.VTL"},
      {"D:\\Scripts\\", "D:\\Scripts\\.VTL", ".VTL"},
      {"D:\\予定表\\予定表予定表.VTL", "D:\\予定表\\予定表予定表.VTL", "予定表予定表.VTL"},
      {"D:\\予定表.d\\表", "D:\\予定表.d\\表.VTL", "表.VTL"},
      // A dot after a lead byte is that character's second byte, not an extension.
      {"D:\\a\x81.VTL", "D:\\a\x81.VTL.VTL", "a\x81.VTL.VTL"},
  };
  for (const Case& c : cases) {
    ResolvedScript out;
    ASSERT_TRUE(ResolveScriptPath(c.given, commandLine, kProgram, &out)) << c.given;
    EXPECT_STREQ(out.path, c.path) << c.given;
    EXPECT_STREQ(out.caption, c.caption) << c.given;
  }
}

// Fills the record with a pattern so that a write past the path shows in the bytes after it.
struct GuardedResolve {
  ResolvedScript out;
  bool ok;
  bool guardIntact;
};

GuardedResolve ResolveGuarded(const char* given, const char* commandLine, const char* program) {
  GuardedResolve r;
  std::memset(&r.out, 0xCC, sizeof r.out);
  r.ok = ResolveScriptPath(given, commandLine, program, &r.out);
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&r.out);
  r.guardIntact = true;
  for (std::size_t i = sizeof r.out.path; i < offsetof(ResolvedScript, caption); ++i) {
    if (bytes[i] != 0xCC) r.guardIntact = false;
  }
  return r;
}

TEST(ResolveScriptPath, PathsThatDoNotFitIn259BytesAreRefused) {
  const std::string folder = "D:\\" + std::string(240, 'f') + "\\";  // 244 bytes
  const std::string longProgram = folder + "timer.exe";
  struct Case {
    std::string given;
    std::string program;
    bool fits;
  } cases[] = {
      {folder + std::string(11, 'n'), "C:\\timer.exe", true},             // 255 + ".VTL" = 259
      {folder + std::string(12, 'n'), "C:\\timer.exe", false},            // 256 + ".VTL"
      {folder + std::string(11, 'n') + ".VTL", "C:\\timer.exe", true},    // 259 as it is
      {folder + std::string(12, 'n') + ".VTL", "C:\\timer.exe", false},   // 260
      {std::string(300, 'r'), "C:\\timer.exe", false},                    // relative, too long
      {"work", longProgram, true},                                       // 244 + 8
      {"subfolder\\work", longProgram, false},                           // folder + relative overflow
  };
  for (const Case& c : cases) {
    GuardedResolve r = ResolveGuarded(c.given.c_str(), "timer", c.program.c_str());
    EXPECT_EQ(r.ok, c.fits) << c.given.size();
    EXPECT_TRUE(r.guardIntact) << c.given.size();
    if (r.ok) {
      EXPECT_LE(std::strlen(r.out.path), 259u);
    }
  }
  // The default script and the argument go the same way.
  GuardedResolve fromArgument = ResolveGuarded(nullptr, ("timer " + std::string(20, 'a')).c_str(), longProgram.c_str());
  EXPECT_FALSE(fromArgument.ok);
  EXPECT_TRUE(fromArgument.guardIntact);
  const std::string overlong = "C:\\" + std::string(300, 'p') + ".exe";
  GuardedResolve overlongProgram = ResolveGuarded(nullptr, "timer", overlong.c_str());
  EXPECT_FALSE(overlongProgram.ok);
  EXPECT_TRUE(overlongProgram.guardIntact);
}

TEST(ProgramPathWithExtension, ReplacesTheExtensionOfTheProgramFile) {
  struct Case {
    const char* program;
    const char* extension;
    const char* expected;  // null: refused
  } cases[] = {
      {"C:\\Tools\\timer.exe", "HLP", "C:\\Tools\\timer.HLP"},
      {"C:\\Tools\\timer.EXE", "VTL", "C:\\Tools\\timer.VTL"},
      {"C:\\Tools\\timer.exe", "html", "C:\\Tools\\timer.html"},  // one letter longer
      {"C:\\予定表\\予定表.exe", "VTL", "C:\\予定表\\予定表.VTL"},
      {"C:\\申.構\\能", "HLP", "C:\\申.構\\能.HLP"},  // the folder's dot is no extension
      {"C:\\十\\ソ.表", "HLP", "C:\\十\\ソ.HLP"},
      {"timer", "VTL", "timer.VTL"},
      {"C:\\Tools\\", "HLP", nullptr},
      {"", "HLP", nullptr},
  };
  for (const Case& c : cases) {
    char out[260];
    const bool made = ProgramPathWithExtension(c.program, c.extension, out, sizeof out);
    EXPECT_EQ(made, c.expected != nullptr) << c.program;
    if (made && c.expected != nullptr) {
      EXPECT_STREQ(out, c.expected) << c.program;
    }
  }

  char small[19];  // "C:\Tools\timer.HLP" needs 19 with its NUL
  std::memset(small, 'z', sizeof small);
  ASSERT_TRUE(ProgramPathWithExtension(kProgram, "HLP", small, sizeof small));
  EXPECT_STREQ(small, "C:\\Tools\\timer.HLP");
  char tiny[18];
  EXPECT_FALSE(ProgramPathWithExtension(kProgram, "HLP", tiny, sizeof tiny));
  EXPECT_FALSE(ProgramPathWithExtension(kProgram, "html", small, sizeof small));
}

TEST(UnsavedTextPath, MarksTheNameBeforeTheExtensionAndNumbersTheLaterOnes) {
  struct Case {
    const char* script;
    unsigned number;
    std::size_t capacity;
    const char* expected;  // null: refused
  };
  const Case cases[] = {
      {"C:\\Work\\session.VTL", 1, 260, "C:\\Work\\session.unsaved.VTL"},
      {"C:\\Work\\session.VTL", 2, 260, "C:\\Work\\session.unsaved-2.VTL"},
      {"C:\\Work\\session.VTL", 137, 260, "C:\\Work\\session.unsaved-137.VTL"},
      {"C:\\a.VTL", 4294967295u, 260, "C:\\a.unsaved-4294967295.VTL"},  // the largest number
      {"C:\\作業\\表.vtl", 1, 260, "C:\\作業\\表.unsaved.vtl"},
      {"C:\\予定表\\予定表.VTL", 3, 260, "C:\\予定表\\予定表.unsaved-3.VTL"},
      {"C:\\申.構\\能ソ.VTL", 1, 260, "C:\\申.構\\能ソ.unsaved.VTL"},
      {"\\\\server\\share\\a b.VTL", 1, 260, "\\\\server\\share\\a b.unsaved.VTL"},
      {"C:\\a.VTL", 1, 17, "C:\\a.unsaved.VTL"},  // exactly fits with its NUL
      {"C:\\a.VTL", 1, 16, nullptr},
      {"C:\\a.VTL", 2, 19, "C:\\a.unsaved-2.VTL"},
      {"C:\\a.VTL", 2, 18, nullptr},
      {"VTL", 1, 260, nullptr},
      {"C:\\十.d\\表", 1, 260, nullptr},  // no extension of its own
  };
  for (const Case& c : cases) {
    char out[260];
    bool made = UnsavedTextPath(c.script, c.number, out, c.capacity);
    EXPECT_EQ(made, c.expected != nullptr) << c.script << " " << c.number;
    if (made && c.expected != nullptr) {
      EXPECT_STREQ(out, c.expected) << c.script;
    }
  }
}

TEST(UnsavedTextNumber, ReadsTheNumberBackFromAFileName) {
  struct Case {
    const char* name;
    const char* script;
    unsigned number;
  } cases[] = {
      {"予定表.unsaved.VTL", "予定表.VTL", 1},
      {"予定表.UNSAVED-2.vtl", "予定表.VTL", 2},  // the file system ignores the letter case
      {"予定表.unsaved-12.VTL", "予定表.VTL", 12},
      {"予定表.unsaved-1.VTL", "予定表.VTL", 0},  // the first has no number
      {"予定表.unsaved-02.VTL", "予定表.VTL", 0},
      {"予定表.unsaved-.VTL", "予定表.VTL", 0},
      {"予定表.unsaved-2x.VTL", "予定表.VTL", 0},
      {"予定表.unsaved-9999999999.VTL", "予定表.VTL", 0},
      {"予定表.VTL", "予定表.VTL", 0},
      {"予定表予定表.unsaved.VTL", "予定表.VTL", 0},
      {"予定\x95\x7C.unsaved.VTL", "予定表.VTL", 0},  // a second byte is never a letter: 95 7C is not 表
      {"session.unsaved.VTL", "SESSION.vtl", 1},
      {"session.unsaved.txt", "session.VTL", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(UnsavedTextNumber(c.name, c.script), c.number) << c.name;
}

TEST(FileNamePart, FindsTheNameAfterTheLastRealBackslash) {
  struct Case {
    const char* path;
    std::size_t offset;
  } cases[] = {
      {"C:\\Tools\\timer.exe", 9},
      {"timer.exe", 0},
      {"C:\\Tools\\", 9},       // ends in a backslash: the empty name at the NUL
      {"\\\\server\\share\\plan", 15},
      {"C:\\表\\a", 6},          // 95 5C then the real backslash
      {"C:\\Data\\予表", 8},     // the trail byte 5C of the name is no separator
      {"C:\\表示", 3},
      {"C:\\a\x95", 3},          // a lead byte at the end does not swallow the NUL
      {"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileNamePart(c.path) - c.path, static_cast<std::ptrdiff_t>(c.offset)) << c.path;
  }
}

// Every character whose second byte is 0x5C, at every place of a path: in a folder, in the
// name, beside the extension's dot and in the extension.
TEST(FileNamePart, CharactersEndingIn5CAtEveryPosition) {
  const char* const characters[] = {"予", "表", "能", "ソ", "十", "申", "構"};
  struct Case {
    const char* path;  // '@' stands for the character
    const char* name;
    const char* extension;
  } cases[] = {
      {"C:\\@\\a.VTL", "a.VTL", ".VTL"},   {"C:\\a\\@.VTL", "@.VTL", ".VTL"},
      {"C:\\a\\b@", "b@", ""},             {"C:\\@@\\@.@", "@.@", ".@"},
      {"@\\@", "@", ""},                    {"\\\\@\\@\\@@.@@", "@@.@@", ".@@"},
      {"C:\\@.d\\@", "@", ""},             {"@", "@", ""},
      {"C:\\@\\", "", ""},                 {"C:\\@.x\\@.y.@", "@.y.@", ".@"},
  };
  auto with = [](std::string text, const std::string& character) {
    for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, character);
    return text;
  };
  for (const char* character : characters) {
    for (const Case& c : cases) {
      const std::string path = with(c.path, character);
      EXPECT_EQ(std::string(FileNamePart(path.c_str())), with(c.name, character)) << path;
      EXPECT_EQ(std::string(ExtensionPart(path.c_str())), with(c.extension, character)) << path;
    }
  }
}

TEST(FileNamePart, DoubleByteLiteralIsShiftJis) {
  const unsigned char expected[] = {0x95, 0x5C, 0};
  EXPECT_STREQ("表", reinterpret_cast<const char*>(expected));
}

TEST(CopyString, ReturnsThePositionOfTheCopiedNul) {
  char buffer[16];
  std::memset(buffer, 'x', sizeof buffer);
  char* end = CopyString(buffer, "abc");
  EXPECT_EQ(end, buffer + 3);
  EXPECT_EQ(*end, '\0');
  EXPECT_EQ(buffer[4], 'x');  // nothing beyond the NUL
  end = CopyString(end, "de");
  EXPECT_STREQ(buffer, "abcde");
  EXPECT_EQ(CopyString(buffer, ""), buffer);
}

TEST(CopyBounded, CutsWithoutSplittingADoubleByteCharacter) {
  struct Case {
    const char* source;
    std::size_t capacity;
    const char* copied;
  } cases[] = {
      {"ab表", 5, "ab表"}, {"ab表", 4, "ab"}, {"ab表", 3, "ab"}, {"ab表c", 5, "ab表"},
      {"abc", 1, ""},      {"a\x95", 8, "a\x95"},  // a lone lead byte at the end is one byte
  };
  for (const Case& c : cases) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    std::size_t n = CopyBounded(buffer, c.capacity, c.source);
    EXPECT_STREQ(buffer, c.copied) << c.capacity;
    EXPECT_EQ(n, std::strlen(c.copied));
    EXPECT_EQ(buffer[c.capacity], 'x') << "wrote past the capacity";
  }
  char untouched = 'x';
  EXPECT_EQ(CopyBounded(&untouched, 0, "abc"), 0u);
  EXPECT_EQ(untouched, 'x');
}

// Capacities count the NUL. "…" is two bytes, as are 表 and 予 (second byte 0x5C).
TEST(CopyPathShortened, KeepsTheStartAndTheNameAndNeverSplitsACharacter) {
  const std::string longName = "C:\\d\\" + std::string(20, 'n') + ".VTL";
  struct Case {
    const char* name;
    std::string path;
    std::size_t capacity;
    std::string shown;
  } cases[] = {
      {"fits", "C:\\a\\b.VTL", 11, "C:\\a\\b.VTL"},
      {"folders give way", "C:\\表表表\\予定.VTL", 16, "C:\\…\\予定.VTL"},
      {"a whole character before the mark", "C:\\表表表\\予定.VTL", 17, "C:\\表…\\予定.VTL"},
      {"a name starting with 表 keeps it", "C:\\dir\\表.VTL", 12, "C:…\\表.VTL"},
      {"a folder ending in 表 is no name", "C:\\dir表\\x.VTL", 12, "C:\\…\\x.VTL"},
      {"a name too long is cut after the start", longName, 16, "C:\\d\\nnnnnnnn…"},
      {"no room for the mark", "C:\\abc", 2, "C"},
  };
  for (const Case& c : cases) {
    char buffer[64];
    std::memset(buffer, 'x', sizeof buffer);
    CopyPathShortened(buffer, c.capacity, c.path.c_str());
    EXPECT_EQ(std::string(buffer), c.shown) << c.name;
    EXPECT_LT(std::strlen(buffer), c.capacity) << c.name;
    EXPECT_EQ(buffer[c.capacity], 'x') << c.name << ": wrote past the capacity";
    // Shortened where it stands, as a failed launch's file field is in the message buffer.
    char inPlace[64];
    std::memcpy(inPlace, c.path.c_str(), c.path.size() + 1);
    CopyPathShortened(inPlace, c.capacity, inPlace);
    EXPECT_EQ(std::string(inPlace), c.shown) << c.name << ", in place";
  }
}

}  // namespace
