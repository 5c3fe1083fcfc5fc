#include "edit/editrc.h"

#include <histedit.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <span>
#include <string_view>

namespace calcola {

namespace {

constexpr std::string_view program_name = "calcola";
constexpr std::string_view not_understood = "riga non compresa: ";

struct tokenizer_closer {
  void operator()(Tokenizer* tokens) const noexcept { tok_end(tokens); }
};
// The owner of the text that open_memstream allocates.
struct memory_freer {
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory,cppcoreguidelines-no-malloc): as above
  void operator()(char* text) const noexcept { std::free(text); }
};

// EL_SETFP's numbers for libedit's output and error streams.
constexpr int libedit_output = 1;
constexpr int libedit_errors = 2;

// What libedit printed on one of its streams while it took one line.
class captured_stream {
 public:
  captured_stream(editline_handle* line_editor, int stream, std::FILE* restored)
      : editor(line_editor), which(stream), restore(restored), file(open_memstream(&raw, &size)) {
    if (file) el_set(editor, EL_SETFP, which, file.get());
  }
  ~captured_stream() {
    if (file) el_set(editor, EL_SETFP, which, restore);
    file.reset();
    text.reset(raw);
  }
  captured_stream(const captured_stream&) = delete;
  captured_stream& operator=(const captured_stream&) = delete;

  // As printed.
  [[nodiscard]] std::string all() {
    if (!file) return {};
    std::fflush(file.get());
    return {raw, size};
  }

  // Without its line breaks; empty when libedit said nothing.
  [[nodiscard]] std::string said() {
    std::string message = all();
    std::replace(message.begin(), message.end(), '\n', ' ');
    while (!message.empty() && message.back() == ' ') message.pop_back();
    return message;
  }

 private:
  editline_handle* editor;
  int which;
  std::FILE* restore;
  char* raw = nullptr;
  std::size_t size = 0;
  std::unique_ptr<std::FILE, file_closer> file;
  std::unique_ptr<char, memory_freer> text;
};

// Whether the line is libedit's for every program or for calcola ("calcola:bind ..."); the
// lines for other programs libedit passes over.
bool for_calcola(std::string_view command) {
  const std::size_t colon = command.find(':');
  return colon == std::string_view::npos || command.substr(0, colon) == program_name;
}

// The word of the command, without the program's name before it.
std::string_view command_of(std::string_view word) { return word.substr(word.find(':') + 1); }

// libedit's "history" lines ("history size 100", "history unique 0", "history list") act on a
// wide history where calcola's is narrow, and fail: calcola takes them itself. False for a line
// libedit would refuse too.
bool take_history_line(history_handle* past, std::span<const char* const> words) {
  if (words.size() == 1) return true;
  const std::string_view setting = words[1];
  if (words.size() == 2) return setting == "list";
  if (words.size() != 3 || (setting != "size" && setting != "unique")) return false;
  char* end = nullptr;
  const long value = std::strtol(words[2], &end, 0);
  if (end == words[2] || *end != '\0' || value < 0 || value > std::numeric_limits<int>::max()) {
    return false;
  }
  HistEvent event;
  return history(past, &event, setting == "size" ? H_SETSIZE : H_SETUNIQUE,
                 static_cast<int>(value)) == 0;
}

// "bind -e" and "bind -v" put libedit's own keymaps in place of calcola's bindings.
bool starts_keymaps_anew(std::span<const char* const> words) {
  if (words.empty() || !for_calcola(words[0])) return false;
  const std::string_view command = words[0];
  if (command_of(command) != "bind") return false;
  for (const std::string_view word : words.subspan(1)) {
    if (!word.starts_with('-')) return false;
    if (word.size() > 1 && (word[1] == 'e' || word[1] == 'v')) return true;
  }
  return false;
}

// One line: false, with libedit's own explanation if it gave one, when it was not understood.
bool take_line(editline_handle* editor, history_handle* past, const std::string& line,
               std::FILE* errors, std::string& explanation, bool& anew) {
  const std::unique_ptr<Tokenizer, tokenizer_closer> tokens(tok_init(nullptr));
  int count = 0;
  const char** words = nullptr;
  // A quote without its pair, or a backslash at the end.
  if (!tokens || tok_str(tokens.get(), line.c_str(), &count, &words) != 0) return false;
  // Blanks only: libedit would stop there.
  if (count == 0) return true;
  const std::span<const char* const> all_words(words, static_cast<std::size_t>(count));
  if (for_calcola(words[0]) && command_of(words[0]) == "history") {
    return take_history_line(past, all_words);
  }
  // What a line prints ("bind ^B" tells the key's binding) goes with the messages: standard
  // output is the session's, which scripts read.
  captured_stream printed(editor, libedit_output, stdout);
  captured_stream said(editor, libedit_errors, errors);
  const int failed = el_parse(editor, count, words);
  explanation = said.said();
  std::fputs(printed.all().c_str(), errors);
  anew = failed == 0 && starts_keymaps_anew(all_words);
  return failed == 0 && explanation.empty();
}

bool is_blank_or_comment(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t\r\v\f");
  return first == std::string::npos || line[first] == '#';
}

}  // namespace

std::string editrc_path() {
  // libedit, too, reads no user's file for a program running with another user's rights.
  if (getuid() != geteuid() || getgid() != getegid()) return {};
  if (const char* named = std::getenv("EDITRC"); named != nullptr) return named;
  const char* home = std::getenv("HOME");
  if (home == nullptr) return {};
  return std::string(home) + (*home == '\0' ? ".editrc" : "/.editrc");
}

void read_editrc(editline_handle* editor, history_handle* past, const std::string& path,
                 std::FILE* errors, void (*rebind)(editline_handle* editor)) {
  if (path.empty()) return;
  std::ifstream file(path);
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    if (is_blank_or_comment(line)) continue;
    std::string explanation;
    bool anew = false;
    if (!take_line(editor, past, line, errors, explanation, anew)) {
      std::string message(program_name);
      message.append(": ").append(path).append(":").append(std::to_string(number)).append(": ");
      message.append(not_understood).append(line);
      if (!explanation.empty()) message.append(" (").append(explanation).append(")");
      message += '\n';
      std::fputs(message.c_str(), errors);
    }
    if (anew) rebind(editor);
  }
}

}  // namespace calcola
