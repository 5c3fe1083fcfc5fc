// Standard input and output as streams over their file descriptors, buffered in large blocks.
#pragma once

#include <array>
#include <cstddef>
#include <ostream>
#include <streambuf>

namespace calcola {

// Writes in blocks of 64 KiB; a failed write leaves the stream bad.
class output_buffer final : public std::streambuf {
 public:
  explicit output_buffer(int descriptor);
  output_buffer(const output_buffer&) = delete;
  output_buffer& operator=(const output_buffer&) = delete;

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool drain();

  int fd;
  bool lost = false;
  std::array<char, std::size_t{64} << 10> block;
};

// Reads in blocks of 64 KiB. Before each read from the descriptor, the one moment the program
// may have to wait for its user, everything pending on `pending` is flushed: prompts stand on
// the screen before the user answers, and a batch of piped lines costs one write per block
// instead of one per line. Once `pending` can no longer be written, nobody sees the answers:
// the input ends there.
class input_buffer final : public std::streambuf {
 public:
  input_buffer(int descriptor, std::ostream& pending);
  input_buffer(const input_buffer&) = delete;
  input_buffer& operator=(const input_buffer&) = delete;

 protected:
  int_type underflow() override;

 private:
  int fd;
  std::ostream& pending;
  std::array<char, std::size_t{64} << 10> block;
};

}  // namespace calcola
