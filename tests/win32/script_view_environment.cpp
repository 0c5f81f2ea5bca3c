// The Win32 tests run the script layer with the windows' view connected, as the program does
// at start.
#include <gtest/gtest.h>

#include "window/script_view.h"

namespace {

class ScriptViewEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ConnectScriptView(); }
};

const ::testing::Environment* const kConnected =
    ::testing::AddGlobalTestEnvironment(new ScriptViewEnvironment);

}  // namespace
