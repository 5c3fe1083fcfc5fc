// The checks of a table's dialect, made in one place for the command line, which makes them
// before any table is read, and for the table mode, which is also driven without it.
#include "table/table_options.h"

#include "table/table_messages.h"
#include "table/table_records.h"
#include "wording/script_messages.h"

namespace calcola {

bool usable_separator(char separator) {
  return separator != quote && separator != '\n' && separator != '\r';
}

std::optional<dialect_fault> check_dialect(const table_dialect& dialect) {
  if (dialect.separator && !usable_separator(*dialect.separator)) {
    return dialect_fault{wording::bad_separator, {&*dialect.separator, 1}};
  }
  // A comment line is a whole line: no line break or quote marks it.
  if (dialect.comment && !usable_separator(*dialect.comment)) {
    return dialect_fault{wording::bad_comment, {&*dialect.comment, 1}};
  }
  // A mark read two ways is what the two options are there to prevent.
  if (dialect.decimal && dialect.decimal == dialect.thousands) {
    return dialect_fault{wording::same_marks, {&*dialect.decimal, 1}};
  }
  if (dialect.header && dialect.no_header) return dialect_fault{wording::header_and_no_header, {}};
  return std::nullopt;
}

}  // namespace calcola
