// What a name given on the command line is, asked of the file system in its own encoding.
#pragma once

enum class PathKind { kMissing, kFolder, kOther };

// kMissing only when nothing has that name; a name that cannot be asked about is kOther, so
// that opening it reports why.
PathKind KindOfPath(const char* path);
