// Drives the built program through pipes as a person at the keyboard would: each answer is
// typed only once its prompt is on the screen. A prompt left in the program's buffer while it
// waits for input leaves the test waiting too, and the test fails at the timeout.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "support/helpers.h"

namespace calcola {
namespace {

using testing::ignore_broken_pipes;

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr milliseconds prompt_timeout{10'000};

// A child process whose standard input and output are pipes held by the test.
class session {
 public:
  explicit session(const char* program) {
    int to_child[2];
    int from_child[2];
    if (pipe2(to_child, O_CLOEXEC) != 0) return;
    if (pipe2(from_child, O_CLOEXEC) != 0) {
      close(to_child[0]);
      close(to_child[1]);
      return;
    }
    pid = fork();
    if (pid == 0) {
      // dup2 clears close-on-exec on the copies, so only these two reach the program.
      if (dup2(to_child[0], STDIN_FILENO) < 0 || dup2(from_child[1], STDOUT_FILENO) < 0) _exit(127);
      execl(program, program, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    input = to_child[1];
    output = from_child[0];
    if (pid < 0) close_input();
  }

  session(const session&) = delete;
  session& operator=(const session&) = delete;

  ~session() {
    close_input();
    if (output >= 0) close(output);
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }

  bool started() const { return pid > 0 && output >= 0; }

  // True once everything printed so far ends with `prompt`: the program has nothing more to
  // say and waits for the answer.
  bool shows(std::string_view prompt) {
    const auto deadline = steady_clock::now() + prompt_timeout;
    while (!std::string_view(printed).ends_with(prompt)) {
      if (!read_some(deadline)) return false;
    }
    return true;
  }

  void type(std::string_view text) {
    while (!text.empty()) {
      const ssize_t written = write(input, text.data(), text.size());
      if (written < 0 && errno == EINTR) continue;
      ASSERT_GT(written, 0) << "the program stopped reading";
      text.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  // Reads what is left up to the end of the output, and returns the exit status, or -1 when the
  // program did not end normally within the timeout.
  int finish() {
    close_input();
    const auto deadline = steady_clock::now() + prompt_timeout;
    while (read_some(deadline)) {
    }
    if (!at_end) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string printed;

 private:
  bool read_some(steady_clock::time_point deadline) {
    for (;;) {
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd ready{output, POLLIN, 0};
      const int polled = poll(&ready, 1, static_cast<int>(left.count()));
      if (polled < 0 && errno == EINTR) continue;
      if (polled <= 0) return false;
      char chunk[4096];
      const ssize_t got = read(output, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        at_end = true;
        return false;
      }
      printed.append(chunk, static_cast<std::size_t>(got));
      return true;
    }
  }

  void close_input() {
    if (input >= 0) close(input);
    input = -1;
  }

  pid_t pid = -1;
  int input = -1;
  int output = -1;
  bool at_end = false;
};

TEST(interactive_test, every_prompt_is_shown_before_the_program_waits_for_its_answer) {
  const std::string expression_prompt = "INVIO per terminare\n";
  const std::string question = "Desideri modificare le variabili ? (y/n) ";
  const ignore_broken_pipes guard;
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

}  // namespace
}  // namespace calcola
