// Small pieces several tests share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/variable.h"

namespace calcola::testing {

// Leaves its name in a log when it dies, so that a test sees who destroyed what, and how often.
class tracked_variable : public variable {
 public:
  tracked_variable(std::string_view given_name, double initial, std::vector<std::string>& log)
      : variable(given_name, initial), deaths(&log) {}
  tracked_variable(const tracked_variable&) = delete;
  tracked_variable& operator=(const tracked_variable&) = delete;
  ~tracked_variable() override { deaths->push_back(get_name()); }

 private:
  std::vector<std::string>* deaths;
};

// By doubling: a few dozen appends for millions of pieces, also in a sanitized debug build.
inline std::string repeated(std::string_view piece, std::size_t times) {
  const std::size_t size = piece.size() * times;
  std::string text;
  text.reserve(size);
  if (size > 0) text.append(piece);
  while (text.size() < size) text.append(text, 0, std::min(text.size(), size - text.size()));
  return text;
}

}  // namespace calcola::testing
