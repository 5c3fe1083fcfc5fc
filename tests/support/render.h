// Symbol sequences as text, for readable table rows: "0 - ( 2 )", "c0 n t * exp( *".
#pragma once

#include <deque>
#include <memory_resource>
#include <span>
#include <string>
#include <vector>

#include "model/symbol.h"

namespace calcola::testing {

std::string render(const symbol& s);
std::string render(const std::pmr::deque<symbol>& sequence);
std::string render(std::span<const symbol* const> sequence);

}  // namespace calcola::testing
