// libedit's handles, as histedit.h names them, for the headers of the line editor: only the
// .cpp files include histedit.h itself.
#pragma once

#include <cstdio>

struct editline;
struct history;

namespace calcola {

// Named here, before histedit.h declares its function `history`, which hides the struct.
using editline_handle = ::editline;
using history_handle = ::history;

struct editline_closer {
  void operator()(editline_handle* editor) const noexcept;
};
struct history_closer {
  void operator()(history_handle* past) const noexcept;
};
// A FILE that the editor opens for itself.
struct file_closer {
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the C library's own release
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

}  // namespace calcola
