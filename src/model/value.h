// A number, and the base of every named number.
#pragma once

#include <string>

namespace calcola {

// Polymorphic but without a virtual destructor: a plain value is only ever destroyed as itself
// (held inside a constant symbol), never through a pointer to a derived variable.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): as said above
class value {
 public:
  explicit value(double initial) : number(initial) {}

  [[nodiscard]] virtual double get_value() const { return number; }
  virtual void set_value(const double& x) { number = x; }
  [[nodiscard]] virtual std::string get_name() const;
  // Reads other's own field, not its holder's: a plain value has no holder.
  virtual value& assign(const value& other);
  [[nodiscard]] virtual double to_double() const { return number; }

 private:
  // A variable reaches its own through the qualified calls value::get_value and
  // value::set_value, which are not virtual.
  double number;
};

// The name every plain value reports; the variable dialogue never asks for a variable so named.
inline constexpr const char* constant_name = "costant";

}  // namespace calcola
