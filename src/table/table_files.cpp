// The table mode's front door: the job checked once, then each table file opened and read.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <ios>
#include <string>
#include <system_error>

#include "platform/waiting_file.h"
#include "table/table_mode.h"
#include "wording/exit_status.h"
#include "wording/script_messages.h"

namespace calcola {

namespace {

constexpr std::string_view standard_input_name = "-";

int check_job(table_job& job) {
  if (const std::optional<dialect_fault> fault = check_dialect(job.options.dialect)) {
    return wording::complain(job.err, status_bad_usage, fault->message, fault->subject,
                             wording::see_help);
  }
  return check_columns(job.expr, job.given, job.options.columns, job.err);
}

// The file's name and the system's reason, as other command-line tools give them.
int refuse_file(std::ostream& err, std::string_view file, const std::error_code& reason) {
  return wording::complain(err, status_failed, {}, file, ": " + reason.message());
}

// One table file; "-" is standard input. A folder opens as a file on POSIX systems and fails only
// at its first read, which some C++ libraries take for the end of input: it is refused before.
// A read that fails midway (a device's error) comes, where the library reports it, as the
// stream buffer's exception, with the system's reason.
int read_table_file(const table_job& job, std::string_view file, std::istream& in) {
  if (file == standard_input_name) return read_table_stream(job, {}, in);
  const std::filesystem::path path(file);
  std::error_code not_a_folder;
  if (std::filesystem::is_directory(path, not_a_folder)) {
    return refuse_file(job.err, file, std::make_error_code(std::errc::is_a_directory));
  }
  std::error_code not_opened;
  if (const auto waiting = waiting_file::open(path, job.out, &job.err, not_opened)) {
    std::istream table(waiting->buffer());
    return read_table_stream(job, file, table);
  }
  if (not_opened) return refuse_file(job.err, file, not_opened);
  errno = 0;
  std::ifstream table(path, std::ios::binary);
  if (!table.is_open()) {
    return refuse_file(job.err, file, std::error_code(errno, std::generic_category()));
  }
  std::error_code not_regular;
  const bool regular = std::filesystem::is_regular_file(path, not_regular);
  try {
    return read_table_stream(job, file, table, regular);
  } catch (const std::ios_base::failure& failure) {
    return refuse_file(job.err, file, failure.code());
  }
}

}  // namespace

int run_tables(table_job& job, std::span<const std::string_view> files, std::istream& in) {
  if (const int status = check_job(job); status != status_answered) return status;
  if (files.empty()) return read_table_stream(job, {}, in);
  int status = status_answered;
  for (const std::string_view file : files) {
    // Once the results are lost, the next files' would be too.
    if (job.out.bad()) break;
    status = std::max(status, read_table_file(job, file, in));
  }
  return status;
}

int run_table(table_job& job, std::string_view source, std::istream& in, bool regular_file) {
  if (const int status = check_job(job); status != status_answered) return status;
  return read_table_stream(job, source, in, regular_file);
}

}  // namespace calcola
