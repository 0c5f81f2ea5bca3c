// Windows only: defined in file_replace_ops_win.cpp.
// The calls through which a file's contents are replaced or a log's line appended, as a table:
// the system's by default, a test's own to make each of them fail in turn.
#pragma once
#include <windows.h>

struct FileReplaceOps {
  decltype(&::GetTempFileNameA) getTempFileName;  // makes the temporary beside the file
  decltype(&::CreateFileA) createFile;            // the temporary, the file in place, a name restored
  decltype(&::WriteFile) writeFile;
  decltype(&::FlushFileBuffers) flushFileBuffers;  // a share that held the bytes back tells of a full disk here
  decltype(&::ReplaceFileA) replaceFile;
  decltype(&::MoveFileExA) moveFile;
  decltype(&::DeleteFileA) deleteFile;
  decltype(&::Sleep) sleep;  // the wait before a retry
};

// The system's own calls.
const FileReplaceOps& SystemFileReplaceOps();
