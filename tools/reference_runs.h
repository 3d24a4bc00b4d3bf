// The reviewed reference runs of the sample cars: every standard test with
// the strategies "auto", "manual-optimized" and "ai" on every sample
// configuration, run as benchmark jobs without a cache, each kept as one
// line with its status, its value and the SHA-256 of its run's JSON.
//
// The lines are committed in tests/samples/reference_runs.txt after a
// person has read the figures; the samples test runs them again and fails
// on any change. `make_samples --reference` rewrites the file after a
// deliberate change, which its commit explains.
#pragma once

#include "base/context.h"
#include "base/error.h"

#include <string>
#include <vector>

namespace kelmor::samples {

inline constexpr const char* ReferenceStrategies[] = {"auto", "manual-optimized", "ai"};  // the modes run

// Every sample configuration as the library shows it relative to the
// samples folder ("DATA/CARS/hatch/CAR.VIV::carp1.zrk"), cars in order,
// each level TXT then ZRK; known without reading the disk.
std::vector<std::string> SampleConfigurations();

// The reference lines of one configuration under the samples folder `root`,
// tests in their standard order, each with the three strategies:
// "configuration test strategy status value hash", the value in fixed
// notation with three decimals or "-" when the run has none.
// "no configuration %s under %s" when the scan does not list it.
Result<std::vector<std::string>> ReferenceRunLines(const Context& ctx, const std::string& root,
                                                   const std::string& configuration);

// The comment block that heads the reference file.
std::string ReferenceHeader();

// The lines of a reference file without its comments and blank lines.
std::vector<std::string> ReferenceLines(const std::string& text);

}  // namespace kelmor::samples
