#include "tests/e2e/viewer.h"

#include "tests/e2e/driver.h"

namespace e2e {
namespace {

constexpr char kViewerProgId[] = "VantorelTest.HelpViewer";

// Wine's shell reads file types from HKEY_CLASSES_ROOT only (not the user's classes), so the
// test writes there, and puts back what it found.
const HKEY kClasses = HKEY_CLASSES_ROOT;

// Default value of the file-type key NAME, or false when the key does not exist.
bool ReadDefault(const std::string& name, std::string* value) {
  HKEY key;
  if (RegOpenKeyExA(kClasses, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  char text[512] = "";
  DWORD size = sizeof text - 1;
  DWORD type = 0;
  if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS) {
    text[0] = '\0';
  }
  RegCloseKey(key);
  *value = text;
  return true;
}

void WriteDefault(const std::string& name, const std::string& value) {
  HKEY key;
  if (RegCreateKeyExA(kClasses, name.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return;
  }
  RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
}

}  // namespace

ViewerAssociation::ViewerAssociation(std::vector<std::string> extensions, const std::string& program)
    : extensions_(std::move(extensions)) {
  for (const std::string& extension : extensions_) {
    Saved saved;
    saved.existed = ReadDefault(extension, &saved.value);
    saved_.push_back(saved);
    WriteDefault(extension, kViewerProgId);
  }
  WriteDefault(std::string(kViewerProgId) + "\\shell\\open\\command",
               "\"" + program + "\" class=" + kViewerClass + " title=\"%1\"");
}

ViewerAssociation::~ViewerAssociation() {
  RegDeleteTreeA(kClasses, kViewerProgId);
  for (std::size_t i = 0; i < extensions_.size(); ++i) {
    if (saved_[i].existed) {
      WriteDefault(extensions_[i], saved_[i].value);
    } else {
      RegDeleteTreeA(kClasses, extensions_[i].c_str());
    }
  }
}

std::vector<HWND> VisibleWindows(const char* className, DWORD processId) {
  std::vector<HWND> visible;
  for (HWND window : TopLevelWindows(className, processId)) {
    if (IsWindowVisible(window)) visible.push_back(window);
  }
  return visible;
}

// The paths the viewer was started with, one per viewer window; the viewers are closed.
std::vector<std::string> TakeViewerPaths() {
  std::vector<std::string> paths;
  for (HWND viewer : TopLevelWindows(kViewerClass)) {
    paths.push_back(WindowText(viewer));
    PostMessageA(viewer, WM_CLOSE, 0, 0);
  }
  WaitUntil([] { return TopLevelWindows(kViewerClass).empty(); });
  return paths;
}

}  // namespace e2e
