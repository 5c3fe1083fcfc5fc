// Pages from mmap, with the huge-page advice where the system has it.
#include <sys/mman.h>

#include "platform/page_mapping.h"

namespace calcola::pages {

void* map(std::size_t size) {
  void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
  // Only a hint: where huge pages are off, the block works the same with small ones. macOS
  // and the BSDs have no such advice (they promote pages on their own, or not at all).
  (void)madvise(block, size, MADV_HUGEPAGE);
#endif
  return block;
}

void unmap(void* block, std::size_t size) noexcept { (void)munmap(block, size); }

}  // namespace calcola::pages
