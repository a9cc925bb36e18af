#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "golden/GoldenCases.h"
#include "golden/GoldenCheck.h"

// Names the case in the test list instead of dumping its bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << c.name;
}

namespace {

// Each case is one test, so each draws in a window of its own process. The
// comparison is exact: the frames are fixed update counts from a fixed seed,
// and the software renderer draws the same pixels for the same calls.
class GoldenFrame : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenFrame, MatchesItsReference) {
    const GoldenCase& c = GetParam();
    const GoldenResult result =
        checkGolden(c.name, c.render(), std::string(BRIMVEX_SOURCE_DIR) + "/tests/golden",
                    std::string(BRIMVEX_BINARY_DIR) + "/golden-failures");
    EXPECT_TRUE(result.passed) << result.message << "\nthe frame should show " << c.shows
                               << "\nafter a deliberate change: bash scripts/golden.sh, then "
                                  "look at every picture it rewrote";
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenFrame, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
