// Tables as they are often kept, compressed: gzip's read through zlib as the table it holds; the
// other formats recognised by their first bytes, so that they are refused at once with the
// command that reads them, rather than read as text.
#pragma once

#include <memory>
#include <optional>
#include <streambuf>
#include <string_view>

namespace calcola {

enum class compression { none, gzip, xz, zstd, bzip2, zip };

// What a table starting with `start` is compressed with; nothing while `start` is too short to
// tell, unless `whole` says that no more bytes come.
[[nodiscard]] std::optional<compression> compression_of(std::string_view start, bool whole);

// The format's name and the command that writes its table out, for the refusal.
struct compression_name {
  std::string_view format;
  std::string_view command;
};
[[nodiscard]] compression_name name_of(compression format);

// A stream buffer that hands out what a compressed one holds, a block at a time: its memory is
// the same whatever the size of the table.
class decompressed_input : public std::streambuf {
 public:
  // Why the compressed bytes ended before their table did, or nothing.
  [[nodiscard]] virtual std::optional<std::string_view> fault() const = 0;
};

// gzip's members, one after the other, from `compressed`, whose first bytes `start` were already
// taken from it; null where the program was built without zlib.
[[nodiscard]] std::unique_ptr<decompressed_input> read_gzip(std::streambuf* compressed,
                                                            std::string_view start);

}  // namespace calcola
