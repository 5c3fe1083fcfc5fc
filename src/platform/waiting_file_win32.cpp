// Windows has no FIFO to give by name as a table file: every file is read by the file stream.
#include "platform/waiting_file.h"

namespace calcola {

std::unique_ptr<waiting_file> waiting_file::open(const std::filesystem::path& /*path*/,
                                                 std::ostream& /*pending*/,
                                                 std::ostream* /*errors*/,
                                                 std::error_code& /*failure*/) {
  return nullptr;
}

waiting_file::~waiting_file() = default;

}  // namespace calcola
