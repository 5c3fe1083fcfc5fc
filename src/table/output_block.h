// A table's output, gathered in a block and handed to its stream a block at a time.
#pragma once

#include <cstddef>
#include <ostream>
#include <string_view>
#include <vector>

#include "platform/standard_streams.h"
#include "table/before_reading.h"

namespace calcola {

// One call to the stream for many rows, instead of a stream write with its checks for each row:
// that took the table of C0*exp(n*t) 110 instructions more a row, 7% of all it takes (cachegrind,
// 10^5 rows of 6-digit cells), which its rows per second against the one-formula program
// (bench/compare.py) pay.
// What it holds must reach the stream before anything else is written beside it (a complaint)
// and before the input is waited for: see `before_read`.
class output_block final : public before_reading {
 public:
  // `beside` is the stream of the messages about the same rows.
  explicit output_block(std::ostream& stream, std::ostream* beside = nullptr)
      : out(stream), errors(beside), bytes(block_size) {}
  output_block(const output_block&) = delete;
  output_block& operator=(const output_block&) = delete;
  output_block(output_block&&) = delete;
  output_block& operator=(output_block&&) = delete;
  ~output_block() override { flush(); }

  // Where `count` bytes, at most a block, may be written; `advance` then takes them.
  char* room(std::size_t count) {
    if (bytes.size() - filled < count) flush();
    return bytes.data() + filled;
  }
  void advance(const char* past) { filled = static_cast<std::size_t>(past - bytes.data()); }

  void put(std::string_view text) {
    if (bytes.size() - filled < text.size()) flush();
    if (text.size() > bytes.size()) {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      return;
    }
    text.copy(bytes.data() + filled, text.size());
    filled += text.size();
  }
  void put(char byte) { put(std::string_view(&byte, 1)); }

  // Hands what it holds to the stream.
  void flush() {
    if (filled == 0) return;
    out.write(bytes.data(), static_cast<std::streamsize>(filled));
    filled = 0;
  }

  // Whether the stream lost a write: nobody sees the rows' results any more, so reading more of
  // them is no use.
  [[nodiscard]] bool lost() const { return out.bad(); }

  void before_read(bool may_wait) override {
    flush();
    if (!may_wait) return;
    out.flush();
    if (errors != nullptr) errors->flush();
  }

 private:
  std::ostream& out;
  std::ostream* errors;
  std::vector<char> bytes;
  std::size_t filled = 0;
};

}  // namespace calcola
