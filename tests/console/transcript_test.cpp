// Every recorded session, run in-process: the same files the built program is checked against.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "console/main_loop.h"

namespace calcola {
namespace {

namespace fs = std::filesystem;

// Both folders come from macros; a case named NAME is NAME.in as the typed input, NAME.out as the
// expected output and, when present, NAME.status as the expected exit status.
const fs::path transcripts = CALCOLA_TRANSCRIPTS;
const fs::path actual_folder = CALCOLA_ACTUAL;

// Binary mode keeps the recorded line endings, so comparisons are byte for byte.
std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Cases by their path below the folder, without ".in": "worked/with_variables".
std::vector<std::string> every_case() {
  std::vector<std::string> cases;
  for (const auto& entry : fs::recursive_directory_iterator(transcripts)) {
    if (entry.is_regular_file() && entry.path().extension() == ".in") {
      cases.push_back(fs::relative(entry.path(), transcripts).replace_extension().generic_string());
    }
  }
  // Directory iteration order is unspecified; sorting keeps the generated tests in a fixed order.
  std::sort(cases.begin(), cases.end());
  return cases;
}

class transcript_test : public ::testing::TestWithParam<std::string> {};

TEST_P(transcript_test, prints_the_recorded_output_and_returns_the_recorded_status) {
  const fs::path base = transcripts / GetParam();
  const fs::path out_file = fs::path(base).concat(".out");
  const fs::path status_file = fs::path(base).concat(".status");
  ASSERT_TRUE(fs::exists(out_file)) << out_file;

  std::istringstream in(contents(fs::path(base).concat(".in")));
  std::ostringstream out;
  // The status as the shell sees it: -1 arrives as 255.
  const int status = run_main_loop(in, out) & 0xff;

  // A case without a .status file must end with status 0.
  int expected_status = 0;
  if (fs::exists(status_file)) std::ifstream(status_file) >> expected_status;
  const std::string expected = contents(out_file);
  const fs::path actual = (actual_folder / GetParam()).concat(".actual");
  // The output is saved only on a mismatch, under the case's own relative path, so it can be
  // compared with its .out file.
  if (out.str() != expected) {
    fs::create_directories(actual.parent_path());
    std::ofstream(actual, std::ios::binary) << out.str();
  }
  EXPECT_EQ(out.str(), expected) << "see " << actual.generic_string();
  EXPECT_EQ(status, expected_status);
}

// Parameter names may hold only letters, digits and underscores, so "worked/with_variables"
// becomes "worked_with_variables".
std::string case_name(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
      '_');
  return name;
}

// every_case() runs when the suite is registered, so the folder is scanned before any test starts.
INSTANTIATE_TEST_SUITE_P(every_transcript, transcript_test, ::testing::ValuesIn(every_case()),
                         case_name);

}  // namespace
}  // namespace calcola
