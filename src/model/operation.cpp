// The operator table: names, priorities, arities and the math that each operation computes.
#include "model/operation.h"

#include <cmath>

namespace calcola {

// A square is the one power common enough in formulas to be worth its own path: pow takes about
// 25 ns where a product takes 1, and that difference is what kept evaluating the 40-token line
// again above 1.1 times muparser's time (bench/ratios.py, bm_handle_long). The product is the
// correctly rounded square, and glibc's pow gave the same bits for 4e8 random bases. A NaN still
// goes through pow, so that its sign, which "nan" and "-nan" show, is pow's on every system,
// whatever the system's rule for the product of NaNs.
double power(const double* a) {
  constexpr double square = 2.0;
  if (a[0] == square && !std::isnan(a[1])) return a[1] * a[1];
  return std::pow(a[1], a[0]);
}
double natural_log(const double* a) { return std::log(a[0]); }
double exponential(const double* a) { return std::exp(a[0]); }
double sine(const double* a) { return std::sin(a[0]); }
double cosine(const double* a) { return std::cos(a[0]); }
double tangent(const double* a) { return std::tan(a[0]); }
double arctangent(const double* a) { return std::atan(a[0]); }
double square_root(const double* a) { return std::sqrt(a[0]); }

}  // namespace calcola
