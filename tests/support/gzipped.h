// Text as gzip writes it, for the tests that read gzip'd tables.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace calcola::testing {

// `text` as gzip writes it, one member, in pieces: with `flush_every`, each piece ends flushed
// after that many bytes of the text, as a writer that streams its rows flushes, so that a piece
// inflates whole before the next arrives; the last piece ends the member. Without, one piece.
inline std::vector<std::string> gzipped_pieces(std::string_view text, std::size_t flush_every = 0) {
  z_stream stream{};
  constexpr int gzip_window = 15 + 16;
  constexpr int memory_level = 8;
  EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzip_window, memory_level,
                         Z_DEFAULT_STRATEGY),
            Z_OK);
  std::string in(text);
  // Each flush adds a few bytes beyond the bound.
  std::string out(deflateBound(&stream, in.size()) + in.size() / 4 + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(in.data());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  std::vector<std::string> pieces;
  std::size_t piece_start = 0;
  const auto cut = [&] {
    pieces.push_back(out.substr(piece_start, stream.total_out - piece_start));
    piece_start = stream.total_out;
  };
  for (std::size_t at = 0; flush_every != 0 && at < in.size(); at += flush_every) {
    stream.avail_in = static_cast<uInt>(std::min(flush_every, in.size() - at));
    EXPECT_EQ(deflate(&stream, Z_SYNC_FLUSH), Z_OK);
    cut();
  }
  stream.avail_in = static_cast<uInt>(in.size() - stream.total_in);
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  cut();
  deflateEnd(&stream);
  return pieces;
}

inline std::string gzipped(std::string_view text) { return gzipped_pieces(text).front(); }

}  // namespace calcola::testing
