// Walks one expression text character by character, recording errors instead of throwing.
#pragma once

#include <cstddef>
#include <memory_resource>
#include <string>
#include <string_view>

#include "model/characters.h"

namespace calcola {

// Only blank, tab and line feed: carriage return, form feed and vertical tab are not white space.
[[nodiscard]] constexpr bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n'; }
[[nodiscard]] constexpr bool is_sign(char c) { return c == '+' || c == '-'; }

class parser {
 public:
  static constexpr int ok = 0;
  static constexpr int error = -1;

  // Reads up to the first zero byte of `text`; the cursor lands on the first non-white character.
  explicit parser(const char* text);
  // The copy is made in `memory`, the line's arena when an infix reader builds the parser.
  explicit parser(std::string_view text,
                  std::pmr::memory_resource* memory = std::pmr::get_default_resource());
  virtual ~parser() = default;
  parser(const parser&) = delete;
  parser& operator=(const parser&) = delete;

  [[nodiscard]] bool at_end() const { return end_of_text; }

  char read_char() {
    const char next = buffer[position];
    if (next == '\0') {
      end_of_text = true;
      current_ = '\0';
      return '\0';
    }
    current_ = next;
    ++position;
    return next;
  }

  void skip_white() {
    while (is_white(current_)) read_char();
  }

  void advance(bool skip) {
    read_char();
    if (skip) skip_white();
  }

  void expect_char(char c);
  void expect_text(std::string_view t);
  // Whether the text at `current` begins with `t`; moves nothing.
  [[nodiscard]] bool looks_at(std::string_view t) const;

  // Token readers: each returns the token's text and leaves the cursor after the token and,
  // unless it stopped on an error, after the white space that follows it.
  [[nodiscard]] std::string read_name();
  [[nodiscard]] std::string read_integer();
  [[nodiscard]] std::string read_signed_integer();
  [[nodiscard]] std::string read_float();
  [[nodiscard]] std::string read_signed_float();

  // Appends to `out` instead of returning a new string, so that a number costs one buffer.
  void read_float_into(std::string& out);
  void read_signed_float_into(std::string& out);

  // Every record of an error goes through here: the message is replaced whole, never appended,
  // and the status, once an error, stays one.
  void record_error(std::string text) {
    message_ = std::move(text);
    status_ = error;
  }

  [[nodiscard]] int status() const { return status_; }
  // The most recent error's text; empty while there is none.
  [[nodiscard]] const std::string& message() const { return message_; }
  // The character the next test or match looks at; 0 at the end of the text.
  [[nodiscard]] char current() const { return current_; }
  // Where `current` stands in the text, counted in bytes from 0; the text's length at its end.
  [[nodiscard]] std::size_t place() const { return end_of_text ? length : position - 1; }

 private:
  void start();
  void read_integer_into(std::string& out);
  void take_sign_into(std::string& out);

  int status_ = ok;
  std::string message_;
  char current_ = '\0';
  // Owned copy, zero-terminated; the text ends at its first zero byte.
  std::pmr::string buffer;
  // Size types: any line the machine can hold is scanned without overflow.
  std::size_t position = 0;
  std::size_t length = 0;
  bool end_of_text = false;

  friend class parser_probe;
};

}  // namespace calcola
