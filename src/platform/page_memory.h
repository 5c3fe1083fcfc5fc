// Memory straight from the system's page mapper, for the blocks of the line arenas.
#pragma once

#include <memory_resource>

namespace calcola {

// Large blocks come from huge pages where the system offers them: on a long line, touching
// fresh memory 4 KiB at a time costs more than all the rest of the work. For a line of 10^6
// tokens (bench/compare.py's "one line 1+1+...+1"), the program took 113 ms (median) with them
// and 203 ms with the line's blocks from the heap, 725 page faults against 16,353. Small blocks
// come from the ordinary heap. One instance serves the whole program; it keeps the blocks that
// lines gave back, up to a bound, for the lines after them.
std::pmr::memory_resource* large_page_resource();

}  // namespace calcola
