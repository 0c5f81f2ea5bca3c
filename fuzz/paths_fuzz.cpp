// Command-line splitting, script path resolution and the file-name part over any bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "script/paths.h"
#include "script/text.h"

namespace {

// The end itself counts as inside, so an empty part sitting on the closing NUL passes.
bool Within(const char* position, const char* begin, const char* end) {
  return position >= begin && position <= end;
}

// Clearing bit 0x20 makes either case match: 'v' is 0x76 and becomes 0x56, 'V'. The length test
// comes first so that text[length - 4] stays inside a short text.
bool EndsWithScriptExtension(const char* text) {
  std::size_t length = std::strlen(text);
  if (length < 4 || text[length - 4] != '.') return false;
  for (int i = 0; i < 3; ++i) {
    if ((text[length - 3 + i] & ~0x20) != "VTL"[i]) return false;
  }
  return true;
}

// Walks the path from the front by whole characters, because in code page 932 a trail byte can
// also be 0x5C, as in the pair 0x83 0x5C. Every real separator found this way must lie before the
// name.
void CheckFileNamePart(const char* path) {
  const char* end = path + std::strlen(path);
  const char* name = FileNamePart(path);
  FUZZ_CHECK(Within(name, path, end));
  FUZZ_CHECK(name == path || name[-1] == '\\');
  // No backslash of the name part is a backslash of its own: each one is a second byte.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(path);
  for (std::size_t i = 0; p[i] != '\0'; ++i) {
    if (p[i] == '\\') FUZZ_CHECK(path + i + 1 <= name);
    // A lead byte right before the NUL is not stepped over, or the loop would pass the terminator
    // and read on.
    if (IsSjisLeadByte(p[i]) && p[i + 1] != '\0') ++i;
  }
}

void CheckCopyBounded(const char* source, std::size_t capacity) {
  std::vector<char> destination(capacity);  // exactly capacity bytes
  std::size_t copied = CopyBounded(destination.data(), capacity, source);
  if (capacity == 0) {
    FUZZ_CHECK(copied == 0);
    return;
  }
  FUZZ_CHECK(copied < capacity && destination[copied] == '\0');
  FUZZ_CHECK(std::memcmp(destination.data(), source, copied) == 0);
  // Cut only where all of the source went, or no room was left for the next character.
  std::size_t length = std::strlen(source);
  // With capacity 10, 9 copied bytes fill the room, and 8 are accepted since the next character
  // may need two. 7 would be cut too early.
  if (copied < length) FUZZ_CHECK(copied + 2 >= capacity);
}

// Within exactly capacity bytes; whole when it fits, else marked as shortened where the mark fits.
void CheckCopyPathShortened(const char* path, std::size_t capacity) {
  if (capacity == 0) return;
  std::vector<char> destination(capacity);
  CopyPathShortened(destination.data(), capacity, path);
  const char* shown = destination.data();
  // Bounded, so a missing NUL gives length == capacity and fails the check below instead of
  // reading past the vector.
  const std::size_t length = strnlen(shown, capacity);
  FUZZ_CHECK(length < capacity);
  if (std::strlen(path) < capacity) FUZZ_CHECK(std::strcmp(shown, path) == 0);
  // The two-byte mark and its NUL need three bytes, so smaller buffers need not show it.
  if (std::strlen(path) >= capacity && capacity > 2) FUZZ_CHECK(std::strstr(shown, "\x81\x63") != nullptr);
}

}  // namespace

// The three texts must be taken before the provider is built, since it gets whatever data and size
// are left.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string commandLine = TakeText(&data, &size);
  std::string path = TakeText(&data, &size);
  std::string program = TakeText(&data, &size);
  FuzzedDataProvider input(data, size);
  bool givePath = input.ConsumeBool();
  std::size_t capacity = input.ConsumeIntegralInRange<std::size_t>(0, 300);
  unsigned number = input.ConsumeIntegralInRange<unsigned>(1, 100000);
  const char* line = commandLine.c_str();
  const char* lineEnd = line + std::strlen(line);

  CommandLineParts parts = SplitCommandLine(line, program.c_str());
  FUZZ_CHECK(Within(parts.program, line, lineEnd) && Within(parts.program + parts.programLength, line, lineEnd));
  if (parts.argument != nullptr) {
    FUZZ_CHECK(parts.argumentLength > 0 && parts.argument >= parts.program + parts.programLength);
    FUZZ_CHECK(Within(parts.argument + parts.argumentLength, line, lineEnd));
  }

  ResolvedScript resolved;
  // The filler holds no zero byte, so the memchr below finds a NUL only if the call wrote one.
  std::memset(&resolved, 0x5A, sizeof resolved);
  if (ResolveScriptPath(givePath ? path.c_str() : nullptr, line, program.c_str(), &resolved)) {
    const char* end = static_cast<const char*>(std::memchr(resolved.path, '\0', sizeof resolved.path));
    FUZZ_CHECK(end != nullptr);
    FUZZ_CHECK(Within(resolved.caption, resolved.path, end));
    FUZZ_CHECK(EndsWithScriptExtension(resolved.caption));
    CheckFileNamePart(resolved.path);
    // A kept text's name reads back as the number it was given.
    char kept[260];
    if (UnsavedTextPath(resolved.path, number, kept, sizeof kept)) {
      // Offsets are compared because the two paths lie in different buffers: the directory part
      // must keep its length.
      FUZZ_CHECK(FileNamePart(kept) - kept == FileNamePart(resolved.path) - resolved.path);
      FUZZ_CHECK(UnsavedTextNumber(FileNamePart(kept), FileNamePart(resolved.path)) == number);
    }
  }

  std::vector<char> withExtension(capacity);
  if (ProgramPathWithExtension(program.c_str(), "HLP", withExtension.data(), capacity)) {
    const char* made = withExtension.data();
    const std::size_t stem = static_cast<std::size_t>(ExtensionPart(program.c_str()) - program.c_str());
    // The stem, four bytes of ".HLP" and the NUL must fit: a stem of 4 gives length 8 and needs
    // capacity 9.
    FUZZ_CHECK(std::strlen(made) == stem + 4 && stem + 4 < capacity);
    FUZZ_CHECK(std::memcmp(made, program.data(), stem) == 0 && std::strcmp(made + stem, ".HLP") == 0);
  }

  CheckFileNamePart(path.c_str());
  CheckFileNamePart(line);
  CheckFileNamePart(program.c_str());
  CheckCopyBounded(path.c_str(), capacity);
  CheckCopyPathShortened(path.c_str(), capacity);
  // The answer is not checked; the call only has to get through any bytes without a crash.
  IsAbsolutePath(path.c_str());
  return 0;
}
