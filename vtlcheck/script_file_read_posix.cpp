/*
 * Asks stat first, so that a missing name and a folder get their own answers; if stat fails for
 * another reason, the read decides.
 */
#include <sys/stat.h>

#include <cerrno>

#include "vtlcheck/file_bytes.h"
#include "vtlcheck/script_file_read.h"

ScriptFileRead ReadScriptFile(const char* path, std::string* bytes) {
  struct stat status;
  const bool known = stat(path, &status) == 0;
  if (!known && (errno == ENOENT || errno == ENOTDIR)) return ScriptFileRead::kNotFound;
  if (known && S_ISDIR(status.st_mode)) return ScriptFileRead::kFolder;
  return ReadWholeFile(path, bytes) ? ScriptFileRead::kRead : ScriptFileRead::kUnreadable;
}
