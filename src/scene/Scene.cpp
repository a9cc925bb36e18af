/*
 * Push and pop both go through setState, which runs the old state's leave before the new one's
 * enter and needs a non-null state.
 */
#include "scene/Scene.h"

#include "scene/State.h"

void Scene::setState(State* s) {
    if (state != nullptr) {
        state->leave();
    }
    state = s;
    state->enter();
}

void Scene::pushState(State* s) {
    if (state != nullptr) {
        states.push_back(state);
    }
    setState(s);
}

void Scene::popState() {
    if (states.empty()) {
        return;
    }
    setState(states.back());
    states.pop_back();
}
