// The block buffers of the standard streams, the part that is the same on every system.
#include "platform/standard_streams.h"

namespace calcola {

// The put area covers the whole block from the start, so a single overflow or sync writes up to
// `block_size` bytes at once.
output_buffer::output_buffer(int descriptor) : fd(descriptor) {
  setp(block.data(), block.data() + block.size());
}

// drain's result is dropped, since a destructor has no way to report it.
output_buffer::~output_buffer() { (void)drain(); }

bool output_buffer::drain() {
  // Once a write has failed, the pending bytes are discarded unsent, so nothing follows a gap in
  // the output.
  if (!lost && pptr() > pbase()) {
    lost = write_out(std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
  }
  setp(block.data(), block.data() + block.size());
  return !lost;
}

std::error_code output_buffer::fault() const {
  return lost == std::errc::broken_pipe ? std::error_code() : lost;
}

output_buffer::int_type output_buffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  // An eof argument only asks for a flush; not_eof tells the stream that it succeeded.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int output_buffer::sync() { return drain() ? 0 : -1; }

input_buffer::input_buffer(int descriptor, std::ostream& to_flush, std::ostream* errors)
    : fd(descriptor), pending(to_flush), then_pending(errors) {
  setg(block.data(), block.data(), block.data());
}

input_buffer::int_type input_buffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  // If `pending` cannot be flushed, the input ends; a failed flush of `then_pending` is ignored.
  if (!pending.flush()) return traits_type::eof();
  if (then_pending != nullptr) (void)then_pending->flush();
  const std::size_t count = read_in();
  // read_in gives 0 both at the true end and when reading fails, so either one ends the input.
  if (count == 0) return traits_type::eof();
  setg(block.data(), block.data(), block.data() + count);
  return traits_type::to_int_type(*gptr());
}

}  // namespace calcola
