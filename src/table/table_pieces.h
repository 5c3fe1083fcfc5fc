// A table file cut into pieces at line ends, for its rows to be computed on several cores, and
// what a piece's rows wrote, kept in order until the piece's turn comes.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace calcola {

// The cores this process may run on; at least 1.
[[nodiscard]] std::size_t usable_cores();

// A stretch of the table's bytes that starts just after a line end (or where the rows start), at
// `start` bytes past the rows' start, on line `first_line` if a record starts there.
struct table_piece {
  std::shared_ptr<const std::string> bytes;
  std::size_t start = 0;
  std::size_t first_line = 0;
  bool last = false;  // the input ends with it

  [[nodiscard]] std::size_t end() const { return start + bytes->size(); }
};

// Reads the rest of a table a piece at a time: `already` (what the header's reader holds) then
// `source`, each piece cut just after its last line end, with the lines before it counted.
class piece_cutter {
 public:
  piece_cutter(std::string_view already, std::streambuf* source, char line_end, std::size_t size,
               std::size_t first_line);

  // The next piece; false at the end of input.
  bool next(table_piece& piece);

 private:
  std::string held;  // read, not yet in a piece
  std::streambuf* input;
  char end_byte;
  std::size_t piece_size;
  std::size_t offset = 0;
  std::size_t line;
};

// Reads the bytes of a string that it does not own.
class memory_input final : public std::streambuf {
 public:
  explicit memory_input(std::string_view bytes);
};

// Reads the pieces one after the other from an offset, each asked of `fetch` by its start.
class piece_chain final : public std::streambuf {
 public:
  // `fetch` gives the piece that holds an offset, or null past the input's end.
  piece_chain(std::function<const table_piece*(std::size_t)> fetch, std::size_t from);

 protected:
  int_type underflow() override;

 private:
  std::function<const table_piece*(std::size_t)> piece_at;
  std::size_t next_offset;
  std::shared_ptr<const std::string> current;  // kept while it is read
};

// What a piece's rows wrote, the results and the messages in the order they were written.
struct written_part {
  bool message = false;
  std::string text;
};

// Two streams, for results and messages, whose writes are kept in order as written_parts.
class recorded_output {
 public:
  recorded_output();
  recorded_output(const recorded_output&) = delete;
  recorded_output& operator=(const recorded_output&) = delete;
  recorded_output(recorded_output&&) = delete;
  recorded_output& operator=(recorded_output&&) = delete;
  ~recorded_output() = default;

  std::ostream& results() { return out; }
  std::ostream& messages() { return err; }
  std::vector<written_part> take();

 private:
  class sink final : public std::streambuf {
   public:
    sink(std::vector<written_part>& kept, bool message) : parts(kept), messages(message) {}

   protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int_type overflow(int_type byte) override;

   private:
    std::vector<written_part>& parts;
    bool messages;
  };

  std::vector<written_part> parts;
  sink out_sink{parts, false};
  sink err_sink{parts, true};
  std::ostream out{&out_sink};
  std::ostream err{&err_sink};
};

// A fixed number of threads that run the tasks given them, in order of arrival.
class worker_pool {
 public:
  explicit worker_pool(std::size_t count);
  worker_pool(const worker_pool&) = delete;
  worker_pool& operator=(const worker_pool&) = delete;
  worker_pool(worker_pool&&) = delete;
  worker_pool& operator=(worker_pool&&) = delete;
  ~worker_pool();

  void run(std::function<void()> task);

 private:
  void work();

  std::mutex lock;
  std::condition_variable waiting;
  std::deque<std::function<void()>> tasks;
  bool closing = false;
  std::size_t size;
  std::vector<std::thread> threads;
};

}  // namespace calcola
