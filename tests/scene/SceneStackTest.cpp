/*
 * Checks how a scene swaps its current state with the stack of waiting ones, and in what order the
 * states' enter and leave hooks run. Each NamedState appends its name and the hook to one shared
 * log, and tests compare that log as a whole, so a missing, extra or misplaced call shows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/Scene.h"
#include "scene/State.h"

namespace {

std::vector<std::string> hooks;

class NamedState : public State {
public:
    explicit NamedState(std::string name) : name(std::move(name)) {}
    void update(Game&) override {}
    void draw(sf::RenderWindow&) override {}
    void enter() override { hooks.push_back(name + ".enter"); }
    void leave() override { hooks.push_back(name + ".leave"); }

private:
    std::string name;
};

// Every override is empty, so what the tests see comes from the state handling in Scene itself.
class BareScene : public Scene {
public:
    bool init(Game&) override { return true; }
    void update(Game&) override {}
    void draw(sf::RenderWindow&) override {}
    void enter() override {}
    void leave() override {}
};

struct SceneStack : ::testing::Test {
    // The log outlives each fixture object, so entries of an earlier test would otherwise carry
    // over.
    SceneStack() { hooks.clear(); }
    BareScene scene;
    NamedState first{"first"}, a{"A"}, b{"B"};
};

TEST_F(SceneStack, PushPushPopPopReturnsToTheFirstState) {
    scene.setState(&first);
    scene.pushState(&a);
    scene.pushState(&b);
    EXPECT_EQ(scene.state, &b);
    // The stack holds only the waiting states, oldest first; the current one, B, is not on it.
    EXPECT_EQ(scene.states, (std::vector<State*>{&first, &a}));
    scene.popState();
    EXPECT_EQ(scene.state, &a);
    scene.popState();
    EXPECT_EQ(scene.state, &first);
    EXPECT_TRUE(scene.states.empty());
    // One enter from setState, then a leave and an enter for each of the two pushes and two pops:
    // 1 + 4 * 2 = 9 entries.
    EXPECT_EQ(hooks, (std::vector<std::string>{"first.enter", "first.leave", "A.enter", "A.leave",
                                               "B.enter", "B.leave", "A.enter", "A.leave",
                                               "first.enter"}));
}

TEST_F(SceneStack, PopOnAnEmptyStackChangesNothing) {
    scene.setState(&first);
    hooks.clear();
    scene.popState();
    EXPECT_EQ(scene.state, &first);
    EXPECT_TRUE(hooks.empty());
}

TEST_F(SceneStack, PushWithoutACurrentStatePushesNothing) {
    scene.pushState(&a);
    EXPECT_EQ(scene.state, &a);
    // No null is stored in place of the absent state.
    EXPECT_TRUE(scene.states.empty());
    EXPECT_EQ(hooks, (std::vector<std::string>{"A.enter"}));
}

TEST_F(SceneStack, SettingTheCurrentStateAgainLeavesAndEntersIt) {
    scene.setState(&a);
    scene.setState(&a);
    EXPECT_EQ(hooks, (std::vector<std::string>{"A.enter", "A.leave", "A.enter"}));
}

TEST_F(SceneStack, DeletingASceneRunsNoHook) {
    {
        BareScene doomed;
        doomed.setState(&a);
        doomed.pushState(&b);
        // Drops A.enter, A.leave and B.enter from the set-up, so an entry found afterwards can
        // only come from the destructor.
        hooks.clear();
    }
    EXPECT_TRUE(hooks.empty());
}

}  // namespace
