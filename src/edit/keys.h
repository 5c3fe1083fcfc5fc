// What calcola binds in readline beyond readline's own keys: the keys as the common terminals
// send them (xterm, tmux and screen, rxvt, the Linux console), Alt and a digit, and the keys
// whose command is calcola's own. They are bound before readline reads ~/.inputrc, so that the
// user's bindings win.
#pragma once

#include <vector>

// clang-format off: readline.h uses FILE, and some of its versions do not include stdio.h
#include <cstdio>
#include <readline/readline.h>
// clang-format on

namespace calcola {

// calcola's commands, which need what only the line reader knows: the question above the line,
// the rest of a paste.
struct own_commands {
  // Ctrl-L: the screen cleared, the question and the line drawn again.
  rl_command_func_t* clear_screen;
  // The start of a bracketed paste: the pasted lines, one at a time.
  rl_command_func_t* paste;
};

// In emacs mode, in vi's insert mode, and, for the keys that a terminal sends as a sequence, in
// vi's command mode too.
void bind_keys(const own_commands& commands);

// While one lives, a value or an answer is typed: no key starts a count, which would move what is
// typed next to the next question unseen, nor a history search, there being no history. The keys
// bound to readline's count commands (Alt-minus, Alt and a digit, universal-argument, vi's count
// digits) type their "-" or digit, or do nothing, in every keymap, ~/.inputrc's bindings
// included; the searches do nothing. readline switches between vi's keymaps itself, by name:
// the keymaps are changed in place, and put back as they were.
class value_keys {
 public:
  value_keys();
  ~value_keys();
  value_keys(const value_keys&) = delete;
  value_keys& operator=(const value_keys&) = delete;

 private:
  struct replaced {
    Keymap map;
    int key;
    rl_command_func_t* command;
  };
  std::vector<replaced> changed;
};

}  // namespace calcola
