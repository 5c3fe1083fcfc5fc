// calcola's own bindings, put into readline's keymaps before ~/.inputrc is read: the keys as
// the common terminals send them, Alt and a digit, and the commands that are calcola's.
#include "edit/keys.h"

#include <array>
#include <string>
#include <unordered_set>
#include <vector>

#include "model/characters.h"

namespace calcola {

namespace {

struct sequence_binding {
  const char* sequence;
  rl_command_func_t* command;
};

// The keys of the terminals that readline does not bind itself, or binds only from the current
// terminal's terminfo entry: a terminal may send another form (tmux passes on xterm's).
const std::array sequence_bindings = std::to_array<sequence_binding>({
    // Left and Right with Alt, Ctrl and both, as xterm and tmux send them; Ctrl as screen sends
    // it, and as rxvt.
    {"\x1b[1;3D", rl_backward_word},
    {"\x1b[1;5D", rl_backward_word},
    {"\x1b[1;7D", rl_backward_word},
    {"\x1b[5D", rl_backward_word},
    {"\x1bOd", rl_backward_word},
    {"\x1b[1;3C", rl_forward_word},
    {"\x1b[1;5C", rl_forward_word},
    {"\x1b[1;7C", rl_forward_word},
    {"\x1b[5C", rl_forward_word},
    {"\x1bOc", rl_forward_word},
    // Home and End: xterm's two forms, the VT220's (tmux, screen, the Linux console), rxvt's.
    {"\x1b[H", rl_beg_of_line},
    {"\x1bOH", rl_beg_of_line},
    {"\x1b[1~", rl_beg_of_line},
    {"\x1b[7~", rl_beg_of_line},
    {"\x1b[F", rl_end_of_line},
    {"\x1bOF", rl_end_of_line},
    {"\x1b[4~", rl_end_of_line},
    {"\x1b[8~", rl_end_of_line},
    {"\x1b[3~", rl_delete},
    // The arrows in both of xterm's forms.
    {"\x1b[A", rl_get_previous_history},
    {"\x1b[B", rl_get_next_history},
    {"\x1b[C", rl_forward_char},
    {"\x1b[D", rl_backward_char},
    {"\x1bOA", rl_get_previous_history},
    {"\x1bOB", rl_get_next_history},
    {"\x1bOC", rl_forward_char},
    {"\x1bOD", rl_backward_char},
});

// Where readline's own names the key only by its byte.
constexpr char ctrl_l = '\x0c';
constexpr const char* paste_start = "\x1b[200~";

// readline's keymaps, which its header declares as arrays.
Keymap emacs_keys() { return static_cast<Keymap>(emacs_standard_keymap); }
Keymap vi_insert_keys() { return static_cast<Keymap>(vi_insertion_keymap); }
Keymap vi_command_keys() { return static_cast<Keymap>(vi_movement_keymap); }

// What a count key does at a value prompt: the "-" or the digit it was typed with (Alt-minus
// types "-" as Alt and a digit types the digit), any other key nothing.
int type_sign_or_digit(int count, int key) {
  if (key != '-' && (key < 0 || !is_digit(static_cast<char>(key)))) return 0;
  return rl_insert(count, key);
}

int do_nothing(int /*count*/, int /*key*/) { return 0; }

// What each command that starts a count or a search is at a value prompt. vi's count digits do
// nothing: in command mode a key is a command, never text.
rl_command_func_t* at_value_prompt(rl_command_func_t* command) {
  if (command == rl_digit_argument || command == rl_universal_argument) return type_sign_or_digit;
  if (command == rl_vi_arg_digit) return do_nothing;
  if (command == rl_reverse_search_history || command == rl_forward_search_history) {
    return do_nothing;
  }
  return nullptr;
}

void bind_in(Keymap map, const own_commands& commands) {
  for (const sequence_binding& binding : sequence_bindings) {
    rl_bind_keyseq_in_map(binding.sequence, binding.command, map);
  }
  rl_bind_keyseq_in_map(paste_start, commands.paste, map);
}

}  // namespace

void bind_keys(const own_commands& commands) {
  bind_in(emacs_keys(), commands);
  bind_in(vi_insert_keys(), commands);
  bind_in(vi_command_keys(), commands);
  for (const Keymap map : {emacs_keys(), vi_insert_keys()}) {
    rl_bind_key_in_map(ctrl_l, commands.clear_screen, map);
  }
  rl_bind_key_in_map(ctrl_l, commands.clear_screen, vi_command_keys());
  // Alt and a digit types the digit: readline would start a repeat count, unseen, that the next
  // key would then obey.
  for (char digit = '0'; digit <= '9'; ++digit) {
    rl_bind_keyseq_in_map(std::string{'\x1b', digit}.c_str(), rl_insert, emacs_keys());
  }
}

value_keys::value_keys() {
  // Every keymap that a key reaches, each once: the three of the modes and those of their
  // sequences (ESC, Ctrl-X, the terminals' keys), walked with a list rather than by recursion.
  std::vector<Keymap> pending{emacs_keys(), vi_insert_keys(), vi_command_keys()};
  std::unordered_set<Keymap> seen(pending.begin(), pending.end());
  while (!pending.empty()) {
    const Keymap map = pending.back();
    pending.pop_back();
    for (int key = 0; key < KEYMAP_SIZE; ++key) {
      // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): a keymap is an array
      KEYMAP_ENTRY& entry = map[key];
      if (entry.type == ISKMAP) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): how readline keeps a keymap
        auto* const next = reinterpret_cast<Keymap>(entry.function);
        if (seen.insert(next).second) pending.push_back(next);
      } else if (entry.type == ISFUNC && entry.function != nullptr) {
        if (rl_command_func_t* instead = at_value_prompt(entry.function)) {
          changed.push_back({map, key, entry.function});
          entry.function = instead;
        }
      }
    }
  }
}

value_keys::~value_keys() {
  for (const replaced& change : changed) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-bounds-pointer-arithmetic): a keymap is an array
    KEYMAP_ENTRY& entry = change.map[change.key];
    // A binding that ~/.inputrc, read again meanwhile (Ctrl-X Ctrl-R), changed stays.
    if (entry.type == ISFUNC && at_value_prompt(change.command) == entry.function) {
      entry.function = change.command;
    }
  }
}

}  // namespace calcola
