#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "support/child_process.h"

namespace calcola::testing {

using std::chrono::milliseconds;

struct child_process::state {
  pid_t pid = -1;
  int input = -1;   // the program's standard input, written here
  int output = -1;  // its standard output, read here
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

}  // namespace

std::string_view child_process::unsupported_reason() { return {}; }

child_process::child_process(const char* program, bool ignore_broken_pipes)
    : system(std::make_unique<state>()) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &system->previous);
  int to_child[2];
  int from_child[2];
  if (pipe(to_child) != 0) return;
  if (pipe(from_child) != 0) {
    close(to_child[0]);
    close(to_child[1]);
    return;
  }
  for (const int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) {
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  system->pid = fork();
  if (system->pid == 0) {
    // An ignored signal stays ignored across exec: set what the program is to have.
    signal(SIGPIPE, ignore_broken_pipes ? SIG_IGN : SIG_DFL);
    // dup2 clears close-on-exec on the copies, so only these two reach the program.
    if (dup2(to_child[0], STDIN_FILENO) < 0 || dup2(from_child[1], STDOUT_FILENO) < 0) _exit(127);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(to_child[0]);
  close(from_child[1]);
  system->input = to_child[1];
  system->output = from_child[0];
  // Never block on a full pipe, so that every deadline holds whatever the program does.
  fcntl(system->input, F_SETFL, fcntl(system->input, F_GETFL) | O_NONBLOCK);
  if (system->pid < 0) {
    close_input();
    close_output();
  }
}

child_process::~child_process() {
  close_input();
  close_output();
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

}  // namespace calcola::testing
