// Checks each token of a line against the one before it while building the infix sequence.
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
    : text_(source, std::strlen(source), memory),
      decimal_separator(probe_decimal_separator()),
      infix_(memory) {
  std::replace(text_.begin(), text_.end(), ',', '.');
  scanner = std::make_unique<parser>(std::string_view(text_), memory);
  if (shared_registry == nullptr) owned_registry = std::make_unique<variable_registry>();
  registry_ = shared_registry != nullptr ? shared_registry : owned_registry.get();
  scanner->skip_white();
  status_ = read_infix();
}

// The language that read_infix accepts, token by token; white space may stand between tokens:
//
//   line       = [ expression ] ;
//   expression = [ sign ] , factor , { binary , factor } ;
//   factor     = operand | opener , expression , ")" ;
//   sign       = "+" | "-" ;
//   binary     = "^" | "*" | "/" | "+" | "-" ;
//   opener     = "(" | "ln(" | "exp(" | "sen(" | "cos(" | "tan(" | "arctan(" | "sqrt(" ;
//   operand    = number | name ;  (* the token readers' grammar *)
//
// A sign stands only at the head of an expression, where it is read as 0 and a two-operand
// operator: "-2^2" is 0-2^2. Which operator binds first is the translator's business.
//
// The reader looks at each token only against the one before it and counts the groups, so it is
// looser than the grammar: "2+", "*3" and "2*-3" pass it, and the evaluation finds the operand
// that is missing. It stops at the first of these faults:
//   parsing_error      the scanner recorded an error: a malformed number;
//   parenthesis_error  a ")" with no group open, or the end of the text with a group open;
//   operator_error     two signs in a row, at the head of an expression as anywhere else
//                      ("--3", "2+-3"), a group that begins with "^", "*", "/" or ")", or an
//                      opener right after ")";
//   syntax_error       an opener or an operand right after an operand, an operand right after
//                      ")", or a character that can begin no token.
int infix_reader::read_infix() {
  reading_state state;
  for (;;) {
    if (scanner->at_end()) {
      if (scanner->status() != parser::ok) return parsing_error;
      return state.open_count != 0 ? parenthesis_error : ok;
    }
    if (scanner->status() != parser::ok) return parsing_error;
    const operation* op = find_operation();
    const int result = op != nullptr ? read_operator(*op, state) : read_operand(state);
    if (result != ok) return result;
  }
}

const operation* infix_reader::find_operation() const {
  // No name is empty, so comparing the first character first only skips entries that cannot match.
  const char first = scanner->current();
  for (const operation* op = operation_table; op->valid; ++op) {
    if (op->name.front() == first && scanner->looks_at(op->name)) return op;
  }
  return nullptr;
}

// sign, binary, opener or ")". A sign at the head of an expression (at the start, after an
// opener) gets its 0; it still passes the pair check, which refuses a second sign after it.
int infix_reader::read_operator(const operation& op, reading_state& state) {
  if (op.opener && state.after_operand) return syntax_error;
  if (state.previous != nullptr) {
    const int pair = check_operator_pair(&op, state.previous);
    if (pair != ok) return pair;
  }
  if (state.unary_allowed && is_sign_operation(op)) {
    infix_.emplace_back(0.0);
  } else if (op.opener) {
    ++state.open_count;
    state.unary_allowed = true;
  } else if (op.closer) {
    // A closer before its opener would let a malformed line evaluate to a wrong number.
    if (state.open_count == 0) return parenthesis_error;
    --state.open_count;
  }
  scanner->expect_text(op.name);
  infix_.emplace_back(op);
  state.previous = &op;
  state.after_operand = false;
  return ok;
}

// operand: a number or a name, where the previous token was no operand and no ")".
int infix_reader::read_operand(reading_state& state) {
  state.unary_allowed = false;
  scanner->skip_white();
  // Two operands in a row would leave one of them to be picked up by a later operator.
  if (state.after_operand || (state.previous != nullptr && state.previous->closer)) {
    return syntax_error;
  }
  const char c = scanner->current();
  if (is_digit(c) || c == '.') {
    read_number(*scanner, decimal_separator, infix_);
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
  variable* found = registry_->find(name);
  if (found == nullptr) {
    auto fresh = std::make_unique<variable>(name, 0.0);
    found = fresh.get();
    // The name is new to the registry, so the insertion adds the variable itself: no merge.
    [[maybe_unused]] const int inserted = registry_->insert(std::move(fresh));
  }
  infix_.emplace_back(*found);
}

int infix_reader::check_operator_pair(const operation* current, const operation* previous) {
  if (is_sign_operation(*current) && is_sign_operation(*previous)) return operator_error;
  // A group begins with an operand, a sign or another opener: neither with a two-operand
  // operator nor with its own closer.
  if (previous->opener && !current->opener && !is_sign_operation(*current)) {
    return operator_error;
  }
  // Two groups side by side would need an operator between them.
  if (previous->closer && current->opener) return operator_error;
  return ok;
}

}  // namespace calcola
