#include "table/compressed_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "table/table_messages.h"

#ifdef CALCOLA_HAVE_ZLIB
#include "support/gzipped.h"

namespace calcola {
namespace {

using testing::gzipped;
using testing::gzipped_pieces;

// Rows enough for many blocks, inflated and compressed, and not too alike for zlib.
std::string many_rows(std::size_t count) {
  std::string text = "C0,n,t\n";
  for (std::size_t row = 0; row < count; ++row) {
    text += std::to_string(row * 7919 % 4500) + "," + std::to_string(row % 97) + ",0." +
            std::to_string(row * 104729 % 100001) + "\n";
  }
  return text;
}

// Hands out its bytes in the pieces given, each only once the one before is all taken, as a pipe
// does; notes how much of the table its reader had been given whenever a read had to wait.
class piecewise_source final : public std::streambuf {
 public:
  piecewise_source(std::vector<std::string> parts, const std::string& taken)
      : pieces(std::move(parts)), reader_has(taken) {}

  std::vector<std::size_t> waits;

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (next == pieces.size()) return traits_type::eof();
    waits.push_back(reader_has.size());
    std::string& piece = pieces[next++];
    setg(piece.data(), piece.data(), piece.data() + piece.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::vector<std::string> pieces;
  std::size_t next = 0;
  const std::string& reader_has;
};

// Everything the buffer hands out, a byte at a time as the table reader's peeks may take it, or
// at most `most` bytes.
void read_all(std::streambuf& inflated, std::string& into, std::size_t most = std::string::npos) {
  while (into.size() < most) {
    const auto c = inflated.sbumpc();
    if (std::streambuf::traits_type::eq_int_type(c, std::streambuf::traits_type::eof())) break;
    into.push_back(std::streambuf::traits_type::to_char_type(c));
  }
}

struct read_back {
  std::string text;
  std::optional<std::string_view> fault;
};

read_back inflate_whole(const std::string& compressed, std::size_t first_bytes = 2) {
  std::stringbuf source(compressed.substr(first_bytes));
  const std::unique_ptr<decompressed_input> inflated =
      read_gzip(&source, std::string_view(compressed).substr(0, first_bytes));
  read_back got;
  read_all(*inflated, got.text);
  got.fault = inflated->fault();
  return got;
}

TEST(compressed_input_test, inflates_many_blocks_and_members_whole) {
  const std::string rows = many_rows(60000);
  const std::string members = gzipped(rows) + gzipped("x\n") + gzipped(rows);
  const read_back got = inflate_whole(members, 100);
  EXPECT_EQ(got.text, rows + "x\n" + rows);
  EXPECT_EQ(got.fault, std::nullopt);
}

TEST(compressed_input_test, hands_out_what_came_before_a_fault_then_names_it) {
  const std::string rows = many_rows(50000);
  const std::string good = gzipped(rows);
  struct row {
    const char* what;
    std::string compressed;
    std::string_view fault;
    // Whether what comes of the second member is the table's own start: a damaged one may
    // inflate to other bytes before its check fails.
    bool rest_sound;
  };
  std::string damaged = good + good;
  damaged[good.size() + good.size() / 2] ^= 0x55;
  const row rows_of_cases[] = {
      {"cut short in the second member", (good + good).substr(0, good.size() + 1000),
       wording::gzip_truncated, true},
      {"damaged in the second member", damaged, wording::gzip_damaged, false},
      {"bytes after a member that start no other", good + "not gzip", wording::gzip_damaged, true},
  };
  for (const row& r : rows_of_cases) {
    SCOPED_TRACE(r.what);
    const read_back got = inflate_whole(r.compressed);
    // The whole first member, then as much of the second as could be read.
    ASSERT_GE(got.text.size(), rows.size());
    EXPECT_EQ(got.text.substr(0, rows.size()), rows);
    if (r.rest_sound) {
      EXPECT_EQ(got.text.substr(rows.size()), rows.substr(0, got.text.size() - rows.size()));
    }
    EXPECT_EQ(got.fault, r.fault);
  }
}

// A table that a program writes as it goes: the reader must have every row of a piece before it
// waits for the next piece, or the results of those rows would wait with it.
TEST(compressed_input_test, hands_out_each_piece_before_waiting_for_the_next) {
  const std::string rows = many_rows(3000);
  constexpr std::size_t piece = 20000;
  std::vector<std::string> parts = gzipped_pieces(rows, piece);
  ASSERT_GT(parts.size(), 3U);
  const std::string start = parts.front().substr(0, 2);
  parts.front().erase(0, 2);
  std::string got;
  piecewise_source source(parts, got);
  const std::unique_ptr<decompressed_input> inflated = read_gzip(&source, start);
  read_all(*inflated, got);
  EXPECT_EQ(got, rows);
  // Before each piece after the first, all that the pieces before it hold.
  ASSERT_EQ(source.waits.size(), parts.size());
  for (std::size_t at = 1; at < parts.size(); ++at) {
    EXPECT_EQ(source.waits[at], std::min(at * piece, rows.size())) << "piece " << at;
  }
}

// A reader that stops early (a header refused) ends the inflater while it still has work.
TEST(compressed_input_test, a_reader_that_stops_early_ends_the_inflating) {
  const std::string compressed = gzipped(many_rows(60000));
  std::stringbuf source(compressed.substr(2));
  std::string got;
  {
    const std::unique_ptr<decompressed_input> inflated =
        read_gzip(&source, std::string_view(compressed).substr(0, 2));
    read_all(*inflated, got, 10);
    EXPECT_EQ(inflated->fault(), std::nullopt);
  }
  EXPECT_EQ(got, "C0,n,t\n0,0");
}

}  // namespace
}  // namespace calcola
#endif
