/*
 * Gathers the debug strings that processes send through the shared buffer, sorted by process id.
 * StartListener creates the buffer and its two events, then leaves a thread in Listen that appends
 * each text to g_lines. The other functions only look at or erase that map, under g_lock.
 * Listening must begin before a program starts, or its early output is missed.
 */
#include "tests/e2e/debug_output.h"

#include <map>
#include <mutex>

#include "tests/e2e/driver.h"

namespace e2e {

namespace {

// The shared buffer: the writer's process id, then its NUL-terminated text.
constexpr DWORD kBufferSize = 4096;
struct SharedBuffer {
  DWORD processId;
  char text[kBufferSize - sizeof(DWORD)];
};

// Guards g_lines, which the listener thread fills while callers read and erase.
std::mutex g_lock;
std::map<DWORD, std::string> g_lines;

struct Channel {
  HANDLE bufferReady = nullptr;  // set by the listener: a writer may fill the buffer
  HANDLE dataReady = nullptr;    // set by the writer: the buffer holds a text
  const SharedBuffer* buffer = nullptr;
};

DWORD WINAPI Listen(void* data) {
  const Channel* channel = static_cast<const Channel*>(data);
  for (;;) {
    // This lets the next writer overwrite the buffer, so the loop copies each text out before
    // coming back here.
    SetEvent(channel->bufferReady);
    if (WaitForSingleObject(channel->dataReady, INFINITE) != WAIT_OBJECT_0) return 1;
    const SharedBuffer* buffer = channel->buffer;
    std::string text(buffer->text, strnlen(buffer->text, sizeof buffer->text));
    std::lock_guard<std::mutex> hold(g_lock);
    g_lines[buffer->processId] += text;
  }
}

bool StartListener() {
  static Channel channel;
  HANDLE mapping =
      CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBufferSize, "DBWIN_BUFFER");
  // An existing mapping still yields a valid handle; only the last error shows that another
  // listener owns the name, so it is read before any further call.
  if (mapping == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) return false;
  channel.buffer = static_cast<const SharedBuffer*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  channel.bufferReady = CreateEventA(nullptr, FALSE, FALSE, "DBWIN_BUFFER_READY");
  channel.dataReady = CreateEventA(nullptr, FALSE, FALSE, "DBWIN_DATA_READY");
  if (channel.buffer == nullptr || channel.bufferReady == nullptr || channel.dataReady == nullptr) return false;
  // Runs until the driver ends; the handles stay open with it.
  HANDLE thread = CreateThread(nullptr, 0, Listen, &channel, 0, nullptr);
  if (thread == nullptr) return false;
  CloseHandle(thread);
  return true;
}

}  // namespace

bool ListenToDebugOutput() {
  // The static runs StartListener once and keeps its result, so a failure is not retried.
  static const bool listening = StartListener();
  return listening;
}

void ForgetDebugOutputOf(DWORD processId) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_lines.erase(processId);
}

std::string DebugOutputOf(DWORD processId) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto found = g_lines.find(processId);
  return found == g_lines.end() ? std::string() : found->second;
}

std::string WaitForDebugLine(DWORD processId, const std::string& prefix, DWORD timeoutMs) {
  std::string rest;
  WaitUntil(
      [&] {
        // Searching a copy keeps the lock free for the listener meanwhile.
        const std::string output = DebugOutputOf(processId);
        for (std::size_t start = 0; start < output.size();) {
          std::size_t end = output.find('\n', start);
          if (end == std::string::npos) end = output.size();
          if (output.compare(start, prefix.size(), prefix) == 0) {
            rest = output.substr(start + prefix.size(), end - start - prefix.size());
            return true;
          }
          start = end + 1;
        }
        return false;
      },
      timeoutMs);
  // Empty after a timeout, but also when the line held nothing beyond the prefix.
  return rest;
}

}  // namespace e2e
