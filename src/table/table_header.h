// A table's header: where its cells part, its column names, and which column gives each of the
// expression's variables its number, by -c or by the header's own names.
#pragma once

#include <cstddef>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "evaluate/expression.h"
#include "model/variable.h"
#include "table/table_messages.h"
#include "table/table_options.h"
#include "table/table_records.h"

namespace calcola {

// Which variable a column gives its number to.
struct column_use {
  std::size_t column;
  variable* target;
  std::string_view name;  // the variable's, as the expression writes it, for messages
};

class table_header {
 public:
  table_header(const table_job& job, complaints& said)
      : expr(job.expr), given(job.given), options(job.options), report(said) {}

  // Takes the separator and the columns from the header and matches its names to the
  // variables; any status but status_answered means no row can be computed.
  int bind(std::string_view header);

  // The separator a first line "sep=C" names, which a -s overrides.
  void name_separator(char separator) {
    separator_in_use = {separator, false};
    named = true;
  }
  [[nodiscard]] cell_separator separator() const { return separator_in_use; }
  // The bytes a quoted cell may follow in a row.
  [[nodiscard]] std::string_view boundaries() const { return separator_in_use.boundaries(); }
  // As the header writes them, without quotes and blanks around.
  [[nodiscard]] const std::vector<std::string>& names() const { return column_names; }
  // In the order the row holds the cells.
  [[nodiscard]] const std::vector<column_use>& uses() const { return column_uses; }

 private:
  int choose_columns(std::vector<std::size_t>& column_of, std::vector<bool>& chosen);
  int name_columns(std::vector<std::size_t>& column_of, const std::vector<bool>& chosen);
  [[nodiscard]] std::vector<std::size_t> matching(std::string_view wanted) const;
  [[nodiscard]] std::size_t find_column(std::string_view wanted) const;
  [[nodiscard]] std::size_t numbered_column(std::string_view wanted) const;
  int refuse(std::string_view message, std::string_view subject);
  int refuse_column(std::string_view message, std::string_view subject);
  int refuse_matches(std::string_view message, std::string_view subject,
                     const std::vector<std::size_t>& matches);
  int refuse_repeated(std::size_t index);
  void list_columns(std::ostream& err, std::span<const std::size_t> which,
                    std::size_t left_out) const;

  const expression& expr;
  const given_values& given;
  const table_options& options;
  complaints& report;
  cell_separator separator_in_use;
  std::vector<std::string> column_names;
  std::vector<column_use> column_uses;
  bool bound_by_name = false;  // a variable took its column by a header name
  bool named = false;          // by a first line "sep=C"
};

}  // namespace calcola
