// FIFOs and terminals given as table files, opened with open and read with read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/waiting_file.h"

namespace calcola {

std::unique_ptr<waiting_file> waiting_file::open(const std::filesystem::path& path,
                                                 std::ostream& pending, std::ostream* errors,
                                                 std::error_code& failure) {
  struct stat status {};
  // A path that stat cannot read also gives null, with `failure` left as it was.
  if (::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) return nullptr;
  int descriptor = -1;
  // Opening a FIFO for reading waits until a writer opens it, so a signal may interrupt it; EINTR
  // retries.
  do {
    descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    failure = std::error_code(errno, std::generic_category());
    return nullptr;
  }
  return std::unique_ptr<waiting_file>(new waiting_file(descriptor, pending, errors));
}

// The descriptor belongs to this object; `reading` holds only its number.
waiting_file::~waiting_file() { ::close(fd); }

}  // namespace calcola
