#include "console/edit_input.h"

#include <histedit.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <utility>

namespace calcola {

namespace {

// Expressions this run keeps for the arrow keys; older ones drop out.
constexpr int history_size = 1000;
// libedit's switch for "on" in its int settings.
constexpr int libedit_on = 1;

}  // namespace

void editline_closer::operator()(editline_handle* editor) const noexcept { el_end(editor); }

void history_closer::operator()(history_handle* past) const noexcept { history_end(past); }

std::unique_ptr<edit_input> edit_input::open_at_terminal(std::ostream& output) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) return nullptr;
  std::unique_ptr<history_handle, history_closer> past_lines(history_init());
  if (!past_lines) return nullptr;
  HistEvent event;
  history(past_lines.get(), &event, H_SETSIZE, history_size);
  // Pressing Up and Enter again and again must not fill the history with one line.
  history(past_lines.get(), &event, H_SETUNIQUE, libedit_on);
  std::unique_ptr<editline_handle, editline_closer> line_editor(
      el_init("calcola", stdin, stdout, stderr));
  if (!line_editor) return nullptr;
  return std::make_unique<edit_input>(opening{}, output, std::move(past_lines),
                                      std::move(line_editor));
}

edit_input::edit_input(opening, std::ostream& output,
                       std::unique_ptr<history_handle, history_closer> past_lines,
                       std::unique_ptr<editline_handle, editline_closer> line_editor)
    : out(output), past(std::move(past_lines)), editor(std::move(line_editor)) {
  // No ~/.editrc is read: the program reads nothing but its input.
  el_set(editor.get(), EL_EDITOR, "emacs");
  el_set(editor.get(), EL_CLIENTDATA, static_cast<void*>(this));
  el_set(editor.get(), EL_PROMPT, &edit_input::prompt_of);
  // Ctrl-C or Ctrl-Z in the middle of a line must not leave the terminal in libedit's mode.
  el_set(editor.get(), EL_SIGNAL, libedit_on);
}

char* edit_input::prompt_of(editline_handle* line_editor) {
  void* data = nullptr;
  el_get(line_editor, EL_CLIENTDATA, &data);
  return static_cast<edit_input*>(data)->shown_prompt.data();
}

bool edit_input::edit(std::string_view prompt, bool with_history, std::string& line) {
  // libedit writes to the terminal itself: what the program printed must be there first.
  out.flush();
  shown_prompt.assign(prompt);
  // Up and Down walk the expressions only; at a value prompt they would offer expressions.
  if (with_history) {
    el_set(editor.get(), EL_HIST, history, past.get());
  } else {
    el_set(editor.get(), EL_HIST, history, nullptr);
  }
  line.clear();
  int count = 0;
  const char* text = el_gets(editor.get(), &count);
  if (text != nullptr && count > 0) line.assign(text, static_cast<std::size_t>(count));
  if (!line.empty() && line.back() == '\n') {
    line.pop_back();
    return true;
  }
  // Ctrl-D leaves the cursor after the prompt, where Enter would have moved it to a new line;
  // the next text, or the shell's prompt after the program, must not run on from it.
  out << '\n';
  out.flush();
  return false;
}

bool edit_input::read_line(std::string_view prompt, std::string& line) {
  const bool expression_line = prompt.empty();
  const bool complete = edit(prompt, expression_line, line);
  if (expression_line && !line.empty()) {
    HistEvent event;
    history(past.get(), &event, H_ENTER, line.c_str());
  }
  return complete;
}

bool edit_input::read_answer(std::string_view prompt, char& answer) {
  std::string line;
  // A blank line asks again without a word, as the plain stream does: no second prompt.
  for (std::string_view shown = prompt;; shown = {}) {
    const bool complete = edit(shown, false, line);
    for (const char c : line) {
      if (std::isspace(static_cast<unsigned char>(c)) == 0) {
        answer = c;
        return true;
      }
    }
    if (!complete) return false;
  }
}

}  // namespace calcola
