#include "title/EntryState.h"

#include <gtest/gtest.h>

#include "title/TitleFixture.h"

namespace title_test {
namespace {

class EntryStateTest : public TitleTest {};

TEST_F(EntryStateTest, HandsOverToTheMenuAtTheFirstUpdate) {
    ASSERT_EQ(scene->state, &scene->entryState);
    update();
    EXPECT_EQ(scene->state, &scene->mainState);
    EXPECT_TRUE(scene->states.empty());
    for (int i = 0; i < 5; ++i) {
        update();
        EXPECT_EQ(scene->state, &scene->mainState);
    }
}

// Even with the latch forced open, the handing-over step is the entry state's
// alone; the menu first runs at the second update.
TEST_F(EntryStateTest, MenuActsAtTheEarliestAtTheSecondUpdate) {
    scene->latch = false;
    t.input->press(sf::Keyboard::Down);
    update();
    EXPECT_EQ(menu().list.selected, 0u);
    EXPECT_EQ(heard(), Sounds{});
    EXPECT_FALSE(scene->latch);

    update();
    EXPECT_EQ(menu().list.selected, 1u);
    EXPECT_EQ(heard(), Sounds{"select@0"});
}

TEST_F(EntryStateTest, HeldKeyFromInitWaitsForRelease) {
    t.input->press(sf::Keyboard::Down);
    update();
    update();
    EXPECT_EQ(menu().list.selected, 0u);
    EXPECT_TRUE(scene->latch);
    t.input->releaseAll();
    update();  // the menu still sees the latch; it clears at the end
    EXPECT_FALSE(scene->latch);
    t.input->press(sf::Keyboard::Down);
    update();
    EXPECT_EQ(menu().list.selected, 1u);
    EXPECT_EQ(heard(), Sounds{"select@0"}) << "only the fresh press";
}

}  // namespace
}  // namespace title_test
