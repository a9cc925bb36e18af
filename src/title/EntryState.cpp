/*
 * Hands over with setState, not pushState, so no later pop returns here.
 */
#include "title/EntryState.h"

#include "title/MenuScene.h"

bool EntryState::init(MenuScene* owner, Game&) {
    scene = owner;
    return true;
}

void EntryState::update(Game&) {
    scene->setState(&scene->mainState);
}

void EntryState::draw(sf::RenderWindow&) {}
