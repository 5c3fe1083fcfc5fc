// A table read through zlib when it starts as gzip writes it, and the other compressed formats
// told by their first bytes, so that the table mode reads or refuses them at once.
#include "table/compressed_input.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/standard_streams.h"
#include "table/table_messages.h"

#ifdef CALCOLA_HAVE_ZLIB
#include <zlib.h>
#endif

namespace calcola {

namespace {

// Each format's first bytes; in bzip2's, '#' stands for the block size, a digit from 1 to 9.
struct magic {
  compression format;
  std::string_view bytes;
};
constexpr std::array<magic, 6> magics = {{
    {compression::gzip, "\x1F\x8B"},
    {compression::xz, std::string_view("\xFD"
                                       "7zXZ\0",
                                       6)},
    {compression::zstd, "\x28\xB5\x2F\xFD"},
    // A block's mark (0x314159265359, the digits of pi), or the end of an empty stream's
    // (those of sqrt(pi)): "BZh" alone might start a header.
    {compression::bzip2, "BZh#1AY&SY"},
    {compression::bzip2, "BZh#\x17\x72\x45\x38\x50\x90"},
    {compression::zip, "PK\x03\x04"},
}};

// Whether `start` agrees with `bytes` as far as both go.
bool agrees(std::string_view start, std::string_view bytes) {
  const std::size_t length = std::min(start.size(), bytes.size());
  for (std::size_t at = 0; at < length; ++at) {
    const bool digit = bytes[at] == '#' && start[at] >= '1' && start[at] <= '9';
    if (!digit && bytes[at] != start[at]) return false;
  }
  return true;
}

}  // namespace

std::optional<compression> compression_of(std::string_view start, bool whole) {
  bool undecided = false;
  for (const magic& known : magics) {
    if (!agrees(start, known.bytes)) continue;
    if (start.size() >= known.bytes.size()) return known.format;
    undecided = true;
  }
  if (undecided && !whole) return std::nullopt;
  return compression::none;
}

compression_name name_of(compression format) {
  switch (format) {
    case compression::gzip:
      return {"gzip", "zcat"};
    case compression::xz:
      return {"xz", "xzcat"};
    case compression::zstd:
      return {"zstd", "zstdcat"};
    case compression::bzip2:
      return {"bzip2", "bzcat"};
    case compression::zip:
      return {"zip", "unzip -p"};
    default:
      return {};
  }
}

#ifdef CALCOLA_HAVE_ZLIB

namespace {

// zlib's bytes are unsigned chars; a stream buffer's are chars.
Bytef* as_bytes(char* text) { return static_cast<Bytef*>(static_cast<void*>(text)); }

// Blocks of bytes, a fixed number of them, each either free or waiting in order for its reader.
struct block_pool {
  explicit block_pool(std::size_t count) : blocks(count, std::vector<char>(block_size)) {
    for (std::size_t at = 0; at < count; ++at) free.push_back(at);
  }
  std::vector<std::vector<char>> blocks;
  std::vector<std::size_t> filled = std::vector<std::size_t>(blocks.size());
  std::deque<std::size_t> free;
  std::deque<std::size_t> ready;
};

// Inflating takes a core of its own, beside the rows: on two cores a gzip'd table of 10^7 rows
// took 0.73 times the wall time of `zcat FILE | calcola -t` and 0.78 times its CPU time (7 paired
// runs at a load of 6 to 8; 0.64 of its wall time at a load of 4), where inflating in line took
// 0.89 to 1.07 times the pipe's wall time in earlier runs (bench/README.md). The inflater touches
// no stream: the reading thread hands it the compressed blocks, as a read that may wait for its
// user also writes the results out first (standard input, a FIFO). Memory is bounded by the blocks:
// 4 of compressed bytes and 8 of inflated ones, 768 KiB, and zlib's 32 KiB window.
class gzip_input final : public decompressed_input {
 public:
  gzip_input(std::streambuf* compressed, std::string_view start)
      : source(compressed), packed(packed_blocks), unpacked(unpacked_blocks) {
    std::vector<char>& first = packed.blocks.front();
    first.resize(std::max(block_size, start.size()));
    std::copy(start.begin(), start.end(), first.begin());
    packed.free.pop_front();
    packed.filled.front() = start.size();
    packed.ready.push_back(0);
    // 16 more than the largest window: a gzip member, with its header and trailer.
    constexpr int gzip_window = 15 + 16;
    if (inflateInit2(&stream, gzip_window) != Z_OK) {
      failure = wording::gzip_damaged;
      inflated_all = true;
      return;
    }
    started = true;
    inflater = std::thread([this] { inflate_all(); });
  }
  gzip_input(const gzip_input&) = delete;
  gzip_input& operator=(const gzip_input&) = delete;
  ~gzip_input() override {
    if (!started) return;
    {
      const std::lock_guard<std::mutex> hold(lock);
      stopping = true;
    }
    changed.notify_all();
    inflater.join();
    // Z_STREAM_ERROR only for a stream that inflateInit2 did not start, which `started` rules
    // out; and a destructor could do nothing about it.
    (void)inflateEnd(&stream);
  }

  [[nodiscard]] std::optional<std::string_view> fault() const override {
    const std::lock_guard<std::mutex> hold(lock);
    return failure;
  }

 protected:
  std::streamsize showmanyc() override {
    const std::lock_guard<std::mutex> hold(lock);
    if (!unpacked.ready.empty()) {
      return static_cast<std::streamsize>(unpacked.filled[unpacked.ready.front()]);
    }
    return inflated_all ? -1 : 0;
  }

  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    give_back_taken();
    for (;;) {
      hand_over(false);
      std::unique_lock<std::mutex> hold(lock);
      changed.wait(hold, [this] { return !unpacked.ready.empty() || inflated_all || starving(); });
      if (!unpacked.ready.empty()) {
        taken = unpacked.ready.front();
        unpacked.ready.pop_front();
        char* const first = unpacked.blocks[taken].data();
        setg(first, first, first + unpacked.filled[taken]);
        return traits_type::to_int_type(*gptr());
      }
      if (inflated_all) return traits_type::eof();
      hold.unlock();
      hand_over(true);
    }
  }

 private:
  static constexpr std::size_t packed_blocks = 4;
  static constexpr std::size_t unpacked_blocks = 8;
  // An inflater that has filled every block waits for half of them back, not for each one: over
  // the 10^7-row gzip'd table that halves its waits (14,500 context switches against 7,300 to
  // 9,200, /usr/bin/time), for 0.89 times the CPU time (7 paired runs, at a load of 7).
  static constexpr std::size_t unpacked_resume = unpacked_blocks / 2;
  static constexpr std::size_t none = static_cast<std::size_t>(-1);

  // Whether the inflater waits for compressed bytes that only a read that may wait can bring.
  [[nodiscard]] bool starving() const {
    return inflater_waits && packed.ready.empty() && !source_ended;
  }

  void give_back_taken() {
    if (taken == none) return;
    bool enough = false;
    {
      const std::lock_guard<std::mutex> hold(lock);
      unpacked.free.push_back(taken);
      enough = unpacked.free.size() == unpacked_resume;
    }
    taken = none;
    setg(nullptr, nullptr, nullptr);
    if (enough) changed.notify_all();
  }

  // Reads the compressed bytes the source has ready into the free blocks, for the inflater; with
  // `wait`, the first read may wait for them. At the source's end, says so.
  void hand_over(bool wait) {
    for (;; wait = false) {
      if (!wait && source->in_avail() <= 0) return;
      std::size_t block = none;
      {
        const std::lock_guard<std::mutex> hold(lock);
        if (source_ended || packed.free.empty()) return;
        block = packed.free.front();
        packed.free.pop_front();
      }
      std::vector<char>& bytes = packed.blocks[block];
      const bool ended = traits_type::eq_int_type(source->sgetc(), traits_type::eof());
      const std::streamsize ready = std::max<std::streamsize>(source->in_avail(), 1);
      const auto room = static_cast<std::streamsize>(bytes.size());
      const std::streamsize count = ended ? 0 : source->sgetn(bytes.data(), std::min(ready, room));
      {
        const std::lock_guard<std::mutex> hold(lock);
        packed.filled[block] = static_cast<std::size_t>(std::max<std::streamsize>(count, 0));
        (count > 0 ? packed.ready : packed.free).push_back(block);
        if (count <= 0) source_ended = true;
      }
      changed.notify_all();
    }
  }

  // The inflater's thread: every compressed block in turn, until the end of the source, a fault,
  // or the reader's end.
  void inflate_all() {
    for (;;) {
      std::size_t block = none;
      {
        std::unique_lock<std::mutex> hold(lock);
        inflater_waits = true;
        changed.notify_all();
        changed.wait(hold, [this] { return stopping || !packed.ready.empty() || source_ended; });
        inflater_waits = false;
        if (stopping) return;
        if (packed.ready.empty()) {
          // The input may end between members, and nowhere else.
          if (!member_ended) failure = wording::gzip_truncated;
          break;
        }
        block = packed.ready.front();
        packed.ready.pop_front();
      }
      stream.next_in = as_bytes(packed.blocks[block].data());
      stream.avail_in = static_cast<uInt>(packed.filled[block]);
      const bool going = inflate_block();
      {
        const std::lock_guard<std::mutex> hold(lock);
        packed.free.push_back(block);
        if (!going) break;
      }
    }
    const std::lock_guard<std::mutex> hold(lock);
    inflated_all = true;
    changed.notify_all();
  }

  // Inflates the compressed bytes in hand into the free blocks, handing each over; false at a
  // fault or when the reader has gone.
  bool inflate_block() {
    bool more_out = false;
    while (stream.avail_in > 0 || more_out) {
      if (member_ended) {
        if (stream.avail_in == 0) break;
        // Another member follows, as `cat a.gz b.gz` makes: gzip reads them as one.
        inflateReset(&stream);
        member_ended = false;
      }
      std::size_t block = none;
      {
        std::unique_lock<std::mutex> hold(lock);
        if (unpacked.free.empty()) {
          changed.wait(hold,
                       [this] { return stopping || unpacked.free.size() >= unpacked_resume; });
        }
        if (stopping) return false;
        block = unpacked.free.front();
        unpacked.free.pop_front();
      }
      const std::size_t count = inflate_into(unpacked.blocks[block]);
      more_out = stream.avail_out == 0;
      {
        const std::lock_guard<std::mutex> hold(lock);
        unpacked.filled[block] = count;
        (count == 0 ? unpacked.free : unpacked.ready).push_back(block);
        if (failure) return false;
      }
      if (count != 0) changed.notify_all();
    }
    return true;
  }

  // Inflates what the input holds into `output`; returns the bytes made.
  std::size_t inflate_into(std::vector<char>& output) {
    stream.next_out = as_bytes(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    const int result = inflate(&stream, Z_NO_FLUSH);
    if (result == Z_STREAM_END) member_ended = true;
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
      const std::lock_guard<std::mutex> hold(lock);
      failure = wording::gzip_damaged;
    }
    return output.size() - stream.avail_out;
  }

  // The reading thread's alone.
  std::streambuf* source;
  std::size_t taken = none;
  // The inflater's alone while it runs.
  z_stream stream{};
  bool member_ended = false;
  bool started = false;
  // Shared, under `lock`.
  mutable std::mutex lock;
  std::condition_variable changed;
  block_pool packed;
  block_pool unpacked;
  bool source_ended = false;
  bool inflater_waits = false;
  bool inflated_all = false;
  bool stopping = false;
  std::optional<std::string_view> failure;
  std::thread inflater;
};

}  // namespace

std::unique_ptr<decompressed_input> read_gzip(std::streambuf* compressed, std::string_view start) {
  return std::make_unique<gzip_input>(compressed, start);
}

#else

std::unique_ptr<decompressed_input> read_gzip(std::streambuf* /*compressed*/,
                                              std::string_view /*start*/) {
  return nullptr;
}

#endif

}  // namespace calcola
