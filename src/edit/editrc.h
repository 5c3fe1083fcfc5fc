// The user's libedit start-up file, ~/.editrc or the file that EDITRC names.
#pragma once

#include <cstdio>
#include <string>

#include "edit/handles.h"

namespace calcola {

// Where libedit programs look for the file: EDITRC, else .editrc in HOME; empty when there is
// none to read, or when the program runs with another user's rights.
[[nodiscard]] std::string editrc_path();

// Reads the file at `path` into `editor` line by line, as libedit's el_source does, but goes on
// after a line that libedit does not understand: each such line gets one message on `errors`,
// naming the file and the line. "history" lines set `past`. What a line prints, such as the
// binding that "bind ^B" tells, goes to `errors` too, never to standard output. After a line
// that starts libedit's keymaps anew ("bind -e", "bind -v") `rebind` binds calcola's keys
// again, so that the lines after it still win over them. A file that cannot be opened is no
// error, as for libedit.
void read_editrc(editline_handle* editor, history_handle* past, const std::string& path,
                 std::FILE* errors, void (*rebind)(editline_handle* editor));

}  // namespace calcola
