#include "translate/infix_reader.h"

#include <algorithm>
#include <cstring>

namespace calcola {

struct infix_reader::reading_state {
  int open_count = 0;
  bool unary_allowed = true;
  bool after_operand = false;
  const operation* previous = nullptr;  // the operator of the step before; none after an operand
};

infix_reader::infix_reader(const char* source, variable_registry* shared_registry,
                           std::pmr::memory_resource* memory)
    : text(source, std::strlen(source), memory),
      decimal_separator(probe_decimal_separator()),
      infix(memory) {
  std::replace(text.begin(), text.end(), ',', '.');
  scanner = std::make_unique<parser>(std::string_view(text), memory);
  if (shared_registry == nullptr) owned_registry = std::make_unique<variable_registry>();
  registry = shared_registry != nullptr ? shared_registry : owned_registry.get();
  scanner->skip_white();
  status = read_infix();
}

int infix_reader::read_infix() {
  reading_state state;
  for (;;) {
    if (scanner->at_end()) {
      if (scanner->status != parser::ok) return parsing_error;
      return state.open_count != 0 ? parenthesis_error : ok;
    }
    if (scanner->status != parser::ok) return parsing_error;
    const operation* op = find_operation();
    const int result = op != nullptr ? read_operator(*op, state) : read_operand(state);
    if (result != ok) return result;
  }
}

const operation* infix_reader::find_operation() const {
  // No name is empty, so comparing the first character first only skips entries that cannot match.
  const char first = scanner->current;
  for (const operation* op = operation_table; op->valid; ++op) {
    if (op->name.front() == first && scanner->looks_at(op->name)) return op;
  }
  return nullptr;
}

int infix_reader::read_operator(const operation& op, reading_state& state) {
  // A sign in unary position becomes 0 and a two-operand sign, without any pair check.
  if (state.unary_allowed && is_sign_operation(op)) {
    infix.emplace_back(0.0);
  } else {
    if (op.opener && state.after_operand) return syntax_error;
    if (state.previous != nullptr) {
      const int pair = check_operator_pair(&op, state.previous);
      if (pair != ok) return pair;
    }
    // A closer before its opener would let a malformed line evaluate to a wrong number.
    if (op.closer && state.open_count == 0) return parenthesis_error;
    if (op.opener) {
      ++state.open_count;
      state.unary_allowed = true;
    } else if (op.closer) {
      --state.open_count;
    }
  }
  scanner->expect_text(op.name);
  infix.emplace_back(op);
  state.previous = &op;
  state.after_operand = false;
  return ok;
}

int infix_reader::read_operand(reading_state& state) {
  state.unary_allowed = false;
  scanner->skip_white();
  // Two operands in a row would leave one of them to be picked up by a later operator.
  if (state.after_operand || (state.previous != nullptr && state.previous->closer)) {
    return syntax_error;
  }
  const char c = scanner->current;
  if (is_digit(c) || c == '.') {
    read_number(*scanner, decimal_separator, infix);
  } else if (is_letter(c)) {
    read_variable();
  } else {
    return syntax_error;
  }
  state.previous = nullptr;
  state.after_operand = true;
  return ok;
}

void infix_reader::read_variable() {
  const std::string name = scanner->read_name();
  variable* found = registry->find(name);
  if (found == nullptr) {
    auto fresh = std::make_unique<variable>(name, 0.0);
    found = fresh.get();
    (void)registry->insert(std::move(fresh));
  }
  infix.emplace_back(*found);
}

int infix_reader::check_operator_pair(const operation* current, const operation* previous) {
  if (is_sign_operation(*current) && is_sign_operation(*previous)) return operator_error;
  if (previous->opener) {
    // Nothing may open a group but an operand, a sign or another opener.
    const std::string_view name = current->name;
    if (name.size() == 1 && std::string_view("*/^)").find(name[0]) != std::string_view::npos) {
      return operator_error;
    }
  }
  if (previous->closer && current->opener) return operator_error;
  if (previous->opener && current->closer) return operator_error;
  return ok;
}

}  // namespace calcola
