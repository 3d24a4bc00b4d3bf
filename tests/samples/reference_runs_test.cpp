// The reviewed reference runs of the sample cars (tests/samples/
// reference_runs.txt), one test case per configuration so that they run
// side by side. Any change of a result, its series, its shifts or its
// diagnostics fails here; `make_samples --reference` rewrites the file
// after a deliberate change.
#include "reference_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kelmor::samples {
namespace {

const std::string samplesRoot = KELMOR_SOURCE_DIR "/samples";

std::vector<std::string> committed() {
  std::ifstream in(KELMOR_SOURCE_DIR "/tests/samples/reference_runs.txt", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return ReferenceLines(text.str());
}

class SampleReferenceRuns : public ::testing::TestWithParam<std::string> {};

TEST_P(SampleReferenceRuns, MatchTheReviewedRuns) {
  const std::string& configuration = GetParam();
  auto got = ReferenceRunLines(Context(), samplesRoot, configuration);
  ASSERT_TRUE(got) << got.error().message();
  std::vector<std::string> want;
  for (const std::string& line : committed()) {
    if (line.rfind(configuration + " ", 0) == 0) want.push_back(line);
  }
  EXPECT_EQ(got->size(), want.size()) << configuration << " in reference_runs.txt";
  int shown = 0;
  for (std::size_t i = 0; i < std::min(got->size(), want.size()) && shown < 20; ++i) {
    if ((*got)[i] == want[i]) continue;
    ++shown;
    ADD_FAILURE() << "reference run changed\n  committed: " << want[i] << "\n  now:       " << (*got)[i];
  }
}

std::string caseName(const ::testing::TestParamInfo<std::string>& info) {
  // "DATA/CARS/hatch/CAR.VIV::carp1.zrk" becomes "hatch_carp1_zrk".
  std::string s = info.param;
  const std::size_t colon = s.find("::");
  std::string file = colon == std::string::npos ? s.substr(s.rfind('/') + 1) : s.substr(colon + 2);
  std::string folder = s.substr(0, colon == std::string::npos ? s.rfind('/') : s.rfind('/', colon));
  folder = folder.substr(folder.rfind('/') + 1);
  std::string name = folder + "_" + file;
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleReferenceRuns, ::testing::ValuesIn(SampleConfigurations()), caseName);

// The file lists every configuration's runs and nothing else, so a sample
// that is added or dropped cannot pass unnoticed.
TEST(SampleReferenceFile, CoversExactlyTheSampleConfigurations) {
  const std::vector<std::string> lines = committed();
  const std::vector<std::string> configurations = SampleConfigurations();
  const std::size_t perConfiguration = 14 * std::size(ReferenceStrategies);
  EXPECT_EQ(lines.size(), configurations.size() * perConfiguration);
  for (const std::string& configuration : configurations) {
    const auto n = std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.rfind(configuration + " ", 0) == 0; });
    EXPECT_EQ(static_cast<std::size_t>(n), perConfiguration) << configuration;
  }
}

}  // namespace
}  // namespace kelmor::samples
