// Reading the settings of any script text: the header test and the key-line walk.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "script/settings.h"

namespace {

bool InText(const char* position, const char* begin, const char* end) {
  return position >= begin && position < end;
}

// A section starts on a line of its own whose first byte is printable.
bool IsSectionStart(const char* section, const char* begin, const char* end) {
  return InText(section, begin, end) && section > begin && section[-1] == '\n' &&
         static_cast<unsigned char>(*section) >= 0x20;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The keys are Shift-JIS bytes in this build too, or no seed would reach a key.
  FUZZ_CHECK(std::memcmp(kKeyPosition, "\x88\xCA\x92\x75", 4) == 0);
  std::string text(reinterpret_cast<const char*>(data), size);
  const char* const begin = text.c_str();
  const char* const end = begin + std::strlen(begin);

  bool header = HasScriptHeader(begin);
  FUZZ_CHECK(header == (end - begin >= 8 && std::memcmp(begin, "Vantorel", 8) == 0));

  Settings settings;
  std::memset(&settings, 0x5A, sizeof settings);
  Point32 before = settings.position;
  std::vector<char> lineBuffer(kPathSize);  // exactly 260 bytes: an overrun is a finding
  bool positionRead = ReadScriptSettings(begin, &settings, lineBuffer.data());

  if (!positionRead) {
    FUZZ_CHECK(settings.position.x == before.x && settings.position.y == before.y);
  } else {
    // Both halves come from 16 bits.
    FUZZ_CHECK(settings.position.x >= -32768 && settings.position.x <= 32767);
    FUZZ_CHECK(settings.position.y >= -32768 && settings.position.y <= 32767);
  }
  FUZZ_CHECK(settings.avoidState == kAvoidOff || settings.avoidState == kAvoidOn);
  if (settings.startSection != nullptr) FUZZ_CHECK(IsSectionStart(settings.startSection, begin, end));
  if (settings.quitSection != nullptr) FUZZ_CHECK(IsSectionStart(settings.quitSection, begin, end));
  if (settings.monitorSpec != nullptr) {
    // The spec is a non-empty value behind a key line's second colon.
    FUZZ_CHECK(InText(settings.monitorSpec, begin, end));
    FUZZ_CHECK(settings.monitorSpec[-1] == ':' && *settings.monitorSpec != '\n');
  }
  return 0;
}
