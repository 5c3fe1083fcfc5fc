#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <thread>

#include "support/child_process.h"

namespace calcola::testing {

using std::chrono::milliseconds;

struct child_process::state {
  pid_t pid = -1;
  int input = -1;   // the program's standard input, written here
  int output = -1;  // its standard output, read here
  int errors = -1;  // its standard error, read here when the test asked for it
  struct sigaction previous {};
};

namespace {

int left_ms(child_process::clock::time_point deadline) {
  const auto left = deadline - child_process::clock::now();
  return static_cast<int>(
      std::max<long long>(0, std::chrono::duration_cast<milliseconds>(left).count()));
}

void close_descriptor(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Both ends of a pipe, closed on exec: only the copies made for the program reach it.
bool open_pipe(std::array<int, 2>& ends) {
  if (pipe(ends.data()) != 0) return false;
  for (const int fd : ends) fcntl(fd, F_SETFD, FD_CLOEXEC);
  return true;
}

void close_pipe(std::array<int, 2>& ends) {
  for (int& fd : ends) close_descriptor(fd);
}

}  // namespace

std::string_view child_process::unsupported_reason() { return {}; }

child_process::child_process(const char* program, bool ignore_broken_pipes)
    : system(std::make_unique<state>()) {
  const std::vector<const char*> argv = {program, nullptr};
  start(argv.data(), ignore_broken_pipes, false);
}

child_process::child_process(const char* program, const std::vector<std::string>& arguments)
    : system(std::make_unique<state>()) {
  std::vector<const char*> argv = {program};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  start(argv.data(), false, true);
}

void child_process::start(const char* const* argv, bool ignore_broken_pipes, bool own_errors) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &system->previous);
  std::array<int, 2> to_child{-1, -1};
  std::array<int, 2> from_child{-1, -1};
  std::array<int, 2> errors_from_child{-1, -1};
  if (!open_pipe(to_child) || !open_pipe(from_child) ||
      (own_errors && !open_pipe(errors_from_child))) {
    close_pipe(to_child);
    close_pipe(from_child);
    return;
  }
  system->pid = fork();
  if (system->pid == 0) {
    // An ignored signal stays ignored across exec: set what the program is to have.
    signal(SIGPIPE, ignore_broken_pipes ? SIG_IGN : SIG_DFL);
    // dup2 clears close-on-exec on the copies, so only these reach the program.
    if (dup2(to_child[0], STDIN_FILENO) < 0 || dup2(from_child[1], STDOUT_FILENO) < 0) _exit(127);
    if (own_errors && dup2(errors_from_child[1], STDERR_FILENO) < 0) _exit(127);
    // The C interface takes the strings as not const; exec changes none of them.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
    execv(argv[0], const_cast<char* const*>(argv));
    _exit(127);
  }
  close_descriptor(to_child[0]);
  close_descriptor(from_child[1]);
  close_descriptor(errors_from_child[1]);
  system->input = to_child[1];
  system->output = from_child[0];
  system->errors = errors_from_child[0];
  // Never block on a full pipe, so that every deadline holds whatever the program does.
  fcntl(system->input, F_SETFL, fcntl(system->input, F_GETFL) | O_NONBLOCK);
  if (system->pid < 0) {
    close_input();
    close_output();
    close_descriptor(system->errors);
  }
}

child_process::~child_process() {
  close_input();
  close_output();
  close_descriptor(system->errors);
  if (system->pid > 0) {
    kill(system->pid, SIGKILL);
    waitpid(system->pid, nullptr, 0);
  }
  sigaction(SIGPIPE, &system->previous, nullptr);
}

bool child_process::started() const { return system->pid > 0 && system->output >= 0; }

std::optional<std::size_t> child_process::write_some(std::string_view text, milliseconds wait) {
  if (system->input < 0) return std::nullopt;
  for (;;) {
    const ssize_t written = write(system->input, text.data(), text.size());
    if (written >= 0) return static_cast<std::size_t>(written);
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return std::nullopt;
    pollfd ready{system->input, POLLOUT, 0};
    poll(&ready, 1, static_cast<int>(wait.count()));
    return 0;
  }
}

bool child_process::write_all(std::string_view text) {
  while (!text.empty()) {
    const auto written = write_some(text, milliseconds{100});
    if (!written) return false;
    text.remove_prefix(*written);
  }
  return true;
}

bool child_process::read_some(std::string& printed, clock::time_point deadline) {
  while (system->output >= 0 && !output_ended) {
    pollfd ready{system->output, POLLIN, 0};
    const int polled = poll(&ready, 1, left_ms(deadline));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return false;
    char chunk[4096];
    const ssize_t got = read(system->output, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      output_ended = true;
      return false;
    }
    printed.append(chunk, static_cast<std::size_t>(got));
    return true;
  }
  return false;
}

void child_process::close_input() { close_descriptor(system->input); }

void child_process::close_output() { close_descriptor(system->output); }

std::optional<child_process::ending> child_process::wait_for_end(clock::time_point deadline) {
  if (system->pid <= 0) return std::nullopt;
  for (;;) {
    int status = 0;
    if (waitpid(system->pid, &status, WNOHANG) == system->pid) {
      system->pid = -1;
      ending e;
      e.killed_by_broken_pipe = WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE;
      if (WIFEXITED(status)) e.exit_status = WEXITSTATUS(status);
      return e;
    }
    if (clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(milliseconds{5});
  }
}

namespace {

// Appends what `fd` has to `text`; false once it has ended (or failed), after closing it.
bool drain(int& fd, std::string& text) {
  char chunk[4096];
  const ssize_t got = read(fd, chunk, sizeof chunk);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  if (got <= 0) {
    close_descriptor(fd);
    return false;
  }
  text.append(chunk, static_cast<std::size_t>(got));
  return true;
}

}  // namespace

std::optional<child_process::run> child_process::run_to_end(std::string_view input,
                                                            clock::time_point deadline) {
  run result;
  if (input.empty()) close_input();
  while (system->output >= 0 || system->errors >= 0) {
    // A descriptor of -1 is left out of the poll; so is the input once written.
    std::array<pollfd, 3> ready = {
        {{system->input, POLLOUT, 0}, {system->output, POLLIN, 0}, {system->errors, POLLIN, 0}}};
    const int polled = poll(ready.data(), ready.size(), left_ms(deadline));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return std::nullopt;
    if (ready[0].revents != 0) {
      const auto written = write_some(input, milliseconds{0});
      // The program may end without reading all of it: what is left is dropped.
      if (!written) input = {};
      if (written) input.remove_prefix(*written);
      if (input.empty()) close_input();
    }
    if (ready[1].revents != 0 && !drain(system->output, result.out)) output_ended = true;
    if (ready[2].revents != 0) drain(system->errors, result.err);
  }
  close_input();
  const std::optional<ending> how = wait_for_end(deadline);
  if (!how) return std::nullopt;
  result.how = *how;
  return result;
}

}  // namespace calcola::testing
