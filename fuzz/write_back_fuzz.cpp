// The write-back text edit over any editor text: planned over the excerpt the edit control
// gives, applied to the whole text, and read back.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "script/settings.h"
#include "script/text.h"
#include "script/key_line_edit.h"

namespace {

bool IsKeyLine(const std::string& line, const char* key) {
  return line.size() >= 5 && line[0] == ':' && std::memcmp(line.data() + 1, key, 4) == 0;
}

// Key lines of key after the first line, which is the header whatever it holds.
int KeyLinesAfterHeader(const char* text, const char* key) {
  char line[kPathSize];
  const char* cursor = text;
  int count = 0;
  for (bool header = true; ReadScriptLine(&cursor, line, sizeof line) >= 0; header = false) {
    if (!header && IsKeyLine(line, key)) ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text = TakeText(&data, &size);
  FuzzedDataProvider input(data, size);
  const char* keys[] = {kKeyPosition, kKeyAvoid, kKeyReport, kKeyMonitor, kKeyStart};
  const char* key = keys[input.ConsumeIntegralInRange<std::size_t>(0, 4)];
  Settings settings{};
  settings.position.x = input.ConsumeIntegral<std::int16_t>();
  settings.position.y = input.ConsumeIntegral<std::int16_t>();
  settings.avoidState = input.PickValueInArray({kAvoidOff, kAvoidOn, kAvoidSunk});
  bool formatted = input.ConsumeBool();
  std::string given = input.ConsumeRandomLengthString(60);

  char value[32];
  if (formatted) {
    FormatKeyValue(key, settings, value, sizeof value);
    if (key == kKeyPosition) {
      char expected[32];  // the C library's formatting as the oracle
      std::snprintf(expected, sizeof expected, "%d,%d", settings.position.x, settings.position.y);
      FUZZ_CHECK(std::strcmp(value, expected) == 0);
    }
  } else {
    std::snprintf(value, sizeof value, "%s", given.c_str());
  }

  std::string excerpt = text.substr(0, kWriteBackExcerptSize - 1);
  bool wholeText = excerpt.size() == text.size();
  KeyLineEdit edit;
  std::memset(&edit, 0x5A, sizeof edit);
  PlanKeyLineEdit(excerpt.c_str(), wholeText, key, value, &edit);
  FUZZ_CHECK(std::memchr(edit.text, '\0', sizeof edit.text) != nullptr);
  FUZZ_CHECK(edit.start <= excerpt.size() && edit.length <= excerpt.size() - edit.start);
  FUZZ_CHECK(CharacterOffset(excerpt.c_str(), edit.start) <= edit.start);
  // Never between the two bytes of a character.
  FUZZ_CHECK(CharacterOffset(excerpt.c_str(), edit.start) != CharacterOffset(excerpt.c_str(), edit.start + 1) ||
             edit.start == excerpt.size());

  std::string result = text;
  result.replace(edit.start, edit.length, edit.text);

  // In a text that can be applied, the value written is the one read, as long as no other
  // line of the key overrides it.
  bool readable = HasScriptHeader(text.c_str()) && (KeyLinesAfterHeader(text.c_str(), key) == 0 ||
                                    (wholeText && KeyLinesAfterHeader(text.c_str(), key) == 1));
  if (formatted && readable && (key == kKeyPosition || key == kKeyAvoid)) {
    Settings read{};
    char line[kPathSize];
    bool positionRead = ReadScriptSettings(result.c_str(), &read, line);
    if (key == kKeyPosition) {
      FUZZ_CHECK(positionRead && read.position.x == settings.position.x && read.position.y == settings.position.y);
    } else {
      FUZZ_CHECK(read.avoidState == (settings.avoidState != kAvoidOff ? kAvoidOn : kAvoidOff));
    }
  }
  return 0;
}
