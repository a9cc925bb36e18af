#include "play/PausedState.h"

bool PausedState::init(PlayScene*, Game&) { return false; }

void PausedState::update(Game&) {}

void PausedState::draw(sf::RenderWindow&) {}
