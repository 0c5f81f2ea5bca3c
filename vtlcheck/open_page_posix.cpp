#include <spawn.h>
#include <sys/wait.h>

#include "vtlcheck/log_command.h"

extern char** environ;

// The desktop's own choice of browser, where there is a desktop.
bool OpenPage(const char* path) {
  char opener[] = "xdg-open";
  char* arguments[] = {opener, const_cast<char*>(path), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, opener, nullptr, nullptr, arguments, environ) != 0) return false;
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
