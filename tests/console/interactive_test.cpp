// Drives the built program through pipes as a person at the keyboard would: each answer is
// typed only once its prompt is on the screen. A prompt left in the program's buffer while it
// waits for input leaves the test waiting too, and the test fails at the timeout.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "support/child_process.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace calcola {
namespace {

using testing::child_process;

constexpr std::chrono::milliseconds prompt_timeout{10'000};

class session {
 public:
  explicit session(const char* program) : calcola(program) {}

  bool started() const { return calcola.started(); }

  // True once everything printed so far ends with `prompt`: the program has nothing more to
  // say and waits for the answer.
  bool shows(std::string_view prompt) {
    const auto deadline = child_process::clock::now() + prompt_timeout;
    while (!std::string_view(printed).ends_with(prompt)) {
      if (!calcola.read_some(printed, deadline)) return false;
    }
    return true;
  }

  void type(std::string_view text) {
    ASSERT_TRUE(calcola.write_all(text)) << "the program stopped reading";
  }

  // Reads what is left up to the end of the output, and returns the exit status, or -1 when the
  // program did not end normally within the timeout.
  int finish() {
    calcola.close_input();
    const auto deadline = child_process::clock::now() + prompt_timeout;
    while (calcola.read_some(printed, deadline)) {
    }
    if (!calcola.at_end()) return -1;
    const auto ending = calcola.wait_for_end(deadline);
    return ending ? ending->exit_status : -1;
  }

  std::string printed;

 private:
  child_process calcola;
};

TEST(interactive_test, every_prompt_is_shown_before_the_program_waits_for_its_answer) {
  if (!child_process::unsupported_reason().empty()) {
    GTEST_SKIP() << child_process::unsupported_reason();
  }
  const std::string expression_prompt = "INVIO per terminare\n";
  const std::string question = "Desideri modificare le variabili ? (y/n) ";
  session calcola(CALCOLA_BINARY);
  ASSERT_TRUE(calcola.started()) << CALCOLA_BINARY;

  ASSERT_TRUE(calcola.shows(expression_prompt)) << calcola.printed;
  calcola.type("C0*exp(n*t)\n");
  struct cycle {
    const char* values[3];  // for c0, n and t
    const char* answer;
  };
  for (const cycle& r : {cycle{{"2", "1", "0.5"}, "y\n"}, cycle{{"1", "2", "1"}, "n\n"}}) {
    const char* const prompts[] = {"c0 = ", "n = ", "t = "};
    for (std::size_t i = 0; i < std::size(prompts); ++i) {
      ASSERT_TRUE(calcola.shows(prompts[i])) << calcola.printed;
      calcola.type(std::string(r.values[i]) + "\n");
    }
    ASSERT_TRUE(calcola.shows(question)) << calcola.printed;
    calcola.type(r.answer);
  }
  ASSERT_TRUE(calcola.shows(expression_prompt)) << calcola.printed;
  calcola.type("\n");
  EXPECT_EQ(calcola.finish(), 0) << calcola.printed;

  // The same session as the recorded one, typed ahead there instead of prompt by prompt.
  std::ifstream recorded(CALCOLA_TRANSCRIPTS "/worked/with_variables.out", std::ios::binary);
  EXPECT_EQ(calcola.printed, std::string(std::istreambuf_iterator<char>(recorded), {}));
}

#ifndef _WIN32
// A program that writes rows into a FIFO given as the table's file, and reads each result before
// it writes the next row, as it would through standard input.
TEST(interactive_test, a_fifo_given_as_a_table_file_gets_each_result_before_the_next_read) {
  if (!child_process::unsupported_reason().empty()) {
    GTEST_SKIP() << child_process::unsupported_reason();
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("calcola-fifo-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string fifo = (folder / "righe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  {
    child_process calcola(CALCOLA_BINARY, {"-t", "x*2", fifo});
    ASSERT_TRUE(calcola.started());
    // Opening waits for the program to open its end.
    std::ofstream rows(fifo, std::ios::binary);
    std::string printed;
    for (const auto& [row, result] : {std::pair{"x\n1\n", "2\n"}, std::pair{"2\n", "2\n4\n"}}) {
      rows << row << std::flush;
      const auto deadline = child_process::clock::now() + prompt_timeout;
      while (printed != result && calcola.read_some(printed, deadline)) {
      }
      EXPECT_EQ(printed, result);
    }
  }
  std::filesystem::remove_all(folder);
}
#endif

}  // namespace
}  // namespace calcola
