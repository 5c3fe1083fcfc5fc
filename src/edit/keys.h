// The line editor's keys in libedit: the table of edit/key_table.h put in place in emacs mode
// and in vi mode alike, the functions calcola adds to libedit's, and the codes that the key
// reader hands libedit for what is no key of the keyboard.
#pragma once

#include "edit/handles.h"

namespace calcola {

// C1 controls, which no keyboard sends: each is bound on its own in every keymap.
// An Escape that starts no key's sequence, in vi mode: vi's command mode. libedit binds Escape
// itself as the start of the arrows' sequences, and would wait for a key after it.
inline constexpr wchar_t lone_escape = L'\x98';
// A Tab inside a paste: a Tab in the line, which the Tab key would not give.
inline constexpr wchar_t pasted_tab = L'\x94';

// A function of calcola's for a key, as libedit calls it.
using key_function = unsigned char (*)(editline_handle* editor, int key);

// The functions that need what only the editor's owner knows: the line's kind and its prompt.
struct owner_functions {
  key_function complete;
  // Searches the history where the line has one, through start_history_search.
  key_function search_history;
  key_function clear_screen;
};

// Adds calcola's functions to the editor, once, before any binding names them.
void add_key_functions(editline_handle* editor, const owner_functions& functions);

// The history search of libedit's, for search_history to start: pushed as this key.
void start_history_search(editline_handle* editor);

// Binds every key of the table in the keymaps of the editor's mode. libedit's "bind -e" and
// "bind -v" start from its own keymaps again, without them: they are bound anew after each.
void bind_keys(editline_handle* editor);

[[nodiscard]] bool in_vi_mode(editline_handle* editor);

}  // namespace calcola
