// Command lines run through the built program and in-process: what each prints on standard
// output and standard error, and its exit status.
#include "console/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/main_loop.h"
#include "console/messages.h"

extern char** environ;

namespace calcola {
namespace {

struct outcome {
  std::string out;
  std::string err;
  int status = -1;
};

// Reads a descriptor the child wrote into, from its start.
std::string written_to(int fd) {
  std::string text;
  char chunk[4096];
  off_t at = 0;
  for (;;) {
    const ssize_t got = pread(fd, chunk, sizeof chunk, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return text;
    text.append(chunk, static_cast<std::size_t>(got));
    at += got;
  }
}

// A file in memory for each stream, so that neither can fill up while the other is read.
class captured {
 public:
  captured() : fd(memfd_create("calcola_test", MFD_CLOEXEC)) {}
  captured(const captured&) = delete;
  captured& operator=(const captured&) = delete;
  ~captured() {
    if (fd >= 0) close(fd);
  }
  const int fd;
};

// The built program, with standard input at its end.
outcome run_program(const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(CALCOLA_BINARY)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const captured out;
  const captured err;
  outcome result;
  if (out.fd < 0 || err.fd < 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.fd, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.fd, STDERR_FILENO);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid) return result;
  result.out = written_to(out.fd);
  result.err = written_to(err.fd);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// What main does with the same arguments, on string streams and an input at its end.
outcome run_in_process(const std::vector<std::string>& arguments) {
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::ostringstream out;
  std::ostringstream err;
  std::optional<int> status = run_command_line(argv, out, err);
  if (!status) {
    std::istringstream nothing;
    status = run_main_loop(nothing, out);
  }
  return {out.str(), err.str(), *status};
}

// The statuses as a script sees them, whatever the program calls them.
constexpr int succeeded = 0;
constexpr int failed = 1;
constexpr int misused = 2;

struct command_case {
  std::vector<std::string> arguments;
  std::string out;
  std::string err;
  int status;
};

std::string session_at_end_of_input() {
  return std::string(text::banner).append(text::expression_prompt);
}

const command_case cases[] = {
    // One evaluation: the result alone, as the dialogue writes numbers.
    {{"2+3"}, "5\n", "", succeeded},
    {{"C0*exp(n*t)", "c0=2", "n=1", "t=0.5"}, "3.29744\n", "", succeeded},
    {{"C0*exp(N*t)", "C0=2", "n=1", "T=0,5"}, "3.29744\n", "", succeeded},
    {{"1/3"}, "0.333333\n", "", succeeded},
    {{"x*1000000", "x=2.5"}, "2.5e+06\n", "", succeeded},
    {{"1/x", "x=0"}, "inf\n", "", succeeded},
    {{"x", "x=2,5"}, "2.5\n", "", succeeded},
    {{"x", "x= -2.5e1"}, "-25\n", "", succeeded},
    {{"x", "x=5."}, "5\n", "", succeeded},
    {{"x", "X=1", "x=2"}, "2\n", "", succeeded},
    // Options.
    {{"-V"}, "calcola " CALCOLA_VERSION "\n", "", succeeded},
    {{"--version", "2+3"}, "calcola " CALCOLA_VERSION "\n", "", succeeded},
    {{"-x"}, "", "calcola: opzione sconosciuta: -x (vedi calcola --help)\n", misused},
    {{"--versione"},
     "",
     "calcola: opzione sconosciuta: --versione (vedi calcola --help)\n",
     misused},
    {{"-x^2", "x=3"}, "", "calcola: opzione sconosciuta: -x^2 (vedi calcola --help)\n", misused},
    {{"--", "-x^2", "x=3"}, "-9\n", "", succeeded},
    {{"--", "-V"}, "", "calcola: variabile senza valore: v\n", failed},
    // Only "--": no operand, so the session, which finds the end of its input at once.
    {{"--"}, session_at_end_of_input(), "", succeeded},
    // Options stop at the first operand: what follows it are values, or wrong.
    {{"2+3", "4+5"},
     "",
     "calcola: non e' nella forma NOME=VALORE: 4+5 (vedi calcola --help)\n",
     misused},
    {{"x", "x=1", "-V"},
     "",
     "calcola: non e' nella forma NOME=VALORE: -V (vedi calcola --help)\n",
     misused},
    {{"2+3", "=5"},
     "",
     "calcola: non e' nella forma NOME=VALORE: =5 (vedi calcola --help)\n",
     misused},
    // The expression's own errors, in the dialogue's words.
    {{"(2+3"}, "", "calcola: bilanciamento di parentesi\n", failed},
    {{"2+-3"}, "", "calcola: uso illecito di operatore\n", failed},
    {{"2x"}, "", "calcola: errore sintattico\n", failed},
    {{"2e"}, "", "calcola: errore di parsing\n", failed},
    {{"2*"}, "", "calcola: errore generico\n", failed},
    {{""}, "", "calcola: errore generico\n", failed},
    // Values: every variable needs one, and each must be wholly a number.
    {{"x*y", "x=2"}, "", "calcola: variabile senza valore: y\n", failed},
    {{"x", "x=abc"}, "", "calcola: valore non numerico: x=abc\n", failed},
    {{"x", "x=1/3"}, "", "calcola: valore non numerico: x=1/3\n", failed},
    {{"x", "x="}, "", "calcola: valore non numerico: x=\n", failed},
    {{"x", "x=1e"}, "", "calcola: valore non numerico: x=1e\n", failed},
    {{"x", "x=-"}, "", "calcola: valore non numerico: x=-\n", failed},
    {{"x", "x=2 3"}, "", "calcola: valore non numerico: x=2 3\n", failed},
    {{"x", "x=0x10"}, "", "calcola: valore non numerico: x=0x10\n", failed},
    {{"x", "x= \t"}, "", "calcola: valore non numerico: x= \t\n", failed},
    // White space around the number is allowed, as in a value line.
    {{"x", "x= 2,5\t"}, "2.5\n", "", succeeded},
    {{"x", "y=1"}, "", "calcola: variabile assente nell'espressione: y\n", failed},
    // A name that sorts before every name of the expression.
    {{"y", "x=1"}, "", "calcola: variabile assente nell'espressione: x\n", failed},
    {{"2+3", "X=1"}, "", "calcola: variabile assente nell'espressione: X\n", failed},
    // The dialogue never asks for a variable of this name; neither does the command line.
    {{"costant+1", "costant=2"},
     "",
     "calcola: variabile assente nell'espressione: costant\n",
     failed},
    // A wrong value is found before a missing one, and before the expression fails.
    {{"x*y/", "x=a"}, "", "calcola: valore non numerico: x=a\n", failed},
};

std::string shown(const std::vector<std::string>& arguments) {
  std::string line = "calcola";
  for (const std::string& argument : arguments) line.append(" '").append(argument).append("'");
  return line;
}

TEST(command_line_test, each_command_line_prints_its_output_and_returns_its_status) {
  for (const command_case& row : cases) {
    SCOPED_TRACE(shown(row.arguments));
    for (const outcome& got : {run_program(row.arguments), run_in_process(row.arguments)}) {
      EXPECT_EQ(got.out, row.out);
      EXPECT_EQ(got.err, row.err);
      EXPECT_EQ(got.status, row.status);
    }
  }
}

TEST(command_line_test, help_goes_to_standard_output_whatever_follows_it) {
  const outcome help = run_program({"--help"});
  EXPECT_TRUE(help.out.starts_with("Uso: calcola\n")) << help.out;
  for (const char* part : {"ESPRESSIONE [NOME=VALORE]...", "--version", "\n  -- "}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.status, succeeded);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-h"}, {"--help", "2+3"}, {"-h", "-x"}, {"--help", "--version"}}) {
    SCOPED_TRACE(shown(arguments));
    for (const outcome& got : {run_program(arguments), run_in_process(arguments)}) {
      EXPECT_EQ(got.out, help.out);
      EXPECT_EQ(got.err, "");
      EXPECT_EQ(got.status, succeeded);
    }
  }
}

}  // namespace
}  // namespace calcola
