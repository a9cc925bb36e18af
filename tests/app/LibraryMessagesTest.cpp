/*
 * Checks that a `LibraryMessages` object can tell whether a text was written to `sf::err()` during
 * its life, while everything written still reaches standard error, both then and after the object
 * is gone.
 */
#include "app/LibraryMessages.h"

#include <gtest/gtest.h>

#include <SFML/System/Err.hpp>

namespace {

TEST(LibraryMessages, HearsWhatIsSaidAndPassesItOn) {
    ::testing::internal::CaptureStderr();
    {
        LibraryMessages messages;
        EXPECT_FALSE(messages.said("vertical sync not supported"));
        sf::err() << "Setting vertical sync not supported" << std::endl;
        EXPECT_TRUE(messages.said("vertical sync not supported"));
        EXPECT_FALSE(messages.said("Failed to open"));
    }
    sf::err() << "later" << std::endl;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Setting vertical sync not supported\nlater\n");
}

}  // namespace
