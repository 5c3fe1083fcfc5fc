#include "console/edit_editrc.h"

#include <histedit.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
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
// The owners of what the C library gives: a FILE, and the text that open_memstream allocates.
struct file_closer {
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the C library's own release
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
struct memory_freer {
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory,cppcoreguidelines-no-malloc): as above
  void operator()(char* text) const noexcept { std::free(text); }
};

// What libedit printed on its error stream while it took one line.
class captured_errors {
 public:
  explicit captured_errors(editline_handle* line_editor, std::FILE* errors)
      : editor(line_editor), restore(errors), file(open_memstream(&raw, &size)) {
    if (file) el_set(editor, EL_SETFP, 2, file.get());
  }
  ~captured_errors() {
    if (file) el_set(editor, EL_SETFP, 2, restore);
    file.reset();
    text.reset(raw);
  }
  captured_errors(const captured_errors&) = delete;
  captured_errors& operator=(const captured_errors&) = delete;

  // Without its line breaks; empty when libedit said nothing.
  [[nodiscard]] std::string said() {
    if (!file) return {};
    std::fflush(file.get());
    std::string message(raw, size);
    std::replace(message.begin(), message.end(), '\n', ' ');
    while (!message.empty() && message.back() == ' ') message.pop_back();
    return message;
  }

 private:
  editline_handle* editor;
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

// "bind -e" and "bind -v" put libedit's own keymaps in place of calcola's bindings.
bool starts_keymaps_anew(std::span<const char* const> words) {
  if (words.empty() || !for_calcola(words[0])) return false;
  const std::string_view command = words[0];
  if (command.substr(command.find(':') + 1) != "bind") return false;
  for (const std::string_view word : words.subspan(1)) {
    if (!word.starts_with('-')) return false;
    if (word.size() > 1 && (word[1] == 'e' || word[1] == 'v')) return true;
  }
  return false;
}

// One line: false, with libedit's own explanation if it gave one, when it was not understood.
bool take_line(editline_handle* editor, const std::string& line, std::FILE* errors,
               std::string& explanation, bool& anew) {
  const std::unique_ptr<Tokenizer, tokenizer_closer> tokens(tok_init(nullptr));
  int count = 0;
  const char** words = nullptr;
  // A quote without its pair, or a backslash at the end.
  if (!tokens || tok_str(tokens.get(), line.c_str(), &count, &words) != 0) return false;
  // Blanks only: libedit would stop there.
  if (count == 0) return true;
  captured_errors said(editor, errors);
  const int failed = el_parse(editor, count, words);
  explanation = said.said();
  anew = failed == 0 && starts_keymaps_anew({words, static_cast<std::size_t>(count)});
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

void read_editrc(editline_handle* editor, const std::string& path, std::FILE* errors,
                 void (*rebind)(editline_handle* editor)) {
  if (path.empty()) return;
  std::ifstream file(path);
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    if (is_blank_or_comment(line)) continue;
    std::string explanation;
    bool anew = false;
    if (!take_line(editor, line, errors, explanation, anew)) {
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
