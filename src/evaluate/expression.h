// One input line: its translation, and its evaluation on request.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "evaluate/evaluator.h"
#include "model/line_memory.h"
#include "model/variable.h"
#include "translate/translator.h"
#include "translate/variable_registry.h"

namespace calcola {

class expression {
 public:
  // The values of `code`: a translation's status, or an evaluation's error once one failed.
  static constexpr int ok = 0;
  static constexpr int evaluation_error = evaluator::evaluation_error;
  static constexpr int parsing_error = infix_reader::parsing_error;
  static constexpr int parenthesis_error = infix_reader::parenthesis_error;
  static constexpr int operator_error = infix_reader::operator_error;
  static constexpr int syntax_error = infix_reader::syntax_error;
  // Every one of them, so that a caller that checks them all need not list them again.
  static constexpr std::array codes = {
      ok, evaluation_error, parsing_error, parenthesis_error, operator_error, syntax_error};

  // Translates `text` up to its first zero byte. Without a shared registry the line gets a
  // fresh one, so no value carries over from one line to the next.
  explicit expression(const char* text, variable_registry* shared_registry = nullptr);
  expression(const expression&) = delete;
  expression& operator=(const expression&) = delete;
  ~expression() = default;

  // 0, or the translation's status, or the evaluation's error once one failed.
  [[nodiscard]] int code() const { return code_; }

  // The number, or 0 once `code` is not 0; an evaluation error stays in `code`. In line, as a
  // caller that evaluates again and again pays for every call around the walk.
  [[nodiscard]] double evaluate() {
    if (code_ != ok || evaluation_ == nullptr) return 0.0;
    const double number = evaluation_->evaluate();
    code_ = evaluation_->error();
    return code_ == ok ? number : 0.0;
  }
  // Gives the registered variable of v's name v's number; nothing once `code` is not 0.
  void set_variable(const variable& v);
  // The same for a name, whatever its case, and a number: what a caller that has no variable at
  // hand would otherwise have to make one for.
  void set_variable(std::string_view name, double number);
  // The line's variable of `name`, whatever its case, or null: a caller that sets the same
  // variables before every evaluation looks each one up once and sets its number through this,
  // with set_value. Unlike set_variable it does not look at `code`; the evaluation does.
  [[nodiscard]] variable* find_variable(std::string_view name) const {
    return translation_->registry()->find(name);
  }

  [[nodiscard]] const variable_registry& registry() const { return *translation_->registry(); }
  [[nodiscard]] const translator& translation() const { return *translation_; }
  // Null when the translation failed.
  [[nodiscard]] const evaluator* evaluation() const { return evaluation_.get(); }

 private:
  // The line's symbols, texts and sequences; declared first so that it is released last.
  line_memory memory;
  int code_ = ok;
  std::unique_ptr<translator> translation_;
  // Declared after the translation so that it is destroyed first: it points into it.
  std::unique_ptr<evaluator> evaluation_;  // null when the translation failed
};

}  // namespace calcola
