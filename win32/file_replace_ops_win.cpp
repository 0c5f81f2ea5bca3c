/*
 * Builds one constant table on the first call, its entries in FileReplaceOps's member order.
 */
#include "win32/file_replace_ops_win.h"

const FileReplaceOps& SystemFileReplaceOps() {
  static const FileReplaceOps kSystem = {GetTempFileNameA, CreateFileA, WriteFile,   FlushFileBuffers,
                                         ReplaceFileA,     MoveFileExA, DeleteFileA, Sleep};
  return kSystem;
}
