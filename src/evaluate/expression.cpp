// A line translated once, then evaluated as often as its caller sets new values.
#include "evaluate/expression.h"

namespace calcola {

// `code` takes the translator's status and the evaluator's error as they come.
static_assert(expression::ok == infix_reader::ok && expression::ok == evaluator::ok);

expression::expression(const char* text, variable_registry* shared_registry)
    : translation_(std::make_unique<translator>(text, shared_registry, memory.resource())) {
  if (translation_->status() != ok) {
    code_ = translation_->status();
    return;
  }
  evaluation_ = std::make_unique<evaluator>(*translation_, memory.resource());
  code_ = evaluation_->error();
}

void expression::set_variable(const variable& v) {
  if (code_ != ok || evaluation_ == nullptr) return;
  // Only a name the line holds: a new entry would be a copy whose holder is the caller's
  // temporary, gone as soon as the call returns.
  variable* held = evaluation_->registry()->find(v.name_view());
  if (held == nullptr) return;
  // The registry's merge of a copy of v, without making the copy: the held variable takes the
  // number of v's holder, and every symbol that refers to it sees that number.
  *held = v;
}

void expression::set_variable(std::string_view name, double number) {
  if (code_ != ok || evaluation_ == nullptr) return;
  variable* held = evaluation_->registry()->find(name);
  if (held != nullptr) held->set_value(number);
}

}  // namespace calcola
