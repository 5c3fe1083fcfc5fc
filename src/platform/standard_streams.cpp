#include "platform/standard_streams.h"

#include <unistd.h>

#include <cerrno>

namespace calcola {

output_buffer::output_buffer(int descriptor) : fd(descriptor) {
  setp(block.data(), block.data() + block.size());
}

bool output_buffer::drain() {
  const char* next = pbase();
  while (!lost && next < pptr()) {
    const ssize_t written = ::write(fd, next, static_cast<std::size_t>(pptr() - next));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      lost = true;
      break;
    }
    next += written;
  }
  setp(block.data(), block.data() + block.size());
  return !lost;
}

output_buffer::int_type output_buffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int output_buffer::sync() { return drain() ? 0 : -1; }

input_buffer::input_buffer(int descriptor, std::ostream& output) : fd(descriptor), pending(output) {
  setg(block.data(), block.data(), block.data());
}

input_buffer::int_type input_buffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (!pending.flush()) return traits_type::eof();
  ssize_t count = 0;
  do {
    count = ::read(fd, block.data(), block.size());
  } while (count < 0 && errno == EINTR);
  if (count <= 0) return traits_type::eof();
  setg(block.data(), block.data(), block.data() + count);
  return traits_type::to_int_type(*gptr());
}

}  // namespace calcola
