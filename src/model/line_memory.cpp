// The line arena's one allocation path: the inline buffer first, then growing blocks.
#include "model/line_memory.h"

#include <algorithm>
#include <memory>
#include <new>

#include "platform/page_memory.h"

namespace calcola {

line_memory::~line_memory() {
  // Only the blocks go back, each with the size it was taken at; the inline buffer belongs to the
  // object itself.
  for (const block& b : blocks) large_page_resource()->deallocate(b.start, b.size);
}

void* line_memory::do_allocate(std::size_t bytes, std::size_t alignment) {
  if (std::align(alignment, bytes, next, left) == nullptr) {
    // Room for the request plus its worst alignment padding, so the second std::align below can
    // succeed; a request larger than the next block size gets a block of its own size.
    const std::size_t size = std::max(next_size, bytes + alignment);
    void* start = large_page_resource()->allocate(size);
    blocks.push_back({start, size});
    next_size = size * 2;
    next = start;
    left = size;
    if (std::align(alignment, bytes, next, left) == nullptr) throw std::bad_alloc();
  }
  void* taken = next;
  next = static_cast<std::byte*>(next) + bytes;
  left -= bytes;
  return taken;
}

}  // namespace calcola
