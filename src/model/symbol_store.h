// The owning sequence of a line's symbols.
#pragma once

#include <deque>
#include <memory_resource>

#include "model/symbol.h"

namespace calcola {

// Symbols never move once appended, so the sequences that only refer to them stay valid.
using symbol_store = std::pmr::deque<symbol>;

}  // namespace calcola
