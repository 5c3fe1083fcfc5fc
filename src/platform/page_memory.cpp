// The program's one page-block resource: huge pages for large blocks, kept for the next line.
#include "platform/page_memory.h"

#include <memory>
#include <new>
#include <vector>

#include "platform/page_mapping.h"

namespace calcola {

namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;
// From this size on a block gets a mapping of its own: one huge page costs less to fault in
// than the sixteen small ones of a 64 KiB block.
constexpr std::size_t large_block = std::size_t{64} << 10;

constexpr std::size_t round_up(std::size_t bytes) {
  return (bytes + huge_page - 1) / huge_page * huge_page;
}

// Released mappings are kept, up to a bound, for the next line: they are faulted in already,
// and faulting memory in costs more than using it. bm_session_long_lines (200 lines of 10^4
// tokens) takes 78 to 109 ms with them kept, 95 to 170 ms without, and 128 to 141 ms with the
// blocks from the heap instead. Single-threaded, like the whole program.
class large_pages final : public std::pmr::memory_resource {
 public:
  large_pages() = default;
  large_pages(const large_pages&) = delete;
  large_pages& operator=(const large_pages&) = delete;
  ~large_pages() override {
    for (const mapping& m : kept) pages::unmap(m.block, m.size);
  }

 private:
  struct mapping {
    void* block;
    std::size_t size;
  };
  static constexpr std::size_t keep_limit = std::size_t{64} << 20;

  static bool small(std::size_t bytes, std::size_t alignment) {
    return bytes < large_block || alignment > huge_page;
  }

  void* do_allocate(std::size_t bytes, std::size_t alignment) override {
    if (small(bytes, alignment)) return ::operator new(bytes, std::align_val_t(alignment));
    const std::size_t size = round_up(bytes);
    for (auto m = kept.begin(); m != kept.end(); ++m) {
      if (m->size != size) continue;
      void* block = m->block;
      kept_bytes -= size;
      kept.erase(m);
      return block;
    }
    void* block = pages::map(size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
  }

  void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override {
    if (small(bytes, alignment)) {
      ::operator delete(block, std::align_val_t(alignment));
      return;
    }
    const std::size_t size = round_up(bytes);
    if (kept_bytes + size <= keep_limit) {
      kept.push_back({block, size});
      kept_bytes += size;
      return;
    }
    pages::unmap(block, size);
  }

  [[nodiscard]] bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }

  std::vector<mapping> kept;
  std::size_t kept_bytes = 0;
};

}  // namespace

std::pmr::memory_resource* large_page_resource() {
  static large_pages resource;
  return &resource;
}

}  // namespace calcola
