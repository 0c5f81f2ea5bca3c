// The shipped Vantorel.exe as an image, however its sections are laid out at the link: the
// security flags, no section both writable and executable, and unwind information that the
// system finds for the program's code through the exception directory.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "tests/e2e/driver.h"

namespace e2e {
namespace {

// The program mapped as an image into this process (its entry point never runs), or null.
class MappedProgram {
 public:
  MappedProgram() : module_(LoadLibraryExA(ProgramPath().c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES)) {}
  ~MappedProgram() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  MappedProgram(const MappedProgram&) = delete;
  MappedProgram& operator=(const MappedProgram&) = delete;

  const BYTE* Base() const { return reinterpret_cast<const BYTE*>(module_); }
  const IMAGE_NT_HEADERS64* Headers() const {
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(Base());
    return reinterpret_cast<const IMAGE_NT_HEADERS64*>(Base() + dos->e_lfanew);
  }
  // The section that holds rva, or null.
  const IMAGE_SECTION_HEADER* SectionAt(DWORD rva) const {
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(Headers());
    for (WORD i = 0; i < Headers()->FileHeader.NumberOfSections; ++i, ++section) {
      if (rva >= section->VirtualAddress && rva < section->VirtualAddress + section->Misc.VirtualSize) return section;
    }
    return nullptr;
  }

 private:
  HMODULE module_;
};

// The section's name: eight bytes at most, with no NUL when it has all eight.
std::string NameOf(const IMAGE_SECTION_HEADER& section) {
  const char* name = reinterpret_cast<const char*>(section.Name);
  return std::string(name, strnlen(name, IMAGE_SIZEOF_SHORT_NAME));
}

constexpr DWORD kWritableCode = IMAGE_SCN_MEM_WRITE | IMAGE_SCN_MEM_EXECUTE;

TEST(ImageE2e, KeepsItsSecurityFlagsAndNoSectionIsBothWritableAndExecutable) {
  MappedProgram program;
  ASSERT_NE(program.Base(), nullptr) << ProgramPath();
  const IMAGE_NT_HEADERS64* headers = program.Headers();
  const WORD flags = headers->OptionalHeader.DllCharacteristics;
  for (WORD flag : {IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE, IMAGE_DLLCHARACTERISTICS_NX_COMPAT,
                    IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA}) {
    EXPECT_EQ(flags & flag, flag) << "flag " << flag << " of " << flags;
  }
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(headers);
  for (WORD i = 0; i < headers->FileHeader.NumberOfSections; ++i, ++section) {
    EXPECT_NE(section->Characteristics & kWritableCode, kWritableCode) << NameOf(*section);
    EXPECT_EQ(section->VirtualAddress % headers->OptionalHeader.SectionAlignment, 0u)
        << NameOf(*section) << " shares a page with the section before it";
  }
}

// Debuggers, crash reports and an exception raised inside a callback walk the stack through
// these entries.
TEST(ImageE2e, TheSystemFindsUnwindInformationInReadOnlyDataForEveryFunctionEntry) {
  MappedProgram program;
  ASSERT_NE(program.Base(), nullptr) << ProgramPath();
  const IMAGE_DATA_DIRECTORY& directory =
      program.Headers()->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXCEPTION];
  ASSERT_GT(directory.Size, 0u);
  const auto* entries = reinterpret_cast<const RUNTIME_FUNCTION*>(program.Base() + directory.VirtualAddress);
  const std::size_t count = directory.Size / sizeof(RUNTIME_FUNCTION);
  for (std::size_t i = 0; i < count; ++i) {
    const RUNTIME_FUNCTION& entry = entries[i];
    DWORD64 base = 0;
    const RUNTIME_FUNCTION* found =
        RtlLookupFunctionEntry(reinterpret_cast<DWORD64>(program.Base()) + entry.BeginAddress, &base, nullptr);
    ASSERT_EQ(found, &entry) << "function at rva " << entry.BeginAddress;
    EXPECT_EQ(base, reinterpret_cast<DWORD64>(program.Base()));
    const IMAGE_SECTION_HEADER* holder = program.SectionAt(entry.UnwindData);
    ASSERT_NE(holder, nullptr) << "unwind data of rva " << entry.BeginAddress << " outside the image";
    EXPECT_EQ(holder->Characteristics & (IMAGE_SCN_MEM_READ | kWritableCode), static_cast<DWORD>(IMAGE_SCN_MEM_READ))
        << NameOf(*holder);
    EXPECT_EQ(program.Base()[entry.UnwindData] & 7, 1) << "unwind version at rva " << entry.UnwindData;
  }
}

}  // namespace
}  // namespace e2e
