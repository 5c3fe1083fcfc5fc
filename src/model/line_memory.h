// Memory for the many small objects of one line, released all at once when the line ends.
#pragma once

#include <array>
#include <cstddef>
#include <memory_resource>
#include <vector>

namespace calcola {

// A monotonic arena: a short line lives in the inline buffer and costs no allocation at all;
// a longer one takes a 2 MiB block (kept and reused from line to line by the large-page
// resource), then blocks that double in size. Nothing is released before the line ends. It is
// what piped lines a second owe it (bench/compare.py, bm_session): 10,000 lines of 11 terms
// take 87.3 million instructions with it and 102.6 million with every object on the heap
// (callgrind), 1,500 a line; 100,000 lines 106 ms against 125 ms (median).
// `initial` is left uninitialised on purpose: every byte of it is written before it is read, and
// clearing it would add 8 KiB of writing to every line, where a short line uses a few hundred.
class line_memory final : public std::pmr::memory_resource {  // NOLINT(*-pro-type-member-init)
 public:
  line_memory() = default;  // NOLINT(*-pro-type-member-init): as said above
  line_memory(const line_memory&) = delete;
  line_memory& operator=(const line_memory&) = delete;
  ~line_memory() override;

  [[nodiscard]] std::pmr::memory_resource* resource() { return this; }

 private:
  struct block {
    void* start;
    std::size_t size;
  };

  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void* /*unused*/, std::size_t /*unused*/, std::size_t /*unused*/) override {}
  [[nodiscard]] bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }

  static constexpr std::size_t initial_size = 8192;
  static constexpr std::size_t first_block_size = std::size_t{2} << 20;

  alignas(std::max_align_t) std::array<std::byte, initial_size> initial;
  void* next = initial.data();
  std::size_t left = initial.size();
  std::size_t next_size = first_block_size;
  std::vector<block> blocks;
};

}  // namespace calcola
