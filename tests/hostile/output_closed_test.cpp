// The reader of the program's output goes away while input keeps coming: a pipeline whose last
// command quit early. Nobody can see an answer any more, so the program must end, whether the
// broken pipe kills it or it notices the failed write itself, and not go on reading for ever.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "support/child_process.h"
#include "support/helpers.h"

namespace calcola {
namespace {

using testing::child_process;
using testing::repeated;

using std::chrono::milliseconds;

constexpr milliseconds time_to_end{10'000};

const std::string expression_prompt = "INVIO per terminare\n";

struct closed_case {
  const char* what;
  bool read_banner_first;  // else the output is closed before the program prints anything
  bool program_ignores_broken_pipes;
  std::string first;  // written once
  std::string again;  // then written over and over, until the program ends
};

struct ending {
  bool started = false;
  std::optional<child_process::ending> how;  // nothing while it still ran at the deadline
  std::string printed;
};

// Starts the program, closes its output as `c` says, and feeds it until it ends or the time is
// up; a program still running then is killed.
ending feed_until_it_ends(const closed_case& c) {
  ending result;
  child_process calcola(CALCOLA_BINARY, c.program_ignores_broken_pipes);
  if (!calcola.started()) return result;
  result.started = true;
  const auto deadline = child_process::clock::now() + time_to_end;

  if (c.read_banner_first) {
    while (!std::string_view(result.printed).ends_with(expression_prompt) &&
           calcola.read_some(result.printed, deadline)) {
    }
  }
  calcola.close_output();

  std::string_view pending = c.first;
  bool input_open = true;
  while (child_process::clock::now() < deadline) {
    result.how = calcola.wait_for_end(child_process::clock::now());
    if (result.how) break;
    if (!input_open) {
      std::this_thread::sleep_for(milliseconds{10});
      continue;
    }
    if (pending.empty()) pending = c.again;
    const auto written = calcola.write_some(pending, milliseconds{10});
    if (written) {
      pending.remove_prefix(*written);
    } else {
      // The program closed its input: it is ending, or has ended.
      calcola.close_input();
      input_open = false;
    }
  }
  return result;
}

TEST(output_closed_test, the_program_ends_when_nobody_reads_its_output_any_more) {
  const std::string sums = repeated("2+3\n", 16 << 10);
  const std::string ten_megabytes = repeated("1+", 5'000'000) + "1\n";
  // "y" is an expression with one variable; answering y to the question, then 1 to its value,
  // goes on for as long as the input does, without ever reaching an empty line.
  const std::string changes = repeated("y\n1\n", 16 << 10);
  const closed_case cases[] = {
      {"closed after the banner, results to print", true, false, {}, sums},
      {"closed at once, a 10 MB line first", false, false, ten_megabytes, sums},
      {"closed after the banner, broken pipes ignored", true, true, {}, changes},
      {"closed at once, broken pipes ignored, a 10 MB line first", false, true, ten_megabytes,
       changes},
  };
  if (!child_process::unsupported_reason().empty()) {
    GTEST_SKIP() << child_process::unsupported_reason();
  }
  for (const closed_case& c : cases) {
    SCOPED_TRACE(c.what);
    const ending e = feed_until_it_ends(c);
    ASSERT_TRUE(e.started) << CALCOLA_BINARY;
    if (c.read_banner_first) {
      EXPECT_TRUE(e.printed.starts_with("TEST per il calcolo di espressioni mediante\n"))
          << e.printed;
    }
    EXPECT_TRUE(e.how) << "still running after " << time_to_end.count() << " ms";
    if (!e.how) continue;
    // Killed by the broken pipe, or ended on its own as at the end of input: nothing else.
    if (e.how->killed_by_broken_pipe) {
      EXPECT_FALSE(c.program_ignores_broken_pipes);
    } else {
      EXPECT_EQ(e.how->exit_status, 0);
    }
  }
}

}  // namespace
}  // namespace calcola
