// A table file in pieces cut at line ends, and the threads that compute them.
#include "table/table_pieces.h"

#include <algorithm>
#include <utility>

#include "platform/standard_streams.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace calcola {

std::size_t usable_cores() {
#if defined(__linux__)
  // A process confined to some cores (taskset, a container) runs on those alone.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int count = CPU_COUNT(&allowed);
    if (count > 0) return static_cast<std::size_t>(count);
  }
#endif
  return std::max(1U, std::thread::hardware_concurrency());
}

namespace {

// How many times `byte` stands in `bytes`, in byte-wide sums that the compiler turns into vector
// steps: std::count took 3 instructions a byte, 4% of all the table of C0*exp(n*t) took on two
// cores (cachegrind, 10^6 rows), which the CPU time against one core pays.
std::size_t count_of(std::string_view bytes, char byte) {
  constexpr std::size_t run = 255;  // the most a byte-wide sum holds
  std::size_t total = 0;
  for (std::size_t at = 0; at < bytes.size(); at += run) {
    const std::string_view part = bytes.substr(at, run);
    unsigned char found = 0;
    for (const char each : part) found = static_cast<unsigned char>(found + (each == byte ? 1 : 0));
    total += found;
  }
  return total;
}

}  // namespace

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the line end, the size, the first line
piece_cutter::piece_cutter(std::string_view already, std::streambuf* source, char line_end,
                           std::size_t size, std::size_t first_line)
    : held(already),
      input(source),
      end_byte(line_end),
      piece_size(std::max<std::size_t>(size, 1)),
      line(first_line) {}

bool piece_cutter::next(table_piece& piece) {
  // The bytes after the last cut start the next piece: only they are copied, never a piece.
  auto bytes = std::make_shared<std::string>(std::move(held));
  held.clear();
  while (bytes->size() < piece_size && input != nullptr) {
    const std::size_t had = bytes->size();
    bytes->resize(piece_size);
    const auto got = static_cast<std::size_t>(
        input->sgetn(bytes->data() + had, static_cast<std::streamsize>(piece_size - had)));
    bytes->resize(had + got);
    if (got == 0) input = nullptr;
  }
  if (bytes->empty()) return false;
  // Just after the last line end; a piece without one is cut where it is, and its rows are then
  // read on one core.
  const std::size_t last_end = bytes->rfind(end_byte);
  const bool whole = input == nullptr;
  const std::size_t cut = whole || last_end == std::string::npos ? bytes->size() : last_end + 1;
  held.assign(*bytes, cut);
  bytes->resize(cut);
  piece.bytes = bytes;
  piece.start = offset;
  piece.first_line = line;
  piece.last = whole;
  offset += cut;
  line += count_of(*bytes, end_byte);
  return true;
}

memory_input::memory_input(std::string_view bytes) {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): a get area is only ever read
  char* const first = const_cast<char*>(bytes.data());
  setg(first, first, first + bytes.size());
}

piece_chain::piece_chain(std::function<const table_piece*(std::size_t)> fetch, std::size_t from)
    : piece_at(std::move(fetch)), next_offset(from) {}

piece_chain::int_type piece_chain::underflow() {
  if (gptr() != egptr()) return traits_type::to_int_type(*gptr());
  const table_piece* piece = piece_at(next_offset);
  if (piece == nullptr || piece->end() <= next_offset) return traits_type::eof();
  current = piece->bytes;
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): a get area is only ever read
  char* const first = const_cast<char*>(current->data());
  setg(first, first + (next_offset - piece->start), first + current->size());
  next_offset = piece->end();
  return traits_type::to_int_type(*gptr());
}

recorded_output::recorded_output() = default;

std::vector<written_part> recorded_output::take() {
  out.flush();
  err.flush();
  return std::exchange(parts, {});
}

std::streamsize recorded_output::sink::xsputn(const char* bytes, std::streamsize count) {
  if (count <= 0) return 0;
  // Parts of a block or so each: gathering all of a piece's results in one text took copies as
  // it grew.
  if (parts.empty() || parts.back().message != messages || parts.back().text.size() >= block_size) {
    parts.push_back({messages, {}});
  }
  parts.back().text.append(bytes, static_cast<std::size_t>(count));
  return count;
}

recorded_output::sink::int_type recorded_output::sink::overflow(int_type byte) {
  if (traits_type::eq_int_type(byte, traits_type::eof())) return traits_type::not_eof(byte);
  const char written = traits_type::to_char_type(byte);
  xsputn(&written, 1);
  return byte;
}

worker_pool::worker_pool(std::size_t count) : size(count) {}

worker_pool::~worker_pool() {
  {
    const std::lock_guard<std::mutex> hold(lock);
    closing = true;
  }
  waiting.notify_all();
  for (std::thread& thread : threads) thread.join();
}

void worker_pool::run(std::function<void()> task) {
  // Started with the first task: a table that fits in one piece starts none.
  while (threads.size() < size) threads.emplace_back([this] { work(); });
  {
    const std::lock_guard<std::mutex> hold(lock);
    tasks.push_back(std::move(task));
  }
  waiting.notify_one();
}

void worker_pool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> hold(lock);
      waiting.wait(hold, [this] { return closing || !tasks.empty(); });
      if (tasks.empty()) return;
      task = std::move(tasks.front());
      tasks.pop_front();
    }
    task();
  }
}

}  // namespace calcola
