// Shift or Ctrl left held after one test would change the next: Shift at start skips the
// start section, at exit the quit section. Every test therefore starts and ends with both
// let go, in X and for Wine, whatever the test did or how it ended.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/e2e/driver.h"

namespace e2e {
namespace {

bool ReadsDown(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

class ModifiersLetGo : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& test) override { LetGo(test, "before"); }

  void OnTestEnd(const ::testing::TestInfo& test) override {
    if (ReadsDown(VK_SHIFT) || ReadsDown(VK_CONTROL)) {
      std::fprintf(stderr, "%s.%s left Shift or Ctrl held\n", test.test_suite_name(), test.name());
    }
    LetGo(test, "after");
  }

  static void LetGo(const ::testing::TestInfo& test, const char* when) {
    if (!ReleaseModifiers()) {
      std::fprintf(stderr, "Shift or Ctrl still reads as held %s %s.%s\n", when, test.test_suite_name(),
                   test.name());
    }
  }
};

[[maybe_unused]] const bool kListening = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ModifiersLetGo);
  return true;
}();

}  // namespace
}  // namespace e2e
