// A table through the table mode. The input is the expression, a line break, then the table as
// a file gives it: header and rows. Its size picks the options: the result appended or alone, the
// separator by hand or guessed, the header given or read, the numbers' marks, comment lines and
// lines skipped before the header, declared missing values, no header at all. The table reaches the
// program once in pieces of a size the input decides and once a byte at a time, so that records,
// quotes and line breaks fall across the ends of what each read returns, and once from a file on
// several cores, cut into pieces of a few bytes; every run must say the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "table/table_mode.h"
#include "wording/exit_status.h"

namespace {

// Hands out its text a few bytes at a time, as a pipe may.
class pieces final : public std::streambuf {
 public:
  pieces(std::string_view text, std::size_t piece) : rest(text), size(piece) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (rest.empty()) return traits_type::eof();
    const std::size_t count = std::min(size, rest.size());
    // The get area only hands bytes out; nothing writes through it.
    char* const first = const_cast<char*>(rest.data());
    setg(first, first, first + count);
    rest.remove_prefix(count);
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string_view rest;
  std::size_t size;
};

struct outcome {
  std::string out;
  std::string err;
  int status;
};

// Every variable takes a column (its header's own, or the first column chosen by number for
// the first one): what the command line would give it.
// A file of this process's own, which the several cores' run reads the table from; gone when
// the process ends.
class scratch_file {
 public:
  scratch_file()
      : path((std::filesystem::temp_directory_path() /
              ("calcola_table_fuzz_" + std::to_string(std::random_device{}()) + ".csv"))
                 .string()) {}
  scratch_file(const scratch_file&) = delete;
  scratch_file& operator=(const scratch_file&) = delete;
  ~scratch_file() {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
  const std::string path;
};

const std::string& table_file() {
  static const scratch_file file;
  return file.path;
}

outcome run(const std::string& expression, std::string_view table,
            const calcola::table_options& options, std::size_t piece, std::size_t jobs = 1) {
  calcola::expression e(expression.c_str());
  if (e.code() != calcola::expression::ok) return {{}, {}, calcola::status_failed};
  std::ostringstream out;
  std::ostringstream err;
  calcola::given_values given;
  if (calcola::give_values(e, expression, {}, given, err) != calcola::status_answered) {
    return {{}, {}, calcola::status_failed};
  }
  calcola::table_job job{e, std::move(given), options, out, err, expression};
  if (jobs > 1) {
    job.options.jobs = jobs;
    job.options.piece_size = piece;
    std::ofstream(table_file(), std::ios::binary | std::ios::trunc)
        .write(table.data(), static_cast<std::streamsize>(table.size()));
    int status = calcola::status_answered;
    {
      std::ifstream file(table_file(), std::ios::binary);
      status = calcola::run_table(job, {}, file, true);
    }
    std::error_code left;
    std::filesystem::remove(table_file(), left);
    return {out.str(), err.str(), status};
  }
  pieces source(table, piece);
  std::istream in(&source);
  const int status = calcola::run_table(job, {}, in);
  return {out.str(), err.str(), status};
}

std::size_t line_breaks(std::string_view text, char line_end) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), line_end));
}

// Whether `inner` is `outer` with bytes taken out: what the appended cells leave.
bool within(std::string_view inner, std::string_view outer) {
  std::size_t at = 0;
  for (const char byte : outer) {
    if (at < inner.size() && inner[at] == byte) ++at;
  }
  return at == inner.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line_end = std::min(input.find('\n'), input.size());
  const std::string expression(input.substr(0, line_end));
  const std::string_view table = input.substr(std::min(line_end + 1, input.size()));

  calcola::table_options options;
  options.digits = static_cast<int>(1 + size % 17);
  constexpr std::string_view separators = ",;\t |";
  if (size % 3 == 0) options.dialect.separator = separators[size / 3 % separators.size()];
  if (size % 5 == 0) options.dialect.header = "\"x\",y;\"z\" \"w\"";
  if (size % 2 == 0) options.append = "r";
  if (size % 7 == 0) options.columns = {{"x", "1"}};
  if (size % 11 < 3) options.dialect.decimal = ".,."[size % 11];
  constexpr std::string_view thousands = ",.' ";
  if (size % 13 < thousands.size() && options.dialect.decimal != thousands[size % 13]) {
    options.dialect.thousands = thousands[size % 13];
  }
  if (size % 4 == 1) options.dialect.comment = '#';
  if (size % 19 < 3) options.dialect.skip = size % 19;
  if (size % 23 < 2) options.dialect.missing = {"-1", "NA"};
  if (size % 29 == 1 && !options.dialect.header) options.dialect.no_header = true;

  // An old Mac file's lines end with a lone CR, and so do their copies with --append. A UTF-16
  // table is read as the UTF-8 it holds: its bytes tell nothing of the lines written.
  // Nor do a gzip'd table's.
  const bool lines_hidden = table.starts_with("\xFF\xFE") || table.starts_with("\xFE\xFF") ||
                     table.starts_with("\x1F\x8B");
  const std::size_t first_end = table.find_first_of("\r\n");
  const bool lone_cr = !lines_hidden && first_end != std::string_view::npos && table[first_end] == '\r' &&
                       table.substr(first_end + 1, 1) != "\n";
  const char row_end = lone_cr && options.append ? '\r' : '\n';

  const outcome whole = run(expression, table, options, 1 + size % 97);
  const outcome bytes = run(expression, table, options, 1);
  // Pieces of a few bytes put cuts everywhere; on a long input no more than about 32 of them, as a
  // record read again across pieces looks each one up among those it spans.
  const std::size_t piece = std::max<std::size_t>(1 + size % 13, size / 32);
  const outcome cores = run(expression, table, options, piece, 2 + size % 3);
  for (const outcome* other : {&bytes, &cores}) {
    if (whole.out != other->out || whole.err != other->err || whole.status != other->status) {
      std::abort();
    }
  }
  if (whole.status < calcola::status_answered || whole.status > calcola::status_bad_usage) {
    std::abort();
  }
  if (!whole.out.empty() && whole.out.back() != row_end && !lines_hidden) std::abort();
  if (whole.status == calcola::status_answered && !whole.err.empty()) std::abort();
  // Every row that gives no result has its empty line; an empty line may also be no row.
  const auto lines = [](std::string_view text, std::string_view start) {
    std::size_t count = 0;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
      if (text.substr(0, end + 1).starts_with(start)) ++count;
      text.remove_prefix(end + 1);
    }
    return count;
  };
  // A table refused before its rows (its header, a quote left open there) gets one complaint,
  // and may get a hint about comment lines or the reason its gzip'd bytes ended.
  const std::size_t notes = lines(whole.err, "calcola: la prima riga inizia con '#'") +
                            lines(whole.err, "calcola: file gzip") +
                            lines(whole.err, "calcola: dati gzip");
  if (whole.out.empty() ? lines(whole.err, "") > 1 + notes
                        : lines(whole.err, "calcola: riga ") >
                              std::max(line_breaks(whole.out, row_end),
                                       lines_hidden ? line_breaks(whole.out, '\r') : 0)) {
    std::abort();
  }
  // Appended, the output is the input, its lines as they came, each with one more cell.
  // (A gzip'd table's are its inflated bytes.)
  if (options.append && !whole.out.empty() && !table.starts_with("\x1F\x8B") && !lone_cr &&
      !lines_hidden) {
    const bool ended = table.empty() || table.back() == '\n';
    if (line_breaks(whole.out, '\n') != line_breaks(table, '\n') + (ended ? 0 : 1)) std::abort();
    if (!within(table, whole.out)) std::abort();
  }
  return 0;
}
