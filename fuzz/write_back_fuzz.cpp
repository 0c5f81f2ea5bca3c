// The write-back text edit over any editor text: planned, applied and read back as an apply
// reads it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "script/settings.h"
#include "script/text.h"
#include "script/key_line_edit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text = TakeText(&data, &size);
  if (text.empty()) return 0;  // an empty editor is left as it is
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

  KeyLineEdit edit;
  std::memset(&edit, 0x5A, sizeof edit);
  PlanKeyLineEdit(text.c_str(), key, value, &edit);
  FUZZ_CHECK(std::memchr(edit.text, '\0', sizeof edit.text) != nullptr);
  FUZZ_CHECK(edit.start <= text.size() && edit.length <= text.size() - edit.start);
  FUZZ_CHECK(CharacterOffset(text.c_str(), edit.start) <= edit.start);
  // Never between the two bytes of a character.
  FUZZ_CHECK(CharacterOffset(text.c_str(), edit.start) != CharacterOffset(text.c_str(), edit.start + 1) ||
             edit.start == text.size());
  // Only the content of one line is replaced; its line end stays.
  FUZZ_CHECK(std::memchr(text.data() + edit.start, '\n', edit.length) == nullptr);

  std::string result = text;
  result.replace(edit.start, edit.length, edit.text);

  // Whatever the text, the value written is the one an apply reads.
  if (formatted && (key == kKeyPosition || key == kKeyAvoid)) {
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
