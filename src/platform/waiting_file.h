// A table file that is no regular file (a FIFO, a terminal) read as standard input is read.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <streambuf>
#include <system_error>

#include "platform/standard_streams.h"

namespace calcola {

// Its reads hand on what the system has at once, and flush `pending` and then `errors`
// first, so that each row's result is out before the next row is waited for. A C++ library's
// file stream may instead wait to fill its whole buffer (libc++'s does, through fread), holding
// every result back until the writer closes its end.
class waiting_file {
 public:
  // The file opened this way, or null: for a regular file, which a file stream reads as well, on
  // systems without such files, and when it cannot be opened, with the reason in `failure`.
  static std::unique_ptr<waiting_file> open(const std::filesystem::path& path,
                                            std::ostream& pending, std::ostream* errors,
                                            std::error_code& failure);
  waiting_file(const waiting_file&) = delete;
  waiting_file& operator=(const waiting_file&) = delete;
  ~waiting_file();

  std::streambuf* buffer() { return &reading; }

 private:
  waiting_file(int descriptor, std::ostream& pending, std::ostream* errors)
      : fd(descriptor), reading(descriptor, pending, errors) {}

  int fd;
  input_buffer reading;
};

}  // namespace calcola
