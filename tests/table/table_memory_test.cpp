// The table mode takes no more memory for many rows than for a few: every byte the program asks
// for is counted, through the one operator new of this test program.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "console/command_line.h"
#include "support/helpers.h"

namespace {

std::atomic<std::size_t> bytes_handed_out{0};

}  // namespace

void* operator new(std::size_t size) {
  bytes_handed_out.fetch_add(size, std::memory_order_relaxed);
  if (void* const block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { std::free(block); }

namespace calcola {
namespace {

// Takes what it is given and keeps nothing but the count of lines, so that the results of many
// rows take no memory here either.
class line_counter final : public std::streambuf {
 public:
  std::size_t lines = 0;

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::to_int_type('\n'))) ++lines;
    return traits_type::not_eof(c);
  }
};

struct run {
  std::size_t bytes;
  std::size_t lines;
  int status;
};

// The bytes handed out while the table runs; the table is made before, and the results go
// nowhere.
run table_of(const std::string& header, const std::string& row, std::size_t rows) {
  std::istringstream in(header + testing::repeated(row, rows));
  line_counter results;
  std::ostream out(&results);
  std::ostringstream err;
  const std::vector<const char*> arguments = {"-t", "C0*exp(n*t)"};
  const std::size_t before = bytes_handed_out.load();
  const std::optional<int> status = run_command_line(arguments, in, out, err);
  return {bytes_handed_out.load() - before, results.lines, status.value_or(-1)};
}

TEST(table_memory_test, many_rows_take_the_memory_of_a_few) {
  struct form {
    const char* header;
    const char* row;
  };
  // Plain cells; quoted ones, some holding separators, doubled quotes and line breaks.
  const form forms[] = {
      {"C0\tn\tt\n", "2.5\t-0.125\t10\n"},
      {"c0;n;t\n", "2,5;-0,125;10\n"},
      {"nome,C0,n,t\n", "\"Rossi, \"\"Mario\"\"\",\"2.5\",-0.125,10\n"},
      {"\"nota\";\"C0\";n;t\r\n", "\"riga\r\naltra; riga\";2,5;\"-0,125\";10\r\n"}};
  for (const form& f : forms) {
    SCOPED_TRACE(f.header);
    // What a C++ library sets up once, at its first use in the process, is not the table's.
    (void)table_of(f.header, f.row, 1);
    const run few = table_of(f.header, f.row, 10);
    const run many = table_of(f.header, f.row, 100'000);
    EXPECT_EQ(few.lines, 10u);
    EXPECT_EQ(many.lines, 100'000u);
    EXPECT_EQ(many.status, status_answered);
    EXPECT_GT(few.bytes, 0u);
    EXPECT_EQ(many.bytes, few.bytes);
  }
}

}  // namespace
}  // namespace calcola
