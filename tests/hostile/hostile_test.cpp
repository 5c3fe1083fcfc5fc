// Whole sessions fed with what a careless script or a broken file may pipe in: bytes that no
// keyboard types, foreign line ends, huge lines, huge numbers of variables, and input that stops
// anywhere. Each must give the ordinary answers, not a crash, a hang or a deep recursion.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "console/main_loop.h"
#include "platform/standard_streams.h"
#include "support/helpers.h"

namespace calcola {
namespace {

using testing::repeated;

// The program's texts, written out here so that a changed text shows up as a failure.
const std::string banner =
    "TEST per il calcolo di espressioni mediante\n"
    "la conversione in notazione grenvola postfissa\n";
const std::string prompt =
    "Inserisci una espressione, es. C0*exp(n*t)\n"
    "INVIO per terminare\n";
const std::string no_variables = "L'espressione non ha variabili ma solo costanti\n";
const std::string question = "Desideri modificare le variabili ? (y/n) ";
const std::string result = "il risultato e' : ";

const std::string generic = "errore generico";
const std::string parsing = "errore di parsing";
const std::string parenthesis = "bilanciamento di parentesi";
const std::string syntax = "errore sintattico";

// What follows the expression prompt for a line that fails with `message`, through the next
// prompt.
std::string failure(const std::string& message) {
  return "Si e' verificato un errore nella formula.\n" + message +
         "\nIl programma puo' continuare, riprendendo dalla\n"
         "immissione di una nuova espressione...\n" +
         prompt;
}

// The same for a line without variables that evaluates to `number`.
std::string constant(const std::string& number) {
  return no_variables + "con\n\n" + result + number + "\n" + no_variables + prompt;
}

// A line of empty text evaluates to nothing, which is an error, not a 0.
std::string nothing_to_evaluate() { return no_variables + "con\n\n" + failure(generic); }

struct session {
  std::string printed;
  int status = -2;
  bool read_to_end = false;
};

session run(std::string input) {
  std::istringstream in(std::move(input));
  std::ostringstream out;
  session s;
  s.status = run_main_loop(in, out);
  s.read_to_end = in.eof();
  s.printed = std::move(out).str();
  return s;
}

// Bytes made visible, for failure messages about lines full of control and high bytes.
std::string shown(std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string visible;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f && c != '\\') {
      visible += c;
    } else {
      visible.append("\\x").append(1, hex[byte >> 4]).append(1, hex[byte & 0xf]);
    }
  }
  return visible;
}

// One expression line alone in a session, and what the program prints after its prompt.
struct line_case {
  std::string line;
  std::string answer;
};

TEST(hostile_test, control_bytes_in_an_expression_are_read_as_the_expression_language_says) {
  using namespace std::string_literals;
  const line_case cases[] = {
      // The text ends at a zero byte; what follows it on the line is never read.
      {"2+3\0*10"s, constant("5")},
      {"1\0\xff\x80"s, constant("1")},
      {"\0"s, nothing_to_evaluate()},  // not an empty line: the session goes on
      // Tab is white space everywhere in an expression, also inside a number.
      {"\t2\t+\t3\t", constant("5")},
      {"1.\t5*2", constant("3")},
      {"7\te\t2", constant("700")},
      {"sqrt(\t4\t)", constant("2")},
      {"\t \t", nothing_to_evaluate()},
      // Carriage return, form feed and vertical tab are not.
      {"2+3\r", failure(syntax)},
      {"\r", failure(syntax)},
      {"\r2", failure(syntax)},
      {"2\f+3", failure(syntax)},
      {"\f", failure(syntax)},
      {"2+\v3", failure(syntax)},
      {"sqrt(\v4)", failure(syntax)},
      {"7\fe2", failure(syntax)},
      // After a decimal point the number reader skips white space itself, and wants a digit.
      {"1.\r5", failure(parsing)},
      {"1.\f5", failure(parsing)},
      {"2e\v1", failure(parsing)},
  };
  for (const line_case& c : cases) {
    const session s = run(c.line + "\n");
    EXPECT_EQ(s.printed, banner + prompt + c.answer) << shown(c.line);
    EXPECT_EQ(s.status, 0) << shown(c.line);
  }
}

TEST(hostile_test, a_byte_above_127_is_never_a_letter_nor_a_digit) {
  // Where an operand begins; after a name, which it ends; after a number, an operator, an
  // opener, a closer and white space.
  const std::vector<std::string> operand_places = {"",   "x", "ab", "x\t", "1",
                                                   "2*", "-", "(",  "(1)", "sqrt("};
  // Right after a decimal point and after an exponent letter, where the number wants a digit.
  const std::vector<std::string> digit_places = {"1.", "2e"};
  const std::pair<const std::vector<std::string>&, std::string> places[] = {
      {operand_places, syntax}, {digit_places, parsing}};
  std::vector<std::string> wrong;
  for (int byte = 0x80; byte <= 0xff; ++byte) {
    for (const auto& [befores, message] : places) {
      for (const std::string& before : befores) {
        const std::string line = before + static_cast<char>(byte) + "cd+1";
        const session s = run(line + "\n");
        if (s.printed != banner + prompt + failure(message) || s.status != 0) {
          wrong.push_back(shown(line));
        }
      }
    }
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size()
                             << " lines answered wrongly, the first: " << wrong.front();
}

TEST(hostile_test, white_space_of_every_kind_at_value_lines_and_at_the_question) {
  // Lines that end in "\r\n", as a file from another system brings them, with form feeds and
  // vertical tabs besides. A value line ignores every kind of white space around its number;
  // the answer to the question skips it before its letter and discards the rest of its line. The
  // expression reader does not, so a "\r" left on an expression line, even alone, is an error and
  // ends nothing.
  const std::string typed =
      "x*2\n"
      "4\r\n"           // x = 4
      "\r\n \f\vy\r\n"  // Enter, then y: change the values
      "\f\v\r\t5\r\n"   // x = 5
      "\rn\r\n"         // no
      "\r\n";           // not an empty line
  const session s = run(typed);
  EXPECT_EQ(s.printed, banner + prompt +  //
                           "x = con\nx=4\n\n" + result + "8\n" + question + "x = con\nx=5\n\n" +
                           result + "10\n" + question + prompt + failure(syntax));
  EXPECT_EQ(s.status, 0);
}

TEST(hostile_test, end_of_input_at_every_kind_of_read) {
  const line_case cases[] = {
      {"", ""},  // at the first expression prompt
      // In the middle of an expression line, of a value line, and right after a value line.
      {"x", "x = con\nx=0\n\n" + result + "0\n" + question + prompt},
      {"x\n12", "x = con\nx=12\n\n" + result + "12\n" + question + prompt},
      {"x+y\n1\n", "x = y = con\nx=1\ny=0\n\n" + result + "1\n" + question + prompt},
      // At the question, with nothing but white space of every kind before the end: a no.
      {"x\n1\n\n \t\r\f\v\n", "x = con\nx=1\n\n" + result + "1\n" + question + prompt},
      // Right after the answer y: the values then asked get nothing and are 0.
      {"x\n1\ny", "x = con\nx=1\n\n" + result + "1\n" + question + "x = con\nx=0\n\n" + result +
                      "0\n" + question + prompt},
      // After a failed line, at the next expression prompt.
      {"2+\r", failure(syntax)},
  };
  for (const line_case& c : cases) {
    const session s = run(c.line);
    EXPECT_EQ(s.printed, banner + prompt + c.answer) << shown(c.line);
    EXPECT_EQ(s.status, 0) << shown(c.line);
  }
}

// A session through the streams the program itself reads and writes with: standard input the
// given descriptor, standard output a pipe that another thread empties while the program writes,
// as a pager or a script reading the output would. Closes `input`.
session run_over_descriptors(int input) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) {
    ADD_FAILURE() << "no pipe";
    close(input);
    return {};
  }
  session s;
  std::thread reader([&printed = s.printed, from = pipe_ends[0]] {
    char chunk[4096];
    for (;;) {
      const ssize_t count = read(from, chunk, sizeof chunk);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      printed.append(chunk, static_cast<std::size_t>(count));
    }
  });
  {
    output_buffer output(pipe_ends[1]);
    std::ostream out(&output);
    input_buffer input_stream(input, out);
    std::istream in(&input_stream);
    s.status = run_main_loop(in, out);
    out.flush();
    s.read_to_end = in.eof();
  }
  close(pipe_ends[1]);
  reader.join();
  close(pipe_ends[0]);
  close(input);
  return s;
}

// A file, in memory: it never makes a read wait.
int file_of(const std::string& text) {
  const int fd = memfd_create("input", 0);
  if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
      lseek(fd, 0, SEEK_SET) != 0) {
    ADD_FAILURE() << "no file";
  }
  return fd;
}

TEST(hostile_test, over_real_descriptors) {
  // The root folder as standard input, as `calcola < /` gives it: the first read fails (EISDIR)
  // and the session ends as at the end of the input.
  const int folder = open("/", O_RDONLY);
  ASSERT_GE(folder, 0);
  char byte = 0;
  ASSERT_EQ(read(folder, &byte, 1), -1);
  ASSERT_EQ(errno, EISDIR);
  // 16,000 lines of 2+3 from a file: one read takes them all, and the 2.9 MB of answers must
  // go out in many blocks before the next read, the reader taking them as they come.
  constexpr std::size_t lines = 16'000;
  const std::string typed = repeated("2+3\n", lines);
  ASSERT_LT(typed.size(), std::size_t{64} << 10);

  struct descriptor_case {
    const char* input;
    int descriptor;
    std::string answer;
  };
  const descriptor_case cases[] = {
      {"a folder", folder, ""},
      {"a file of lines", file_of(typed), repeated(constant("5"), lines)},
  };
  for (const descriptor_case& c : cases) {
    SCOPED_TRACE(c.input);
    const session s = run_over_descriptors(c.descriptor);
    EXPECT_EQ(s.printed, banner + prompt + c.answer);
    EXPECT_EQ(s.status, 0);
    EXPECT_TRUE(s.read_to_end);
  }
}

// Pseudo-random bytes, the same on every run: a seeded generator and a fixed length. Bytes drawn
// from `alphabet`, or from all 256 when it is empty.
std::string garbage(std::uint32_t seed, std::string_view alphabet) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.empty() ? 255 : alphabet.size() - 1);
  std::string bytes(std::size_t{64} << 10, '\0');
  char before = '\n';
  for (char& c : bytes) {
    const std::size_t i = pick(generator);
    c = alphabet.empty() ? static_cast<char>(i) : alphabet[i];
    // An empty line would end the session there and leave the rest of the bytes unread.
    if (c == '\n' && before == '\n') c = ' ';
    before = c;
  }
  return bytes;
}

TEST(hostile_test, binary_garbage_ends_like_any_other_session) {
  // Raw bytes, then bytes of the expression language with some noise: the second gets past the
  // reader to values, questions and evaluation far more often.
  using namespace std::string_view_literals;
  const std::string_view alphabets[] = {
      ""sv,
      "0123456789.,eE+-*/^()xyXY \t\r\n\n\nyyn\x80\xff\0sqrt(ln(exp(sen(cos(tan(arctan("
      "1+2\n-3\n"sv,
  };
  std::uint32_t seed = 5;
  for (const std::string_view alphabet : alphabets) {
    for (int round = 0; round < 4; ++round, ++seed) {
      const session s = run(garbage(seed, alphabet));
      EXPECT_EQ(s.status, 0) << "seed " << seed;
      EXPECT_TRUE(s.printed.starts_with(banner + prompt)) << "seed " << seed;
      // The session can only end at an expression line, right after asking for it.
      EXPECT_TRUE(s.printed.ends_with(prompt)) << "seed " << seed;
      // With no empty line in it, only the end of the input stops the session.
      EXPECT_TRUE(s.read_to_end) << "seed " << seed;
      EXPECT_EQ(s.printed.find("errore sconosciuto"), std::string::npos) << "seed " << seed;
    }
  }
}

TEST(hostile_test, an_expression_line_of_ten_megabytes) {
  constexpr std::size_t ones = 5'000'000;
  const session s = run(repeated("1+", ones - 1) + "1\n");
  EXPECT_EQ(s.printed, banner + prompt + constant("5e+06"));
  EXPECT_EQ(s.status, 0);
}

TEST(hostile_test, a_million_nested_parentheses) {
  constexpr std::size_t depth = 1'000'000;
  const line_case cases[] = {
      {repeated("(", depth) + "1" + repeated(")", depth), constant("1")},
      // Each level a unary minus with its own 0 before it: an odd count of them.
      {repeated("-(", depth + 1) + "1" + repeated(")", depth + 1), constant("-1")},
      {repeated("(", depth) + "1" + repeated(")", depth - 1), failure(parenthesis)},
  };
  for (const line_case& c : cases) {
    const session s = run(c.line + "\n");
    EXPECT_EQ(s.printed, banner + prompt + c.answer) << shown(c.line.substr(0, 4));
    EXPECT_EQ(s.status, 0);
  }
}

TEST(hostile_test, a_hundred_thousand_variables_are_asked_for_in_name_order) {
  constexpr int count = 100'000;
  std::vector<std::string> names;
  std::string line;
  for (int i = 0; i < count; ++i) {
    names.push_back(std::string("v").append(std::to_string(i)));
    // Written in either case, registered and asked for in lower case.
    line.append(i == 0 ? "" : "+").append(i % 2 == 0 ? "v" : "V").append(std::to_string(i));
  }
  // The registry's order is the byte order of the names: v0, v1, v10, v100, ...
  std::sort(names.begin(), names.end());
  // Each variable gets its own number, so that the listing shows which value went where.
  std::string typed = line + "\n";
  std::string expected = banner + prompt;
  std::string listing = "con\n";
  for (const std::string& name : names) {
    typed.append(name.substr(1)).append("\n");
    expected.append(name).append(" = ");
    listing.append(name).append("=").append(name.substr(1)).append("\n");
  }
  // 0 + 1 + ... + 99999 = 4999950000, exact in a double.
  expected += listing + "\n" + result + "4.99995e+09\n" + question + prompt;
  const session s = run(typed);
  EXPECT_EQ(s.printed, expected);
  EXPECT_EQ(s.status, 0);
}

TEST(hostile_test, value_lines_of_a_megabyte) {
  constexpr std::size_t mega = 1'000'000;
  const std::string refused = "valore non numerico\nx = ";
  // Each line is followed by "4": the number it asks again for after a refusal.
  const std::pair<std::string, std::string> cases[] = {
      {std::string(mega + 1, '0').replace(0, 1, "1"), "inf"},
      {std::string(mega + 1, '9').replace(0, 1, "-"), "-inf"},
      {std::string(mega, '0') + "7", "7"},
      {"0." + std::string(mega, '0') + "1", "0"},
      {"0." + std::string(mega - 1, '0') + "1e1000000", "1"},
      {std::string(mega, ' ') + "3", "3"},
      {"2,5" + repeated(" \t\r", mega / 3), "2.5"},
      {"2,5" + repeated("x\x80\r", mega / 3), ""},
      {std::string(mega, '7') + "e", ""},
  };
  for (const auto& [value_line, number] : cases) {
    const session s = run("x\n" + value_line + "\n4\n");
    const std::string shown_number = number.empty() ? "4" : number;
    EXPECT_EQ(s.printed, banner + prompt + "x = " + (number.empty() ? refused : "") +
                             "con\nx=" + shown_number + "\n\n" + result + shown_number + "\n" +
                             question + prompt)
        << shown(value_line.substr(0, 8));
    EXPECT_EQ(s.status, 0);
  }
}

}  // namespace
}  // namespace calcola
