/*
 * Maps the evaluator's and the infix reader's error codes to the dialogue's messages, through a
 * constant table that message_for scans in order; the first row with the code wins.
 */
#include "console/messages.h"

#include "evaluate/evaluator.h"
#include "translate/infix_reader.h"

namespace calcola::text {

namespace {

struct code_message {
  int code;
  std::string_view message;
};

constexpr code_message messages[] = {
    {evaluator::evaluation_error, "errore generico"},
    {infix_reader::parsing_error, "errore di parsing"},
    {infix_reader::parenthesis_error, "bilanciamento di parentesi"},
    {infix_reader::operator_error, "uso illecito di operatore"},
    {infix_reader::syntax_error, "errore sintattico"},
};

}  // namespace

std::string_view message_for(int code) {
  for (const auto& row : messages) {
    if (row.code == code) return row.message;
  }
  // An unknown code gives an empty view: report_error then ends the session, and
  // script_message_for puts unknown_code in its place.
  return {};
}

}  // namespace calcola::text
