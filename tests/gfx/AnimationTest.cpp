/*
 * Checks the predicate that deletes an animation once it is finished and says whether it did so.
 * It is meant for a remove-erase pass over a list of owning pointers, where a true result drops
 * the pointer just deleted.
 */
#include "gfx/Animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Records its own destruction so that a test can see who was deleted.
class Probe : public Animation {
public:
    Probe(int id, std::vector<int>& deleted) : id(id), deleted(deleted) {}
    ~Probe() override { deleted.push_back(id); }
    void update(Game&) override {}
    void draw(sf::RenderWindow&) override {}

    int id;
    std::vector<int>& deleted;
};

TEST(DeleteIfFinished, LeavesAnUnfinishedAnimationAlone) {
    std::vector<int> deleted;
    // On the stack, so it must not be deleted here; it records itself only when the test ends,
    // after the checks.
    Probe probe(1, deleted);
    EXPECT_FALSE(deleteIfFinished(&probe));
    EXPECT_FALSE(probe.finished);
    EXPECT_TRUE(deleted.empty());
}

TEST(DeleteIfFinished, DeletesAFinishedAnimation) {
    std::vector<int> deleted;
    auto* probe = new Probe(1, deleted);
    probe->finished = true;
    EXPECT_TRUE(deleteIfFinished(probe));
    EXPECT_EQ(deleted, std::vector<int>{1});
}

TEST(DeleteIfFinished, RemoveErasePassKeepsTheRestInOrder) {
    std::vector<int> deleted;
    std::vector<Animation*> list;
    for (int id = 0; id < 6; ++id) {
        list.push_back(new Probe(id, deleted));
        // Leaves 1 and 4 unfinished, so the pass meets deletions at both ends and two in a row.
        list.back()->finished = id % 3 != 1;
    }
    // remove_if calls the predicate exactly once per element, which matters because a second call
    // would touch a deleted object.
    list.erase(std::remove_if(list.begin(), list.end(), deleteIfFinished), list.end());
    EXPECT_EQ(deleted, (std::vector<int>{0, 2, 3, 5}));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(static_cast<Probe*>(list[0])->id, 1);
    EXPECT_EQ(static_cast<Probe*>(list[1])->id, 4);
    for (Animation* animation : list) {
        delete animation;
    }
}

}  // namespace
