// The keys of the line editor: what the escape sequences of the common terminals do, in emacs
// mode and in vi mode alike, and the functions calcola adds to libedit's.
#pragma once

#include <string_view>

#include "console/edit_handles.h"

namespace calcola {

// What the key reader hands libedit, in vi mode, for an Escape that starts no key's sequence: a
// C1 control that no keyboard sends, bound to vi's command mode. libedit binds Escape itself as
// the start of the arrows' sequences, and would wait for a key after it.
inline constexpr wchar_t lone_escape = L'\x98';

// The function that Tab runs: calcola's completion of function names.
using key_function = unsigned char (*)(editline_handle* editor, int key);

// Adds calcola's functions to the editor, once, before any binding names them.
void add_key_functions(editline_handle* editor, key_function complete);

// Binds every key calcola handles in the keymaps of the editor's mode. libedit's "bind -e" and
// "bind -v" start from its own keymaps again, without them: they are bound anew after each.
void bind_keys(editline_handle* editor);

[[nodiscard]] bool in_vi_mode(editline_handle* editor);

}  // namespace calcola
