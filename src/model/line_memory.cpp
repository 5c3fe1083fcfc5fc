#include "model/line_memory.h"

#include <sys/mman.h>

#include <new>

namespace calcola {

namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;
// From this size on a block gets a mapping of its own: one huge page costs less to fault in
// than the sixteen small ones of a 64 KiB block.
constexpr std::size_t large_block = std::size_t{64} << 10;

constexpr std::size_t round_up(std::size_t bytes) {
  return (bytes + huge_page - 1) / huge_page * huge_page;
}

class large_pages final : public std::pmr::memory_resource {
  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    if (bytes < large_block || alignment > huge_page) {
      return ::operator new(bytes, std::align_val_t(alignment));
    }
    void* block =
        mmap(nullptr, round_up(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    // Only a hint: where huge pages are off, the block works the same with small ones.
    (void)madvise(block, round_up(bytes), MADV_HUGEPAGE);
    return block;
  }

  void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override {
    if (bytes < large_block || alignment > huge_page) {
      ::operator delete(block, std::align_val_t(alignment));
      return;
    }
    (void)munmap(block, round_up(bytes));
  }

  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }
};

}  // namespace

std::pmr::memory_resource* large_page_resource() {
  static large_pages resource;
  return &resource;
}

}  // namespace calcola
