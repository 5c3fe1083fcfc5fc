// One expression over tables read from files or a stream, as spreadsheets, R and csv writers save
// tables: a header of names, then one result line for every row, with the expression translated
// once and evaluated for each row.
#pragma once

#include <istream>
#include <span>
#include <string_view>

#include "table/table_options.h"

namespace calcola {

// The table mode's front door. Checks the job's -c choices and dialect once, then reads a table
// from each file in turn, each with its own header ("-" is `in`; no file at all, `in` alone), and
// writes on the job's `out`, for each row, its result, or an empty line for a row that gives none,
// with the reason on its `err`, prefixed by the file's name; a line with nothing on it is no row
// and gives an empty line. With `append`, each line goes out as it came with the result as one
// more cell. Every variable needs a column or a NAME=VALUE argument, not both. Returns the exit
// status: the worst of the files', each a failure before the first row, or whether every row gave
// its result.
int run_tables(table_job& job, std::span<const std::string_view> files, std::istream& in);

// The same for the one table in `in`, named `source` in messages (empty for standard input); a
// regular file's rows may be read on several cores.
int run_table(table_job& job, std::string_view source, std::istream& in, bool regular_file = false);

// One table, for a job already checked; a regular file's rows may be read on several cores.
int read_table_stream(const table_job& job, std::string_view source, std::istream& in,
                      bool regular_file = false);

}  // namespace calcola
