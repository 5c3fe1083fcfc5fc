// The memory of long lines: blocks given back are handed out again, but never to two holders.
#include "platform/page_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>

namespace calcola {
namespace {

// A size no line arena asks for (they double from 2 MiB), so that the blocks other tests gave
// back play no part here.
constexpr std::size_t block = std::size_t{6} << 20;

bool all_bytes_are(std::span<const unsigned char> bytes, unsigned char value) {
  return std::all_of(bytes.begin(), bytes.end(), [value](unsigned char b) { return b == value; });
}

std::span<unsigned char> filled(void* start, unsigned char value) {
  std::memset(start, value, block);
  return {static_cast<unsigned char*>(start), block};
}

TEST(page_memory_test, a_block_given_back_is_handed_out_again_to_one_holder_at_a_time) {
  std::pmr::memory_resource* const pages = large_page_resource();
  void* const first = pages->allocate(block);
  filled(first, 1);
  pages->deallocate(first, block);

  // The next line of that size takes the kept block; a second one alive beside it gets its own.
  void* const again = pages->allocate(block);
  void* const beside = pages->allocate(block);
  EXPECT_EQ(again, first);
  EXPECT_NE(beside, again);
  const auto a = filled(again, 0xAA);
  const auto b = filled(beside, 0x55);
  EXPECT_TRUE(all_bytes_are(a, 0xAA));
  EXPECT_TRUE(all_bytes_are(b, 0x55));

  // Both back, and two more alive at once: still two blocks, whichever were kept.
  pages->deallocate(again, block);
  pages->deallocate(beside, block);
  void* const third = pages->allocate(block);
  void* const fourth = pages->allocate(block);
  EXPECT_NE(third, fourth);
  const auto c = filled(third, 3);
  const auto d = filled(fourth, 4);
  EXPECT_TRUE(all_bytes_are(c, 3));
  EXPECT_TRUE(all_bytes_are(d, 4));
  pages->deallocate(third, block);
  pages->deallocate(fourth, block);
}

// Past the bound on what it keeps, blocks go back to the system; those kept are still handed
// out one holder at a time.
TEST(page_memory_test, many_blocks_given_back_at_once_are_each_handed_out_once) {
  std::pmr::memory_resource* const pages = large_page_resource();
  constexpr std::size_t count = 16;  // 96 MiB, more than is kept
  void* held[count];
  for (void*& p : held) p = pages->allocate(block);
  for (void* p : held) pages->deallocate(p, block);
  for (std::size_t i = 0; i < count; ++i) {
    held[i] = pages->allocate(block);
    std::memset(held[i], static_cast<int>(i), block);
  }
  for (std::size_t i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(all_bytes_are({static_cast<unsigned char*>(held[i]), block},
                              static_cast<unsigned char>(i)));
  }
  for (void* p : held) pages->deallocate(p, block);
}

}  // namespace
}  // namespace calcola
