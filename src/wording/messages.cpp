// The table from error code to message, the one place where a code becomes text.
#include "wording/messages.h"

#include <array>

#include "evaluate/expression.h"

namespace calcola::wording {

namespace {

struct code_message {
  int code;
  std::string_view message;
};

constexpr auto messages = std::to_array<code_message>({
    {expression::evaluation_error, "errore generico"},
    {expression::parsing_error, "errore di parsing"},
    {expression::parenthesis_error, "bilanciamento di parentesi"},
    {expression::operator_error, "uso illecito di operatore"},
    {expression::syntax_error, "errore sintattico"},
});

}  // namespace

std::string_view message_for(int code) {
  for (const auto& row : messages) {
    if (row.code == code) return row.message;
  }
  return {};
}

}  // namespace calcola::wording
