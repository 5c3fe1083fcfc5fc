/*
 * Checks that text::message_for gives each evaluator and infix reader error code its Italian
 * message, and an empty string for any other code. SCOPED_TRACE puts the code into every failure
 * report.
 */
#include "console/messages.h"

#include <gtest/gtest.h>

#include <climits>

#include "evaluate/evaluator.h"
#include "translate/infix_reader.h"

namespace calcola {
namespace {

TEST(messages_test, every_error_code_has_its_message) {
  struct row {
    int code;
    const char* message;
  };
  const row rows[] = {
      {evaluator::evaluation_error, "errore generico"},
      {infix_reader::parsing_error, "errore di parsing"},
      {infix_reader::parenthesis_error, "bilanciamento di parentesi"},
      {infix_reader::operator_error, "uso illecito di operatore"},
      {infix_reader::syntax_error, "errore sintattico"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(text::message_for(r.code), r.message);
  }
}

// An empty message is what ends the session with the unknown-error text.
TEST(messages_test, a_code_outside_the_table_has_no_message) {
  // Zero, some small positive and negative codes and both int extremes must all miss the table.
  const int codes[] = {0, 1, 2, -3, -5, -15, -17, -32, INT_MIN, INT_MAX};
  for (const int code : codes) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(text::message_for(code).empty());
  }
}

}  // namespace
}  // namespace calcola
