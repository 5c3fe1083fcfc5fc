// What calcola binds in readline beyond readline's own keys: the keys as the common terminals
// send them (xterm, tmux and screen, rxvt, the Linux console), Alt and a digit, and the keys
// whose command is calcola's own. They are bound before readline reads ~/.inputrc, so that the
// user's bindings win.
#pragma once

// Before readline.h, as its manual asks: some versions use FILE without including <stdio.h>.
#include <readline/readline.h>

#include <cstdio>

namespace calcola {

// calcola's commands, which need what only the line reader knows: the line's kind, the question
// above the line, the rest of a paste.
struct own_commands {
  // Ctrl-L: the screen cleared, the question and the line drawn again.
  rl_command_func_t* clear_screen;
  // Ctrl-R and Ctrl-S: readline's searches, at the expression prompt alone.
  rl_command_func_t* search_back;
  rl_command_func_t* search_forward;
  // The start of a bracketed paste: the pasted lines, one at a time.
  rl_command_func_t* paste;
};

// In emacs mode, in vi's insert mode, and, for the keys that a terminal sends as a sequence, in
// vi's command mode too.
void bind_keys(const own_commands& commands);

}  // namespace calcola
