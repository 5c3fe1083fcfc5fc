// What the command line tells a script on standard error: "calcola: ", the message and a line
// break, never a word on standard output.
#pragma once

#include <ostream>
#include <string_view>

#include "console/messages.h"

namespace calcola::text {

inline constexpr std::string_view error_prefix = "calcola: ";
// After the messages for a command line that is wrong in itself.
inline constexpr std::string_view see_help = " (vedi calcola --help)";
inline constexpr std::string_view unknown_option = "opzione sconosciuta: ";
inline constexpr std::string_view missing_argument = "opzione senza argomento: ";
inline constexpr std::string_view bad_digits = "numero di cifre non valido: ";
inline constexpr std::string_view no_expression = "manca l'espressione";
inline constexpr std::string_view not_an_assignment = "non e' nella forma NOME=VALORE: ";
inline constexpr std::string_view not_in_expression = "variabile assente nell'espressione: ";
inline constexpr std::string_view without_value = "variabile senza valore: ";
inline constexpr std::string_view unknown_code = "errore sconosciuto";
// The table mode's: a NAME=VALUE for a column, a column named twice, a row's line.
inline constexpr std::string_view value_for_column = "NOME=VALORE per una colonna della tabella: ";
inline constexpr std::string_view repeated_column = "colonna ripetuta: ";
inline constexpr std::string_view row = "riga ";
inline constexpr std::string_view cell_count = "numero di celle errato: ";
inline constexpr std::string_view instead_of = " invece di ";

// Writes the complaint and returns `status`, so that a caller can return what it reports.
inline int complain(std::ostream& err, int status, std::string_view message,
                    std::string_view subject = {}, std::string_view hint = {}) {
  err << error_prefix << message << subject << hint << '\n';
  return status;
}

// The dialogue's message for an error code, or unknown_code for one it has none for.
[[nodiscard]] inline std::string_view script_message_for(int code) {
  const std::string_view message = message_for(code);
  return message.empty() ? unknown_code : message;
}

}  // namespace calcola::text
