// Pages from VirtualAlloc, for calcola.exe.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/page_mapping.h"

namespace calcola::pages {

// Large pages on Windows need the "lock pages in memory" right, which an ordinary user lacks:
// small pages it is.
void* map(std::size_t size) {
  return VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void unmap(void* block, std::size_t) noexcept { (void)VirtualFree(block, 0, MEM_RELEASE); }

}  // namespace calcola::pages
