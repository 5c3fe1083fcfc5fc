#include "edit/reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cwchar>
#include <optional>

#include "edit/keys.h"

namespace calcola {

namespace {

constexpr char escape = '\033';
constexpr unsigned char first_beyond_ascii = 0x80;
constexpr wchar_t unicode_replacement = L'\xfffd';
constexpr std::size_t invalid = static_cast<std::size_t>(-1);
constexpr std::size_t incomplete = static_cast<std::size_t>(-2);
constexpr int without_end = -1;

// What a terminal sends around a bracketed paste.
constexpr std::string_view paste_start = "\033[200~";
constexpr std::string_view paste_end = "\033[201~";

// What follows the Escape of a key's sequence: CSI and SS3.
bool continues_sequence(char c) { return c == '[' || c == 'O'; }

}  // namespace

std::optional<cursor_report> find_cursor_report(std::string_view bytes) {
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  constexpr int decimal = 10;
  for (std::size_t at = bytes.find("\033["); at != std::string_view::npos;
       at = bytes.find("\033[", at + 1)) {
    std::size_t i = at + 2;
    int row = 0;
    for (; i < bytes.size() && is_digit(bytes[i]) && row < decimal * decimal * decimal; ++i) {
      row = row * decimal + (bytes[i] - '0');
    }
    if (i == at + 2 || i >= bytes.size() || bytes[i] != ';') continue;
    const std::size_t column = ++i;
    while (i < bytes.size() && is_digit(bytes[i])) ++i;
    if (i == column || i >= bytes.size() || bytes[i] != 'R' || row == 0) continue;
    return cursor_report{at, i + 1 - at, row - 1};
  }
  return std::nullopt;
}

wchar_t replacement_character() {
  std::array<char, MB_LEN_MAX> bytes{};
  std::mbstate_t state{};
  return std::wcrtomb(bytes.data(), unicode_replacement, &state) == invalid ? L'?'
                                                                            : unicode_replacement;
}

std::size_t decode_character(std::string_view bytes, bool more_may_come, wchar_t& character) {
  // ASCII is itself in every character set a terminal may use, and a NUL (Ctrl-Space) is a key.
  const auto first = static_cast<unsigned char>(bytes.front());
  if (first < first_beyond_ascii) {
    character = static_cast<wchar_t>(first);
    return 1;
  }
  std::mbstate_t state{};
  wchar_t decoded = 0;
  const std::size_t length = std::mbrtowc(&decoded, bytes.data(), bytes.size(), &state);
  if (length == incomplete && more_may_come && bytes.size() < MB_LEN_MAX) return 0;
  if (length == invalid || length == incomplete || length == 0) {
    character = replacement_character();
    return 1;
  }
  character = decoded;
  return length;
}

std::string_view key_reader::pending() const { return {buffer.data() + start, end - start}; }

key_reader::wait key_reader::fill(int timeout_ms) {
  if (start != 0) {
    std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(start),
              buffer.begin() + static_cast<std::ptrdiff_t>(end), buffer.begin());
    end -= start;
    start = 0;
  }
  std::array<pollfd, 2> watched{{{terminal, POLLIN, 0}, {wake, POLLIN, 0}}};
  const int ready = poll(watched.data(), watched.size(), timeout_ms);
  if (ready < 0) return errno == EINTR ? wait::signal : wait::error;
  if (ready == 0) return wait::timeout;
  // What was typed before Ctrl-C is read first: it belongs to the line that Ctrl-C discards.
  if (watched[0].revents == 0) return wait::signal;
  const ssize_t got = read(terminal, buffer.data() + end, buffer.size() - end);
  if (got > 0) {
    end += static_cast<std::size_t>(got);
    return wait::bytes;
  }
  if (got == 0) return wait::end;
  return errno == EINTR ? wait::signal : wait::error;
}

bool key_reader::have(std::size_t count, wait& waited) {
  while (pending().size() < count) {
    waited = fill(sequence_pause_ms);
    if (waited != wait::bytes) return false;
  }
  return true;
}

key_reader::result key_reader::next(bool vi_escapes, wchar_t& character) {
  for (;;) {
    wait waited = wait::bytes;
    if (pending().empty()) waited = fill(without_end);
    if (waited == wait::end) return result::end;
    if (waited == wait::signal) return result::signal;
    if (waited == wait::error) return result::error;
    if (pending().front() == escape) {
      const std::size_t before = start;
      if (take_paste_mark() == result::signal) return result::signal;
      if (start != before) continue;
      if (vi_escapes && !pasting) return next_escape(character);
    }
    const std::optional<result> got = next_character(character);
    if (got) return *got;
  }
}

std::optional<key_reader::result> key_reader::next_character(wchar_t& character) {
  const std::size_t used = decode_character(pending(), pending().size() < buffer.size(), character);
  if (used != 0) {
    start += used;
    if (!as_typed(character)) return std::nullopt;
    return result::character;
  }
  // The rest of a character: it comes at once, or the bytes so far stand for themselves.
  const wait waited = fill(sequence_pause_ms);
  if (waited == wait::signal) return result::signal;
  if (waited == wait::bytes) return std::nullopt;
  character = replacement_character();
  ++start;
  return result::character;
}

std::optional<int> key_reader::cursor_row() {
  // A terminal answers at once; one far away, over a network, may take a while.
  constexpr int report_wait_ms = 1000;
  for (;;) {
    if (const std::optional<cursor_report> report = find_cursor_report(pending())) {
      auto* const from = buffer.begin() + static_cast<std::ptrdiff_t>(start + report->offset);
      std::copy(from + static_cast<std::ptrdiff_t>(report->length),
                buffer.begin() + static_cast<std::ptrdiff_t>(end), from);
      end -= report->length;
      return report->row;
    }
    if (pending().size() == buffer.size() || fill(report_wait_ms) != wait::bytes) {
      return std::nullopt;
    }
  }
}

key_reader::result key_reader::take_paste_mark() {
  for (;;) {
    const std::string_view bytes = pending();
    for (const std::string_view mark : {paste_start, paste_end}) {
      if (bytes.starts_with(mark)) {
        start += mark.size();
        pasting = mark == paste_start;
        after_pasted_cr = false;
        return result::character;
      }
    }
    const bool may_be_a_mark = paste_start.starts_with(bytes) || paste_end.starts_with(bytes);
    wait waited = wait::bytes;
    if (!may_be_a_mark || !have(bytes.size() + 1, waited)) {
      return waited == wait::signal ? result::signal : result::character;
    }
  }
}

bool key_reader::as_typed(wchar_t& character) {
  if (!pasting) return true;
  const bool line_feed_after_cr = after_pasted_cr && character == L'\n';
  after_pasted_cr = character == L'\r';
  if (character == L'\t') character = pasted_tab;
  return !line_feed_after_cr;
}

// vi mode: ESC [ and ESC O start a key's sequence; any other Escape is the one that goes to
// command mode, with what follows it read there: a second Escape too, so that Escape and then an
// arrow, typed fast, is an arrow in command mode rather than Alt and the arrow.
key_reader::result key_reader::next_escape(wchar_t& character) {
  wait waited = wait::bytes;
  const bool sequence = have(2, waited) && continues_sequence(pending()[1]);
  if (waited == wait::signal) return result::signal;
  ++start;
  character = sequence ? L'\033' : lone_escape;
  return result::character;
}

}  // namespace calcola
