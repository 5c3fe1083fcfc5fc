// Standard input and output as streams over their file descriptors, buffered in large blocks.
#pragma once

#include <array>
#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <system_error>

namespace calcola {

// The descriptors of the standard streams, the same numbers on every system.
inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;
inline constexpr int standard_error = 2;

// Both ways, the bytes move in blocks of this size: one system call for many lines. It is the
// table mode's figure, rows a second (bench/compare.py --table-only): 10^6 rows took 434 ms
// (median) with 64 KiB and 500 ms with 4 KiB blocks. The dialogue's piped lines gain nothing
// measurable from the size (100,000 lines: 106 ms and 110 ms).
inline constexpr std::size_t block_size = std::size_t{64} << 10;

// Writes in blocks of `block_size`; a failed write leaves the stream bad, and nothing is written
// after it. What is still pending when the buffer goes is written then. On Windows each "\n" goes
// out as "\r\n".
class output_buffer final : public std::streambuf {
 public:
  explicit output_buffer(int descriptor);
  output_buffer(const output_buffer&) = delete;
  output_buffer& operator=(const output_buffer&) = delete;
  ~output_buffer() override;

  // Why a write failed, in the system's words, for the user to be told: a script that checks
  // the status must not take a short or empty output for a result. Empty while every write went
  // out, and when the reader went away (a broken pipe): a pipeline's next command that read
  // what it wanted and quit, as `head -n 1` does, meant it.
  [[nodiscard]] std::error_code fault() const;

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool drain();
  // Writes all of `bytes` to the descriptor, the system's way; the reason when a write failed,
  // a broken pipe as std::errc::broken_pipe on every system.
  std::error_code write_out(std::string_view bytes);

  int fd;
  std::error_code lost;
  std::array<char, block_size> block{};
};

// Reads in blocks of `block_size`. Before each read from the descriptor, the one moment the program
// may have to wait for its user, everything pending on `pending` is flushed, and then what is
// pending on `errors`: prompts stand on the screen before the user answers, a table's
// results and then what went wrong in its rows are out before the next rows are waited for, and
// a batch of piped lines costs one write per block instead of one per line. Once `pending` can
// no longer be written, nobody sees the answers: the input ends there. On Windows a "\r\n" comes in
// as "\n", and at a console Ctrl-Z then Enter ends the input.
class input_buffer final : public std::streambuf {
 public:
  input_buffer(int descriptor, std::ostream& to_flush, std::ostream* errors = nullptr);
  input_buffer(const input_buffer&) = delete;
  input_buffer& operator=(const input_buffer&) = delete;
  ~input_buffer() override = default;

 protected:
  int_type underflow() override;

 private:
  // Fills the block from its start the system's way; returns the bytes ready, 0 at the end.
  std::size_t read_in();

  int fd;
  std::ostream& pending;
  std::ostream* then_pending;
  // Text mode only: a '\r' kept at the block's start for the next read, which may begin with
  // its '\n'; and an end of input (Ctrl-Z) that comes after the bytes just handed out.
  bool carried = false;
  bool end_pending = false;
  std::array<char, block_size> block{};
};

}  // namespace calcola
