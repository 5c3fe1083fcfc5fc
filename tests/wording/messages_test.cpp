#include "wording/messages.h"

#include <gtest/gtest.h>

#include <climits>

#include "evaluate/expression.h"

namespace calcola {
namespace {

// Every code an expression can give but 0 has a message, so a new code without one fails here;
// and each message is the one the user knows.
TEST(messages_test, every_error_code_has_its_message) {
  for (const int code : expression::codes) {
    SCOPED_TRACE(code);
    EXPECT_EQ(wording::message_for(code).empty(), code == expression::ok);
  }
  struct row {
    int code;
    const char* message;
  };
  const row rows[] = {
      {expression::evaluation_error, "errore generico"},
      {expression::parsing_error, "errore di parsing"},
      {expression::parenthesis_error, "bilanciamento di parentesi"},
      {expression::operator_error, "uso illecito di operatore"},
      {expression::syntax_error, "errore sintattico"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(wording::message_for(r.code), r.message);
  }
}

// An empty message is what ends the session with the unknown-error text.
TEST(messages_test, a_code_outside_the_table_has_no_message) {
  const int codes[] = {0, 1, 2, -3, -5, -15, -17, -32, INT_MIN, INT_MAX};
  for (const int code : codes) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(wording::message_for(code).empty());
  }
}

}  // namespace
}  // namespace calcola
