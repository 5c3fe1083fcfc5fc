// Whole pages straight from the system, outside the heap: the one part of the page memory
// that differs between systems.
#pragma once

#include <cstddef>

namespace calcola::pages {

// `size` bytes of fresh zeroed memory, on huge pages where the system offers them; null when
// the system refuses.
void* map(std::size_t size);

// Gives back a block that map() returned, with the same size.
void unmap(void* block, std::size_t size) noexcept;

}  // namespace calcola::pages
