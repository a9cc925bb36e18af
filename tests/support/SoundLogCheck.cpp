// In the unit test runner every sound log must have been looked at by the end
// of its test; the golden frames' tool builds without GoogleTest and skips this.
#include <gtest/gtest.h>

#include "support/SoundLog.h"

namespace {

void failUnchecked(const Sounds& unchecked) {
    ADD_FAILURE() << "sounds heard but never checked: " << ::testing::PrintToString(unchecked);
}

const bool installed = (SoundLog::uncheckedReport = failUnchecked, true);

}  // namespace
