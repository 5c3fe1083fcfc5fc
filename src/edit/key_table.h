// Where every key of the line editor is bound: the sequences that terminals send, read as the
// keys a person pressed ("Ctrl-Left"), and the one table that says what each key does in emacs
// mode and in vi's insert mode. Nothing here needs libedit or a terminal.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calcola {

// What a key does: a command of libedit's or one of calcola's own (edit/keys.cpp), each named
// once, in command_name.
enum class editor_command {
  nothing,
  history_back,
  history_forward,
  vi_history_back,
  vi_history_forward,
  character_back,
  character_forward,
  vi_character_forward,
  line_start,
  vi_line_start,
  line_end,
  vi_line_end,
  delete_forward,
  vi_delete_forward,
  word_back,
  word_forward,
  kill_to_line_start,
  complete,
  search_history,
  clear_screen,
  digit,
};

// The command's name as libedit's "bind" takes it.
[[nodiscard]] std::string_view command_name(editor_command command);

// A key, as the tables name it: its modifiers, in the order Ctrl, Alt, Shift, Meta, before its
// name ("Ctrl-Alt-Left", "Alt-b", "Tab", "F5").
struct pressed_key {
  std::string name;
  // Sent as an ESC before the key's own sequence: Alt, where a terminal sends it that way
  // (xterm's metaSendsEscape, iTerm2's Esc+). Such a key does what the key alone does, unless
  // the table binds it with Alt.
  bool escape_before = false;

  bool operator==(const pressed_key&) const = default;
};

// The key that an escape sequence stands for; nothing when the sequence is no key's.
[[nodiscard]] std::optional<pressed_key> key_of_sequence(std::string_view bytes);

// Every escape sequence that the common terminals send for a key (xterm, tmux and screen, rxvt,
// the Linux console): every arrow, editing key and F1 to F20, alone and with every modifier,
// and each again after an ESC. libedit would drop the character where a sequence leaves its
// bindings and insert the rest as text ("5D", "~"): each of them is bound, if only to nothing.
[[nodiscard]] std::vector<std::string> terminal_sequences();

struct key_binding {
  std::string_view key;
  editor_command emacs;
  // In vi's insert mode; a key sent as a sequence runs it in vi's command mode too, where a
  // sequence's key must act as in insert mode.
  editor_command vi_insert;
};

// The table: every key the editor binds, in the order they are bound.
[[nodiscard]] std::span<const key_binding> key_bindings();

enum class key_mode { emacs, vi_insert };

// What the key does in the mode: nothing, for a key that a terminal sends as a sequence and the
// table leaves out; empty for any other key that it leaves out (libedit's own binding stays).
[[nodiscard]] std::optional<editor_command> command_for(const pressed_key& key, key_mode mode);

// The bytes of a key that is no escape sequence ("Tab", "Ctrl-U", "Alt-b", "Ctrl-Alt-L"); empty
// for a key that is one.
[[nodiscard]] std::string plain_key_bytes(std::string_view key);

}  // namespace calcola
