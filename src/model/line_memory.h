// Memory for the many small objects of one line, released all at once when the line ends.
#pragma once

#include <array>
#include <cstddef>
#include <memory_resource>

namespace calcola {

// Large blocks come from huge pages where the system offers them: on a long line, touching
// fresh memory 4 KiB at a time costs more than all the rest of the work. Small blocks come
// from the ordinary heap. Stateless; one instance serves the whole program.
std::pmr::memory_resource* large_page_resource();

// A monotonic arena: a short line lives in the inline buffer and costs no allocation at all;
// a long one grows in blocks that double in size.
class line_memory {
 public:
  line_memory() : arena(initial.data(), initial.size(), large_page_resource()) {}
  line_memory(const line_memory&) = delete;
  line_memory& operator=(const line_memory&) = delete;

  std::pmr::memory_resource* resource() { return &arena; }

 private:
  alignas(std::max_align_t) std::array<std::byte, 8192> initial;
  std::pmr::monotonic_buffer_resource arena;
};

}  // namespace calcola
