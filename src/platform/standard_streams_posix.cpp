// Reading and writing the standard descriptors with read and write, retrying interruptions, and
// waiting where another program left a descriptor non-blocking.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/standard_streams.h"

namespace calcola {

namespace {

// Waits until the descriptor, left non-blocking by another program (a pipe's end shares the flag
// with every process that holds it), is ready for `events`: its reader made room, or its writer
// wrote, as a blocking one would have waited. False when the wait itself failed.
bool wait_until_ready(int fd, short events) {
  pollfd ready{fd, events, 0};
  return ::poll(&ready, 1, -1) >= 0 || errno == EINTR;
}

}  // namespace

std::error_code output_buffer::write_out(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // No byte is lost to a non-blocking output.
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (wait_until_ready(fd, POLLOUT)) continue;
    }
    if (written < 0) return {errno, std::generic_category()};
    // A write that took nothing would take nothing again.
    if (written == 0) return std::make_error_code(std::errc::io_error);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

std::size_t input_buffer::read_in() {
  for (;;) {
    const ssize_t count = ::read(fd, block.data(), block.size());
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno == EINTR) continue;
    // A non-blocking input that has nothing yet has not ended.
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_until_ready(fd, POLLIN)) continue;
    return 0;
  }
}

}  // namespace calcola
