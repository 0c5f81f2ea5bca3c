// A stand-in viewer for what the program asks the shell to open: for a test's time, files of
// the given extensions open with the fixture program, whose window title is then the path it
// was given.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "tests/e2e/driver.h"

namespace e2e {

constexpr char kViewerClass[] = "VantorelHelpViewer";

// For its lifetime, files of the given extensions open with the stand-in viewer; the registry
// is put back as it was afterwards.
class ViewerAssociation {
 public:
  // The viewer is the fixture program unless program names another (one that may not exist).
  explicit ViewerAssociation(std::vector<std::string> extensions, const std::string& program = FixturePath());
  ~ViewerAssociation();
  ViewerAssociation(const ViewerAssociation&) = delete;
  ViewerAssociation& operator=(const ViewerAssociation&) = delete;

 private:
  struct Saved {
    bool existed = false;
    std::string value;
  };
  std::vector<std::string> extensions_;
  std::vector<Saved> saved_;
};

std::vector<HWND> VisibleWindows(const char* className, DWORD processId = 0);

// The paths the viewer was started with, one per viewer window; the viewers are closed.
std::vector<std::string> TakeViewerPaths();

}  // namespace e2e
