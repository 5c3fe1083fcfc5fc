// The line-break translations of Windows text mode, as plain functions over blocks of bytes.
#include "platform/text_mode.h"

namespace calcola::text_mode {

folded fold_line_breaks(std::span<char> block, bool more_follows) {
  // `out` never passes `in`, so the fold can write into the same block that it reads.
  std::size_t out = 0;
  for (std::size_t in = 0; in < block.size(); ++in) {
    const bool pair = block[in] == '\r' && in + 1 < block.size() && block[in + 1] == '\n';
    // The '\r' of a pair is skipped and its '\n' copied on the next step: "a\r\nb" becomes "a\nb",
    // ready 3.
    if (!pair) block[out++] = block[in];
  }
  // The trailing '\r' is left at block[out - 1], just past the ready bytes, for the caller to
  // carry.
  if (more_follows && out > 0 && block[out - 1] == '\r') return {out - 1, true};
  return {out, false};
}

expanded expand_line_breaks(std::string_view text, std::span<char> staging) {
  expanded done{0, 0};
  for (const char c : text) {
    const std::size_t width = c == '\n' ? 2 : 1;
    // A '\n' needs two bytes, so the pair is never split: it waits whole for the next call.
    if (staging.size() - done.written < width) break;
    if (c == '\n') staging[done.written++] = '\r';
    staging[done.written++] = c;
    ++done.taken;
  }
  return done;
}

std::size_t console_input_end(std::string_view block) {
  constexpr char control_z = '\x1a';
  const std::size_t end = block.find(control_z);
  return end == std::string_view::npos ? block.size() : end;
}

}  // namespace calcola::text_mode
