// A named number. Copies report the number and name of the variable they were copied from.
#pragma once

#include <string>
#include <string_view>

#include "model/value.h"

namespace calcola {

// Moved as it is copied, on purpose: a copy keeps reporting its holder, and so does a move.
class variable : public value {  // NOLINT(cppcoreguidelines-special-member-functions)
 public:
  // The name is kept in lower case; the new variable is its own holder.
  variable(std::string_view given_name, double initial);
  // The copy reports its source's holder, never a number of its own.
  variable(const variable& other) = default;
  // Takes the source holder's number; name and holder stay.
  variable& operator=(const variable& other);
  virtual ~variable() = default;

  // A registered variable is its own holder: its number is read from itself, without waiting
  // for the holder's address first. The evaluator reads a variable so at each of its steps: one
  // of the three changes that bring bm_handle_long from about 1.2 to about 1.1 times
  // muparser's time (evaluate/evaluator.cpp, bench/ratios.py).
  [[nodiscard]] double get_value() const final {
    return is_own_holder() ? value::get_value() : holder->value::get_value();
  }
  // Only a variable that is its own holder keeps a number; a copy ignores the call. Final and
  // in line, as a caller that sets a variable many times calls it directly.
  void set_value(const double& x) final {
    if (is_own_holder()) value::set_value(x);
  }
  [[nodiscard]] std::string get_name() const override { return holder->name; }
  value& assign(const value& other) override;
  [[nodiscard]] double to_double() const override { return holder->value::get_value(); }

  [[nodiscard]] bool is_own_holder() const { return holder == this; }
  // Always the holder's name; a view that lives as long as the holder.
  [[nodiscard]] std::string_view name_view() const { return holder->name; }
  // True from construction on: nothing in the program clears it.
  [[nodiscard]] bool assigned() const { return assigned_; }

 private:
  bool assigned_ = true;
  std::string name;
  variable* holder;
};

}  // namespace calcola
