// The exit statuses of a run that the arguments decide, for the command line and the table mode.
#pragma once

namespace calcola {

inline constexpr int status_answered = 0;
// The expression, or a value given for it, cannot give a result; in the table mode, also a row
// that gave none.
inline constexpr int status_failed = 1;
// The arguments themselves are wrong: an unknown option, a second expression.
inline constexpr int status_bad_usage = 2;

}  // namespace calcola
