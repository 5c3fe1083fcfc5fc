// The dialogue's texts, exactly as the user sees them, and the messages for the error codes.
// The command line's and the table mode's own are in script_messages.h and the table's folder.
#pragma once

#include <string_view>

namespace calcola::wording {

inline constexpr std::string_view banner =
    "TEST per il calcolo di espressioni mediante\n"
    "la conversione in notazione grenvola postfissa\n";
inline constexpr std::string_view expression_prompt =
    "Inserisci una espressione, es. C0*exp(n*t)\n"
    "INVIO per terminare\n";
inline constexpr std::string_view error_header = "Si e' verificato un errore nella formula.\n";
inline constexpr std::string_view can_continue =
    "\nIl programma puo' continuare, riprendendo dalla\n"
    "immissione di una nuova espressione...\n";
// For an error code the table has no message for; the dialogue then ends.
inline constexpr std::string_view unknown_code = "errore sconosciuto";
inline constexpr std::string_view program_ends = "\nIl programma verra' terminato.";
inline constexpr std::string_view with_values = "con\n";
inline constexpr std::string_view result = "il risultato e' : ";
inline constexpr std::string_view no_variables =
    "L'espressione non ha variabili ma solo costanti\n";
inline constexpr std::string_view change_question = "Desideri modificare le variabili ? (y/n) ";
inline constexpr std::string_view value_prompt_suffix = " = ";
// A value line, or a script's value, that is not one number.
inline constexpr std::string_view not_a_number = "valore non numerico";

// The message for an error code, without a line break; empty for a code outside the table.
std::string_view message_for(int code);

}  // namespace calcola::wording
