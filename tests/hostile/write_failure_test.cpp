// Output that never reaches its file: a full disk (/dev/full), a standard output closed before
// the start, a file that reaches its size limit after many rows or at the last flush. Each mode of
// the built program must say so once on standard error, with the system's reason, end with status
// 1, and read no more input than it needs to end; a script that checks the status must not go on
// with a short file. A reader that went away (a broken pipe) meant it: no message, and the status
// the run had.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/helpers.h"

namespace calcola {
namespace {

using testing::repeated;

using clock_type = std::chrono::steady_clock;
constexpr std::chrono::seconds time_to_end{60};

// An anonymous file in memory, closed as it goes: the input, whose offset afterwards tells how
// much the program read, or the output file.
class memory_file {
 public:
  explicit memory_file(std::string_view bytes = {}) : fd(memfd_create("calcola", MFD_CLOEXEC)) {
    for (std::string_view left = bytes; fd >= 0 && !left.empty();) {
      const ssize_t written = write(fd, left.data(), left.size());
      if (written <= 0) break;
      left.remove_prefix(static_cast<std::size_t>(written));
    }
    lseek(fd, 0, SEEK_SET);
  }
  memory_file(const memory_file&) = delete;
  memory_file& operator=(const memory_file&) = delete;
  ~memory_file() {
    if (fd >= 0) close(fd);
  }

  [[nodiscard]] int descriptor() const { return fd; }
  [[nodiscard]] std::size_t offset() const {
    return static_cast<std::size_t>(lseek(fd, 0, SEEK_CUR));
  }
  [[nodiscard]] std::string contents() const {
    std::string text;
    std::array<char, 4096> chunk{};
    for (off_t at = 0;;) {
      const ssize_t got = pread(fd, chunk.data(), chunk.size(), at);
      if (got <= 0) return text;
      text.append(chunk.data(), static_cast<std::size_t>(got));
      at += got;
    }
  }

 private:
  int fd;
};

constexpr int closed_output = -1;

struct run_result {
  bool ended = false;
  int status = -1;  // -1 when a signal ended it
  std::string errors;
};

// Runs the program on `input`, its standard output on `output` (or closed), every file it writes
// limited to `file_limit` bytes: past it, a write fails with EFBIG. The signals that would kill the
// program instead of failing its write, at that limit or on a broken pipe, are ignored, as a
// shell or a service may leave them. Standard error goes to a pipe, which no size limit concerns.
run_result run_program(const std::vector<std::string>& arguments, int input, int output,
                       rlim_t file_limit = RLIM_INFINITY) {
  std::vector<const char*> argv = {CALCOLA_BINARY};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  std::array<int, 2> errors{-1, -1};
  run_result result;
  if (pipe2(errors.data(), O_CLOEXEC) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    if (dup2(input, STDIN_FILENO) < 0 || dup2(errors[1], STDERR_FILENO) < 0) {
      _exit(127);
    }
    if (output == closed_output) {
      close(STDOUT_FILENO);
    } else if (dup2(output, STDOUT_FILENO) < 0) {
      _exit(127);
    }
    signal(SIGXFSZ, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    if (file_limit != RLIM_INFINITY) {
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = file_limit;
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    // The C interface takes the strings as not const; exec changes none of them.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
    execv(argv[0], const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  close(errors[1]);
  const auto deadline = clock_type::now() + time_to_end;
  std::array<char, 4096> chunk{};
  for (;;) {
    pollfd ready{errors[0], POLLIN, 0};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now());
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) == 0) break;
    const ssize_t got = read(errors[0], chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      result.ended = true;
      break;
    }
    result.errors.append(chunk.data(), static_cast<std::size_t>(got));
  }
  close(errors[0]);
  if (pid < 0) return result;
  if (!result.ended) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

struct mode {
  const char* what;
  std::vector<std::string> arguments;
  std::string (*input)(std::size_t rows);
  bool many_rows;   // its output grows with its input
  bool reads_file;  // it reads its input as a named file, not through standard input
};

std::string expressions(std::size_t rows) { return repeated("2+3\n", rows); }
std::string table(std::size_t rows) { return "x\n" + repeated("1\n", rows); }

// Where the output of each case goes: the first write fails, or one after many rows, or the last
// flush as the program ends.
enum class failing { at_first_write, after_many_rows, at_last_flush };

struct output_case {
  const char* what;
  failing when;
  int output;  // for the first write: a descriptor that takes no byte, or closed_output
  // Empty for a reader that went away on purpose, which is no failure.
  std::string_view reason;
};

constexpr std::size_t small_rows = 3;
// Far more than the program holds in its buffers: what it reads after a lost write shows.
constexpr std::size_t many_rows = 1'000'000;
constexpr std::size_t limit_after_many_rows = 100'000;
// Rows that are no numbers after the others: a table read past its lost write would complain of
// them on standard error.
const std::string unread_rows = repeated("abc\n", 10);

TEST(write_failure_test, a_lost_write_fails_the_run_and_a_broken_pipe_does_not) {
  const int full_device = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full_device, 0) << "/dev/full";
  std::array<int, 2> reader_gone{-1, -1};
  ASSERT_EQ(pipe2(reader_gone.data(), O_CLOEXEC), 0);
  close(reader_gone[0]);
  const mode modes[] = {
      {"the dialogue", {}, expressions, true, false},
      {"the command line", {"2+3"}, expressions, false, false},
      {"a table", {"-t", "x"}, table, true, false},
      {"a table with -a", {"-t", "-a", "r", "x"}, table, true, false},
      // Opened anew, standard input's file is read through the file stream as a named one is.
      {"a table as a named file", {"-t", "x", "/dev/stdin"}, table, true, true},
  };
  const output_case outputs[] = {
      {"on a full disk", failing::at_first_write, full_device, "No space left on device"},
      {"with standard output closed", failing::at_first_write, closed_output,
       "Bad file descriptor"},
      {"on a pipe whose reader went away", failing::at_first_write, reader_gone[1], {}},
      {"past a size limit after many rows", failing::after_many_rows, 0, "File too large"},
      {"past a size limit at the last flush", failing::at_last_flush, 0, "File too large"},
  };
  for (const mode& m : modes) {
    const memory_file small_input(m.input(small_rows));
    const memory_file whole_output;
    const run_result whole =
        run_program(m.arguments, small_input.descriptor(), whole_output.descriptor());
    ASSERT_TRUE(whole.ended && whole.status == 0 && whole.errors.empty())
        << m.what << ": " << whole.errors;
    const std::string written = whole_output.contents();
    const std::string long_input = m.input(many_rows) + unread_rows;
    // A mode that reads its input at all stops within a quarter of it.
    const std::size_t may_read = m.many_rows ? long_input.size() / 4 : 0;
    for (const output_case& o : outputs) {
      SCOPED_TRACE(std::string(m.what) + ", " + o.what);
      if (o.when == failing::after_many_rows && !m.many_rows) continue;
      const bool short_input = o.when == failing::at_last_flush;
      const memory_file input(short_input ? m.input(small_rows) : long_input);
      const memory_file output_file;
      const rlim_t limit =
          o.when == failing::at_last_flush ? written.size() - 1 : limit_after_many_rows;
      const run_result r =
          o.when == failing::at_first_write
              ? run_program(m.arguments, input.descriptor(), o.output)
              : run_program(m.arguments, input.descriptor(), output_file.descriptor(), limit);
      ASSERT_TRUE(r.ended) << "still running after " << time_to_end.count() << " s";
      EXPECT_EQ(r.status, o.reason.empty() ? 0 : 1);
      EXPECT_EQ(r.errors, o.reason.empty() ? "" : "calcola: " + std::string(o.reason) + "\n");
      if (o.when != failing::at_first_write) {
        // Every byte up to the limit went out, as it would have without one.
        const std::string kept = output_file.contents();
        EXPECT_EQ(kept.size(), limit);
        if (short_input) {
          EXPECT_EQ(kept, written.substr(0, limit));
        }
      }
      if (!m.reads_file && !short_input) {
        EXPECT_LE(input.offset(), may_read);
      }
    }
  }
  close(full_device);
  close(reader_gone[1]);
}

// Pipes that another program left non-blocking (the flag belongs to a pipe's end, shared by all
// that hold it) lose nothing: the table, written late, is read whole, and its reader, slow to
// start, gets every row.
TEST(write_failure_test, pipes_left_non_blocking_wait_for_the_other_end) {
  std::array<int, 2> to_program{-1, -1};
  std::array<int, 2> from_program{-1, -1};
  ASSERT_EQ(pipe2(to_program.data(), O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(from_program.data(), O_CLOEXEC), 0);
  for (const int end : {to_program[0], from_program[1]}) {
    fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
  }
  constexpr std::size_t rows = 200'000;
  constexpr std::chrono::milliseconds late{200};
  std::thread writer([&to_program, late] {
    std::this_thread::sleep_for(late);
    const std::string rows_text = table(rows);
    for (std::string_view left = rows_text; !left.empty();) {
      const ssize_t written = write(to_program[1], left.data(), left.size());
      if (written <= 0) break;
      left.remove_prefix(static_cast<std::size_t>(written));
    }
    close(to_program[1]);
  });
  std::string printed;
  std::thread reader([&printed, from = from_program[0], late] {
    std::this_thread::sleep_for(late * 2);
    std::array<char, 4096> chunk{};
    for (ssize_t got = 0; (got = read(from, chunk.data(), chunk.size())) > 0;) {
      printed.append(chunk.data(), static_cast<std::size_t>(got));
    }
  });
  const run_result r = run_program({"-t", "x"}, to_program[0], from_program[1]);
  // A program that ended early leaves the writer a pipe without a reader: a failed write, not a
  // signal that ends the test.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  close(to_program[0]);
  close(from_program[1]);
  writer.join();
  reader.join();
  sigaction(SIGPIPE, &previous, nullptr);
  close(from_program[0]);
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors, "");
  // Compared whole, but not printed whole: 400 KB of results.
  const std::string expected = repeated("1\n", rows);
  EXPECT_EQ(printed.size(), expected.size());
  EXPECT_TRUE(printed == expected);
}

}  // namespace
}  // namespace calcola
