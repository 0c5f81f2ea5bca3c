// The key-line edit over any editor text, any key and any one-line value: the line an apply
// reads afterwards is the one written, planning again finds nothing more to change, and
// positions in the text move with it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "script/key_line_edit.h"

namespace {

// The last line after the header that starts with ":" and the key, without its CR LF, or
// none: read the way an apply reads key lines.
bool LastKeyLine(const std::string& text, const std::string& key, std::string* found) {
  bool any = false;
  std::size_t start = 0;
  for (bool header = true; start < text.size(); header = false) {
    std::size_t end = text.find('\n', start);
    std::size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (end < text.size() && !line.empty() && line.back() == '\r') line.pop_back();
    if (!header && line.compare(0, 5, ":" + key) == 0) {
      *found = line;
      any = true;
    }
    start = next;
  }
  return any;
}

// Bytes of a key or a value: anything that stays on one line.
std::string OneLine(FuzzedDataProvider* input, std::size_t length) {
  std::string bytes;
  for (std::size_t i = 0; i < length; ++i) {
    char byte = static_cast<char>(input->ConsumeIntegral<std::uint8_t>());
    bytes += byte == '\0' || byte == '\n' || byte == '\r' ? 'x' : byte;
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = TakeText(&data, &size);
  if (text.empty()) return 0;  // the write-back leaves an empty editor alone
  FuzzedDataProvider input(data, size);
  const std::string key = OneLine(&input, 4);
  const std::string value = OneLine(&input, input.ConsumeIntegralInRange<std::size_t>(0, kKeyValueSize - 1));

  KeyLineEdit edit;
  std::memset(&edit, 0x5A, sizeof edit);
  PlanKeyLineEdit(text.c_str(), key.c_str(), value.c_str(), &edit);
  FUZZ_CHECK(std::memchr(edit.text, '\0', sizeof edit.text) != nullptr);
  FUZZ_CHECK(edit.start <= text.size() && edit.length <= text.size() - edit.start);
  FUZZ_CHECK(std::memchr(text.data() + edit.start, '\n', edit.length) == nullptr);
  std::string result = text;
  result.replace(edit.start, edit.length, edit.text);

  std::string line;
  FUZZ_CHECK(LastKeyLine(result, key, &line));
  FUZZ_CHECK(line == ":" + key + ":" + value);

  KeyLineEdit again;
  PlanKeyLineEdit(result.c_str(), key.c_str(), value.c_str(), &again);
  std::string twice = result;
  twice.replace(again.start, again.length, again.text);
  FUZZ_CHECK(twice == result);

  // Positions: unmoved before the edit, shifted behind it, order kept, inside the new text.
  const std::size_t inserted = std::strlen(edit.text);
  std::vector<std::size_t> positions;
  for (int i = 0; i < 3; ++i) positions.push_back(input.ConsumeIntegralInRange<std::size_t>(0, text.size()));
  std::size_t lowest = text.size();
  std::size_t highest = 0;
  for (std::size_t p : positions) {
    const std::size_t moved = PositionAfterEdit(p, edit.start, edit.length, inserted);
    FUZZ_CHECK(moved <= result.size());
    if (p <= edit.start) FUZZ_CHECK(moved == p);
    if (p > edit.start && p >= edit.start + edit.length) FUZZ_CHECK(moved == p - edit.length + inserted);
    for (std::size_t q : positions) {
      if (p <= q) FUZZ_CHECK(moved <= PositionAfterEdit(q, edit.start, edit.length, inserted));
    }
    lowest = p < lowest ? p : lowest;
    highest = p > highest ? p : highest;
  }
  // Characters of one or two bytes each.
  const std::size_t low = CharacterOffset(text.c_str(), lowest);
  const std::size_t high = CharacterOffset(text.c_str(), highest);
  FUZZ_CHECK(low <= lowest && high <= highest && low <= high);
  FUZZ_CHECK(highest - lowest <= 2 * (high - low) + 1);
  return 0;
}
