// Windows text mode, done by the program itself rather than by the C runtime, so that the bytes
// are the same whichever compiler and runtime built it. Plain code, tested on every system.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace calcola::text_mode {

struct folded {
  std::size_t ready;  // bytes at the start of the block that the reader may take now
  bool carried;       // a '\r' that may begin a "\r\n" split between two reads follows them
};

// Folds each "\r\n" of `block` into "\n", in place. When `more_follows`, a '\r' at the very end
// is not yet ready: it stays in the block right after the ready bytes, and the caller puts it in
// front of the next read. A '\r' alone is an ordinary character.
folded fold_line_breaks(std::span<char> block, bool more_follows);

struct expanded {
  std::size_t taken;    // bytes of the text copied
  std::size_t written;  // bytes written to the staging area
};

// Copies as much of `text` as fits into `staging`, each "\n" written as "\r\n".
expanded expand_line_breaks(std::string_view text, std::span<char> staging);

// Where a console's input ends: at the first Ctrl-Z (the user typed Ctrl-Z, then Enter), or
// the whole block.
std::size_t console_input_end(std::string_view block);

}  // namespace calcola::text_mode
