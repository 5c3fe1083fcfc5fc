// A table read through zlib when it starts as gzip writes it, and the other compressed formats
// told by their first bytes, so that the table mode reads or refuses them at once.
#include "table/compressed_input.h"

#include <algorithm>
#include <array>
#include <cstddef>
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

class gzip_input final : public decompressed_input {
 public:
  gzip_input(std::streambuf* compressed, std::string_view start)
      : source(compressed), input(std::max(block_size, start.size())), output(block_size) {
    std::copy(start.begin(), start.end(), input.begin());
    stream.next_in = as_bytes(input.data());
    stream.avail_in = static_cast<uInt>(start.size());
    // 16 more than the largest window: a gzip member, with its header and trailer.
    constexpr int gzip_window = 15 + 16;
    started = inflateInit2(&stream, gzip_window) == Z_OK;
    if (!started) failure = wording::gzip_damaged;
  }
  gzip_input(const gzip_input&) = delete;
  gzip_input& operator=(const gzip_input&) = delete;
  ~gzip_input() override {
    // Z_STREAM_ERROR only for a stream that inflateInit2 did not start, which `started` rules
    // out; and a destructor could do nothing about it.
    if (started) (void)inflateEnd(&stream);
  }

  [[nodiscard]] std::optional<std::string_view> fault() const override { return failure; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    while (started && !failure) {
      if (stream.avail_in == 0 && !refill()) {
        // The input may end between members, and nowhere else.
        if (!member_ended) failure = wording::gzip_truncated;
        break;
      }
      if (member_ended) {
        // Another member follows, as `cat a.gz b.gz` makes: gzip reads them as one.
        inflateReset(&stream);
        member_ended = false;
      }
      if (const std::size_t count = inflate_some(); count != 0) {
        setg(output.data(), output.data(), output.data() + count);
        return traits_type::to_int_type(*gptr());
      }
    }
    return traits_type::eof();
  }

 private:
  // Inflates what the input holds into the output block; returns the bytes made.
  std::size_t inflate_some() {
    stream.next_out = as_bytes(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    const int result = inflate(&stream, Z_NO_FLUSH);
    if (result == Z_STREAM_END) member_ended = true;
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
      failure = wording::gzip_damaged;
    }
    return output.size() - stream.avail_out;
  }

  // Takes what the compressed stream has ready, waiting for it if need be; false at its end.
  bool refill() {
    if (traits_type::eq_int_type(source->sgetc(), traits_type::eof())) return false;
    const std::streamsize ready = std::max<std::streamsize>(source->in_avail(), 1);
    const auto room = static_cast<std::streamsize>(input.size());
    const std::streamsize count = source->sgetn(input.data(), std::min(ready, room));
    stream.next_in = as_bytes(input.data());
    stream.avail_in = static_cast<uInt>(count);
    return count > 0;
  }

  std::streambuf* source;
  std::vector<char> input;
  std::vector<char> output;
  z_stream stream{};
  bool started = false;
  bool member_ended = false;
  std::optional<std::string_view> failure;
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
