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
      {"timer.exe\twork", "timer.exe", "\twork"},  // a tab ends the program path but is no separator
      {"", "", "<none>"},
  };
  for (const Case& c : cases) {
    CommandLineParts parts = SplitCommandLine(c.commandLine);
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
  };
  for (const Case& c : cases) EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << c.path;
}

TEST(ResolveScriptPath, FromTheCommandLine) {
  struct Case {
    const char* commandLine;
    const char* path;
    const char* caption;
  } cases[] = {
      {"\"C:\\Tools\\timer.exe\"", "C:\\Tools\\timer.VTL", "timer.VTL"},
      {"C:\\Tools\\timer.exe", "C:\\Tools\\timer.VTL", "timer.VTL"},
      {"\"C:\\Tools\\timer.exe\" work", "C:\\Tools\\work.VTL", "work.VTL"},
      {"C:\\Tools\\timer.exe sub\\work.vtl", "C:\\Tools\\sub\\work.vtl", "sub\\work.vtl"},
      {"\"C:\\Tools\\timer.exe\" D:\\My Scripts\\night", "D:\\My Scripts\\night.VTL", "night.VTL"},
      {"\"C:\\Tools\\timer.exe\" \\\\server\\share\\plan", "\\\\server\\share\\plan.VTL", "plan.VTL"},
      {"\"C:\\Tools\\timer.exe\" notes.txt", "C:\\Tools\\notes.txt.VTL", "notes.txt.VTL"},
      {"\"C:\\Tools\\timer.exe\" \"D:\\My Scripts\\night.Vtl\"", "D:\\My Scripts\\night.Vtl", "night.Vtl"},
      {"C:\\Tools\\timer.exe \"sub dir\\a\"", "C:\\Tools\\sub dir\\a.VTL", "sub dir\\a.VTL"},
      {"\"C:\\Tools\\timer.exe\" my work", "C:\\Tools\\my work.VTL", "my work.VTL"},
      {"timer.exe work", "work.VTL", "work.VTL"},  // a program path without folder
      {"\"C:\\表\\timer.exe\" a", "C:\\表\\a.VTL", "a.VTL"},
      {"\"C:\\Tools\\timer.exe\" VTL", "C:\\Tools\\VTL.VTL", "VTL.VTL"},  // too short to end with it
      {"\"C:\\Tools\\timer.exe\" x.VTLs", "C:\\Tools\\x.VTLs.VTL", "x.VTLs.VTL"},
  };
  for (const Case& c : cases) {
    ResolvedScript out;
    ASSERT_TRUE(ResolveScriptPath(nullptr, c.commandLine, &out)) << c.commandLine;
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
  };
  for (const Case& c : cases) {
    ResolvedScript out;
    ASSERT_TRUE(ResolveScriptPath(c.given, commandLine, &out)) << c.given;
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

GuardedResolve ResolveGuarded(const char* given, const char* commandLine) {
  GuardedResolve r;
  std::memset(&r.out, 0xCC, sizeof r.out);
  r.ok = ResolveScriptPath(given, commandLine, &r.out);
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&r.out);
  r.guardIntact = true;
  for (std::size_t i = sizeof r.out.path; i < offsetof(ResolvedScript, caption); ++i) {
    if (bytes[i] != 0xCC) r.guardIntact = false;
  }
  return r;
}

TEST(ResolveScriptPath, PathsThatDoNotFitIn259BytesAreRefused) {
  const std::string folder = "D:\\" + std::string(240, 'f') + "\\";  // 244 bytes
  struct Case {
    std::string given;
    std::string commandLine;
    bool fits;
  } cases[] = {
      {folder + std::string(11, 'n'), "C:\\timer.exe", true},             // 255 + ".VTL" = 259
      {folder + std::string(12, 'n'), "C:\\timer.exe", false},            // 256 + ".VTL"
      {folder + std::string(11, 'n') + ".VTL", "C:\\timer.exe", true},    // 259 as it is
      {folder + std::string(12, 'n') + ".VTL", "C:\\timer.exe", false},   // 260
      {std::string(300, 'r'), "C:\\timer.exe", false},                    // relative, too long
      {"work", "\"" + folder + "timer.exe\"", true},                      // 244 + 8
      {"subfolder\\work", "\"" + folder + "timer.exe\"", false},          // folder + relative overflow
  };
  for (const Case& c : cases) {
    GuardedResolve r = ResolveGuarded(c.given.c_str(), c.commandLine.c_str());
    EXPECT_EQ(r.ok, c.fits) << c.given.size();
    EXPECT_TRUE(r.guardIntact) << c.given.size();
    if (r.ok) {
      EXPECT_LE(std::strlen(r.out.path), 259u);
    }
  }
  // The default script and the argument go the same way.
  GuardedResolve fromArgument =
      ResolveGuarded(nullptr, ("\"" + folder + "timer.exe\" " + std::string(20, 'a')).c_str());
  EXPECT_FALSE(fromArgument.ok);
  EXPECT_TRUE(fromArgument.guardIntact);
  GuardedResolve longProgram = ResolveGuarded(nullptr, ("\"C:\\" + std::string(300, 'p') + ".exe\"").c_str());
  EXPECT_FALSE(longProgram.ok);
  EXPECT_TRUE(longProgram.guardIntact);
}

TEST(ProgramPathWithExtension, ReplacesTheLastThreeCharacters) {
  char out[260];
  ASSERT_TRUE(ProgramPathWithExtension("\"C:\\Tools\\timer.exe\" x", "HLP", out, sizeof out));
  EXPECT_STREQ(out, "C:\\Tools\\timer.HLP");
  ASSERT_TRUE(ProgramPathWithExtension("C:\\Tools\\timer.EXE", "HLP", out, sizeof out));
  EXPECT_STREQ(out, "C:\\Tools\\timer.HLP");

  char small[19];  // "C:\Tools\timer.HLP" needs 19 with its NUL
  std::memset(small, 'z', sizeof small);
  ASSERT_TRUE(ProgramPathWithExtension("C:\\Tools\\timer.exe", "HLP", small, sizeof small));
  EXPECT_STREQ(small, "C:\\Tools\\timer.HLP");
  char tiny[18];
  EXPECT_FALSE(ProgramPathWithExtension("C:\\Tools\\timer.exe", "HLP", tiny, sizeof tiny));
  EXPECT_FALSE(ProgramPathWithExtension("\"ab\"", "HLP", out, sizeof out));

  // The HTML guide's extension is one letter longer than the program's.
  ASSERT_TRUE(ProgramPathWithExtension("\"C:\\Tools\\timer.exe\"", "html", out, sizeof out));
  EXPECT_STREQ(out, "C:\\Tools\\timer.html");
  char exact[20];  // "C:\Tools\timer.html" needs 20 with its NUL
  EXPECT_TRUE(ProgramPathWithExtension("C:\\Tools\\timer.exe", "html", exact, sizeof exact));
  EXPECT_FALSE(ProgramPathWithExtension("C:\\Tools\\timer.exe", "html", small, sizeof small));
}

TEST(UnsavedTextPath, MarksTheNameBeforeTheExtension) {
  struct Case {
    const char* script;
    std::size_t capacity;
    const char* expected;  // null: refused
  };
  const Case cases[] = {
      {"C:\\Work\\session.VTL", 260, "C:\\Work\\session.unsaved.VTL"},
      {"C:\\作業\\表.vtl", 260, "C:\\作業\\表.unsaved.vtl"},
      {"\\\\server\\share\\a b.VTL", 260, "\\\\server\\share\\a b.unsaved.VTL"},
      {"C:\\a.VTL", 17, "C:\\a.unsaved.VTL"},  // exactly fits with its NUL
      {"C:\\a.VTL", 16, nullptr},
      {"VTL", 260, nullptr},
  };
  for (const Case& c : cases) {
    char out[260];
    bool made = UnsavedTextPath(c.script, out, c.capacity);
    EXPECT_EQ(made, c.expected != nullptr) << c.script;
    if (made && c.expected != nullptr) {
      EXPECT_STREQ(out, c.expected) << c.script;
    }
  }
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

}  // namespace
