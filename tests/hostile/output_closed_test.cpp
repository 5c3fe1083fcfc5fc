// The reader of the program's output goes away while input keeps coming: a pipeline whose last
// command quit early. Nobody can see an answer any more, so the program must end, whether the
// broken pipe kills it or it notices the failed write itself, and not go on reading for ever.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "support/helpers.h"

namespace calcola {
namespace {

using testing::ignore_broken_pipes;
using testing::repeated;

using std::chrono::milliseconds;
using std::chrono::steady_clock;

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
  bool ended = false;
  int status = 0;  // as waitpid gives it
  std::string printed;
};

// Starts the program, closes its output as `c` says, and feeds it until it ends or the time is
// up; a program still running then is killed.
ending feed_until_it_ends(const closed_case& c) {
  ending result;
  int to_child[2];
  int from_child[2];
  if (pipe2(to_child, O_CLOEXEC) != 0) return result;
  if (pipe2(from_child, O_CLOEXEC) != 0) {
    close(to_child[0]);
    close(to_child[1]);
    return result;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // The test ignores the signal for itself, and an ignored signal stays ignored across exec:
    // set what this case wants explicitly.
    signal(SIGPIPE, c.program_ignores_broken_pipes ? SIG_IGN : SIG_DFL);
    if (dup2(to_child[0], STDIN_FILENO) < 0 || dup2(from_child[1], STDOUT_FILENO) < 0) _exit(127);
    execl(CALCOLA_BINARY, CALCOLA_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(to_child[0]);
  close(from_child[1]);
  int input = to_child[1];
  int output = from_child[0];
  if (pid < 0) {
    close(input);
    close(output);
    return result;
  }
  result.started = true;
  // Never block on a full pipe, so that the deadline holds whatever the program does.
  fcntl(input, F_SETFL, fcntl(input, F_GETFL) | O_NONBLOCK);
  const auto deadline = steady_clock::now() + time_to_end;
  const auto left = [&] {
    return static_cast<int>(
        std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now()).count());
  };

  if (c.read_banner_first) {
    while (!std::string_view(result.printed).ends_with(expression_prompt) && left() > 0) {
      pollfd ready{output, POLLIN, 0};
      if (poll(&ready, 1, left()) <= 0) continue;
      char chunk[4096];
      const ssize_t got = read(output, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      result.printed.append(chunk, static_cast<std::size_t>(got));
    }
  }
  close(output);

  std::string_view pending = c.first;
  while (left() > 0) {
    if (waitpid(pid, &result.status, WNOHANG) == pid) {
      result.ended = true;
      break;
    }
    if (input < 0) {
      poll(nullptr, 0, 10);
      continue;
    }
    if (pending.empty()) pending = c.again;
    const ssize_t written = write(input, pending.data(), pending.size());
    if (written > 0) {
      pending.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd ready{input, POLLOUT, 0};
      poll(&ready, 1, 10);
    } else {
      // The program closed its input: it is ending, or has ended.
      close(input);
      input = -1;
    }
  }
  if (input >= 0) close(input);
  if (!result.ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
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
  const ignore_broken_pipes guard;
  for (const closed_case& c : cases) {
    SCOPED_TRACE(c.what);
    const ending e = feed_until_it_ends(c);
    ASSERT_TRUE(e.started) << CALCOLA_BINARY;
    if (c.read_banner_first) {
      EXPECT_TRUE(e.printed.starts_with("TEST per il calcolo di espressioni mediante\n"))
          << e.printed;
    }
    EXPECT_TRUE(e.ended) << "still running after " << time_to_end.count() << " ms";
    if (!e.ended) continue;
    // Killed by the broken pipe, or ended on its own as at the end of input: nothing else.
    if (WIFSIGNALED(e.status)) {
      EXPECT_EQ(WTERMSIG(e.status), SIGPIPE);
      EXPECT_FALSE(c.program_ignores_broken_pipes);
    } else {
      EXPECT_EQ(WEXITSTATUS(e.status), 0);
    }
  }
}

}  // namespace
}  // namespace calcola
