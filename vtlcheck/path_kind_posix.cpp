/*
 * Classifies a path with stat, which follows links: a link to a folder counts as a folder.
 */
#include <sys/stat.h>

#include <cerrno>

#include "vtlcheck/path_kind.h"

PathKind KindOfPath(const char* path) {
  struct stat status;
  if (stat(path, &status) != 0) return errno == ENOENT || errno == ENOTDIR ? PathKind::kMissing : PathKind::kOther;
  return S_ISDIR(status.st_mode) ? PathKind::kFolder : PathKind::kOther;
}
