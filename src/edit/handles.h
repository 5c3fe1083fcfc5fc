// libedit's handles, as histedit.h names them, for the headers of the line editor: only the
// .cpp files include histedit.h itself.
#pragma once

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

}  // namespace calcola
