#include "evaluate/expression.h"

namespace calcola {

expression::expression(const char* text, variable_registry* shared_registry)
    : translation(std::make_unique<translator>(text, shared_registry)) {
  if (translation->status != infix_reader::ok) {
    code = translation->status;
    return;
  }
  evaluation = std::make_unique<evaluator>(*translation);
  code = evaluation->error;
}

double expression::evaluate() {
  if (code != infix_reader::ok || evaluation == nullptr) return 0.0;
  const double number = evaluation->evaluate();
  code = evaluation->error;
  return code == evaluator::ok ? number : 0.0;
}

void expression::set_variable(const variable& v) {
  if (code != infix_reader::ok || evaluation == nullptr) return;
  // Only a name the line holds: a new entry would be a copy whose holder is the caller's
  // temporary, gone as soon as the call returns.
  if (evaluation->registry->find(v.get_name()) == nullptr) return;
  (void)evaluation->registry->insert(std::make_unique<variable>(v));
}

}  // namespace calcola
