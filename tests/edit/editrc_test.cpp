// The reading of ~/.editrc, line by line, into an editor that has no terminal: which lines are
// taken, what each message says, and that nothing reaches standard output.
#ifdef CALCOLA_HAVE_LIBEDIT
#include "edit/editrc.h"

#include <gtest/gtest.h>
#include <histedit.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace calcola {
namespace {

using file_owner = std::unique_ptr<std::FILE, file_closer>;

std::string contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c = 0; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

int rebinds = 0;
void count_rebind(editline_handle* /*editor*/) { ++rebinds; }

// An editor on files, as libedit makes one for a program without a terminal.
class editrc_reading {
 public:
  editrc_reading()
      : in(std::tmpfile()),
        out(std::tmpfile()),
        errors(std::tmpfile()),
        past(history_init()),
        editor(el_init("calcola", in.get(), out.get(), errors.get())) {
    el_set(editor.get(), EL_EDITOR, "emacs");
  }

  // What `errors` got from reading `lines` as the file; the history's size after.
  std::string read(std::string_view lines) {
    // A name of this process's own: the tests run side by side.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("calcola-editrc-" + std::to_string(getpid()));
    std::ofstream(path) << lines;
    rewind_errors();
    read_editrc(editor.get(), past.get(), path.string(), errors.get(), &count_rebind);
    std::filesystem::remove(path);
    // The file's name, as every message gives it, as "F".
    const std::string said = contents(errors.get());
    const std::string name = path.string();
    std::string shown;
    std::size_t from = 0;
    for (std::size_t at = 0; (at = said.find(name, from)) != std::string::npos;
         from = at + name.size()) {
      shown.append(said, from, at - from).append("F");
    }
    return shown.append(said, from);
  }
  std::string printed() { return contents(out.get()); }
  int history_size() {
    HistEvent event;
    return history(past.get(), &event, H_GETSIZE) < 0 ? -1 : event.num;
  }
  void add(const char* line) {
    HistEvent event;
    history(past.get(), &event, H_ENTER, line);
  }

 private:
  void rewind_errors() { errors.reset(std::tmpfile()); }

  file_owner in;
  file_owner out;
  file_owner errors;
  std::unique_ptr<History, history_closer> past;
  std::unique_ptr<EditLine, editline_closer> editor;
};

TEST(editrc_test, each_line_is_taken_or_named_in_one_message) {
  struct row {
    std::string_view line;
    std::string_view said;
  };
  const row rows[] = {
      {"bind ^T ed-transpose-chars\n", ""},
      {"calcola:bind -s ^G 99+\n", ""},
      {"othereditor:frobnicate\n", ""},
      {"# a comment\n\n   \n", ""},
      {"history\n", ""},
      {"history list\n", ""},
      {"calcola:history size 2\n", ""},
      {"history unique 0\n", ""},
      {"calcola:frobnicate\n", "calcola: F:1: riga non compresa: calcola:frobnicate\n"},
      {"bind ^T frob\n",
       "calcola: F:1: riga non compresa: bind ^T frob (bind: Invalid command `frob'.)\n"},
      {"bind \"unclosed\n", "calcola: F:1: riga non compresa: bind \"unclosed\n"},
      {"history frob\n", "calcola: F:1: riga non compresa: history frob\n"},
      {"history size\n", "calcola: F:1: riga non compresa: history size\n"},
      {"history size -1\n", "calcola: F:1: riga non compresa: history size -1\n"},
      {"history size many\n", "calcola: F:1: riga non compresa: history size many\n"},
      // The line after one not understood still counts, with its own number.
      {"frob\nbind ^T ed-transpose-chars\nfrob\n",
       "calcola: F:1: riga non compresa: frob\ncalcola: F:3: riga non compresa: frob\n"},
  };
  for (const row& r : rows) {
    editrc_reading reading;
    EXPECT_EQ(reading.read(r.line), r.said) << r.line;
    EXPECT_EQ(reading.printed(), "") << r.line;
  }
}

TEST(editrc_test, what_a_line_prints_goes_with_the_messages) {
  editrc_reading reading;
  const std::string said = reading.read("bind ^B\n");
  EXPECT_NE(said.find("ed-prev-char"), std::string::npos) << said;
  EXPECT_EQ(reading.printed(), "");
}

TEST(editrc_test, history_lines_set_the_history) {
  editrc_reading reading;
  EXPECT_EQ(reading.read("history size 2\n"), "");
  for (const char* line : {"1", "2", "3"}) reading.add(line);
  EXPECT_EQ(reading.history_size(), 2);
}

TEST(editrc_test, a_line_that_restarts_the_keymaps_binds_the_keys_again) {
  editrc_reading reading;
  rebinds = 0;
  EXPECT_EQ(reading.read("bind -v\ncalcola:bind -e\nbind -a ^T ed-insert\nother:bind -v\n"), "");
  EXPECT_EQ(rebinds, 2);
}

}  // namespace
}  // namespace calcola
#endif
