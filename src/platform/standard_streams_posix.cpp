// Reading and writing the standard descriptors with read and write, retrying interruptions.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/standard_streams.h"

namespace calcola {

std::error_code output_buffer::write_out(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // Left non-blocking by another program (a pipe's end shares the flag with every process that
    // holds it), the output takes the rest once its reader makes room: no byte is lost.
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd room{fd, POLLOUT, 0};
      if (::poll(&room, 1, -1) < 0 && errno != EINTR) return {errno, std::generic_category()};
      continue;
    }
    if (written < 0) return {errno, std::generic_category()};
    // A write that took nothing would take nothing again.
    if (written == 0) return std::make_error_code(std::errc::io_error);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

std::size_t input_buffer::read_in() {
  ssize_t count = 0;
  do {
    count = ::read(fd, block.data(), block.size());
  } while (count < 0 && errno == EINTR);
  return count > 0 ? static_cast<std::size_t>(count) : 0;
}

}  // namespace calcola
