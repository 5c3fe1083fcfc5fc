// What the command line tells a script on standard error: "calcola: ", the message and a line
// break, never a word on standard output.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "wording/messages.h"

namespace calcola::wording {

inline constexpr std::string_view program_name = "calcola";
// "calcola: ", made from the name. The name is written out again in see_help below, which a
// static_assert ties to it, in the messages about compressed tables (table/table_messages.h),
// and in --help's and --version's texts (console/arguments.cpp, where another ties --version's).
inline constexpr auto error_prefix_bytes = [] {
  std::array<char, program_name.size() + 2> bytes{};
  std::copy(program_name.begin(), program_name.end(), bytes.begin());
  bytes[program_name.size()] = ':';
  bytes[program_name.size() + 1] = ' ';
  return bytes;
}();
inline constexpr std::string_view error_prefix(error_prefix_bytes.data(),
                                               error_prefix_bytes.size());
// At a terminal whose type terminfo does not know: "tipo di terminale sconosciuto (TERM=xyz): ...".
inline constexpr std::string_view unknown_terminal = "tipo di terminale sconosciuto (TERM=";
inline constexpr std::string_view edited_as_dumb =
    "): la riga si modifica come su un terminale 'dumb'";
// After the messages for a command line that is wrong in itself.
inline constexpr std::string_view see_help = " (vedi calcola --help)";
static_assert(see_help.find(program_name) != std::string_view::npos);
inline constexpr std::string_view unknown_option = "opzione sconosciuta: ";
inline constexpr std::string_view missing_argument = "opzione senza argomento: ";
inline constexpr std::string_view bad_digits = "numero di cifre non valido: ";
inline constexpr std::string_view no_expression = "manca l'espressione";
inline constexpr std::string_view not_an_assignment = "non e' nella forma NOME=VALORE: ";
inline constexpr std::string_view not_in_expression = "variabile assente nell'espressione: ";
inline constexpr std::string_view without_value = "variabile senza valore: ";
inline constexpr std::string_view not_a_column_choice = "non e' nella forma NOME=COLONNA: ";
inline constexpr std::string_view bad_separator = "separatore non valido: ";
inline constexpr std::string_view bad_decimal = "segno decimale non valido: ";
inline constexpr std::string_view bad_thousands = "separatore delle migliaia non valido: ";
inline constexpr std::string_view same_marks = "--decimal e --thousands con lo stesso segno: ";
inline constexpr std::string_view bad_comment = "carattere di commento non valido: ";
inline constexpr std::string_view bad_skip = "numero di righe da saltare non valido: ";
inline constexpr std::string_view table_only_option = "opzione solo per le tabelle (-t): ";
// The table mode's: a NAME=VALUE for a column, a column named twice, a row's line.
inline constexpr std::string_view value_for_column = "NOME=VALORE per una colonna della tabella: ";
inline constexpr std::string_view repeated_column = "colonna ripetuta: ";
inline constexpr std::string_view row = "riga ";
inline constexpr std::string_view cell_count = "numero di celle errato: ";
inline constexpr std::string_view instead_of = " invece di ";
// After an expression that does not translate because a name holds '_' or '.': the name it
// could be, and in the table mode the -c that binds the column so named.
inline constexpr std::string_view names_are = "i nomi sono di sole lettere e cifre: ";
inline constexpr std::string_view the_column = "; la colonna ";
inline constexpr std::string_view is_bound_with = " si lega con -c ";

// A control byte (below 32, and 127): write_visible shows it as \xNN.
[[nodiscard]] constexpr bool shown_escaped(unsigned char byte) {
  constexpr unsigned char first_printable = 0x20;
  constexpr unsigned char delete_byte = 0x7f;
  return byte < first_printable || byte == delete_byte;
}

// Writes text that came from the input (a cell, a name, a VALUE, a file's name) with every control
// byte as \xNN: raw, a table could move the cursor or retitle the terminal through a message.
inline void write_visible(std::ostream& out, std::string_view quoted) {
  constexpr std::string_view hex_digits = "0123456789abcdef";
  for (std::size_t at = 0; at < quoted.size();) {
    std::size_t plain = at;
    while (plain < quoted.size() && !shown_escaped(static_cast<unsigned char>(quoted[plain]))) {
      ++plain;
    }
    out.write(quoted.data() + at, static_cast<std::streamsize>(plain - at));
    if (plain == quoted.size()) break;
    const auto byte = static_cast<unsigned char>(quoted[plain]);
    const std::array<char, 4> escaped = {'\\', 'x', hex_digits[byte >> 4U],
                                         hex_digits[byte & 0xfU]};
    out.write(escaped.data(), escaped.size());
    at = plain + 1;
  }
}

// The columns a terminal gives the start of `text` as write_visible writes it: one for each
// UTF-8 character, four for each control byte's \xNN. Wide characters (CJK) count one too.
[[nodiscard]] inline std::size_t visible_width(std::string_view text) {
  constexpr unsigned char continuation_mask = 0xc0;
  constexpr unsigned char continuation = 0x80;
  constexpr std::size_t escaped_width = 4;
  std::size_t width = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (shown_escaped(byte)) {
      width += escaped_width;
    } else if ((byte & continuation_mask) != continuation) {
      ++width;
    }
  }
  return width;
}

// Writes `text` on a line of its own, indented, and a mark under its byte at `at` (past its end
// when `at` is its length), as compilers show where a line goes wrong.
inline void write_marked(std::ostream& out, std::string_view text, std::size_t at) {
  constexpr std::string_view indent = "  ";
  out << indent;
  write_visible(out, text);
  out << '\n' << indent << std::string(visible_width(text.substr(0, at)), ' ') << "^\n";
}

// Writes the complaint and returns `status`, so that a caller can return what it reports. The
// subject is the input the complaint is about, between the message and the hint.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
inline int complain(std::ostream& err, int status, std::string_view message,
                    std::string_view subject = {}, std::string_view hint = {}) {
  err << error_prefix << message;
  write_visible(err, subject);
  err << hint << '\n';
  return status;
}

// The dialogue's message for an error code, or unknown_code for one it has none for.
[[nodiscard]] inline std::string_view script_message_for(int code) {
  const std::string_view message = message_for(code);
  return message.empty() ? unknown_code : message;
}

}  // namespace calcola::wording
