// The Win32 API, which MinGW and MSVC share, under the C runtime's descriptors: the runtime's
// own text mode differs between runtimes, the translation here does not.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/standard_streams.h"
#include "platform/text_mode.h"

namespace calcola {

namespace {

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool at_console(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// The system's reason for a failed write. The reasons a user meets most take the C runtime's
// words, which the messages about files use too, and a pipe whose reader went away is the broken
// pipe of every system: Windows names it by three codes (wine gives the last).
std::error_code write_failure(DWORD error) {
  switch (error) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return std::make_error_code(std::errc::broken_pipe);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_FILE_TOO_LARGE:
      return std::make_error_code(std::errc::file_too_large);
    case ERROR_INVALID_HANDLE:
      return std::make_error_code(std::errc::bad_file_descriptor);
    case ERROR_ACCESS_DENIED:
      return std::make_error_code(std::errc::permission_denied);
    default:
      return {static_cast<int>(error), std::system_category()};
  }
}

DWORD chunk(std::size_t size) {
  return static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
}

}  // namespace

std::error_code output_buffer::write_out(std::string_view bytes) {
  const HANDLE handle = handle_of(fd);
  if (handle == INVALID_HANDLE_VALUE) return std::make_error_code(std::errc::bad_file_descriptor);
  std::array<char, std::size_t{16} << 10> staging;
  while (!bytes.empty()) {
    const text_mode::expanded part = text_mode::expand_line_breaks(bytes, staging);
    bytes.remove_prefix(part.taken);
    for (std::size_t sent = 0; sent < part.written;) {
      DWORD written = 0;
      if (!WriteFile(handle, staging.data() + sent, chunk(part.written - sent), &written,
                     nullptr)) {
        return write_failure(GetLastError());
      }
      // A write that took nothing would take nothing again.
      if (written == 0) return std::make_error_code(std::errc::io_error);
      sent += written;
    }
  }
  return {};
}

std::size_t input_buffer::read_in() {
  if (end_pending) {
    end_pending = false;
    return 0;
  }
  const HANDLE handle = handle_of(fd);
  for (;;) {
    // A '\r' carried from the last read goes in front of what comes now.
    if (carried) block[0] = '\r';
    const std::size_t start = carried ? 1 : 0;
    DWORD count = 0;
    const bool read =
        handle != INVALID_HANDLE_VALUE &&
        ReadFile(handle, block.data() + start, chunk(block.size() - start), &count, nullptr) != 0;
    std::size_t size = start + (read ? count : 0);
    bool more_follows = read && count > 0;
    if (more_follows && at_console(handle)) {
      const std::size_t end = text_mode::console_input_end(std::string_view(block.data(), size));
      if (end < size) {
        size = end;
        more_follows = false;
        end_pending = end > 0;
      }
    }
    const text_mode::folded text =
        text_mode::fold_line_breaks(std::span<char>(block.data(), size), more_follows);
    carried = text.carried;
    // Only a '\r' so far: read on to see whether a '\n' follows it.
    if (text.ready == 0 && carried) continue;
    return text.ready;
  }
}

}  // namespace calcola
