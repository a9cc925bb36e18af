#include "play/PlayScene.h"

bool PlayScene::init(Game&) { return false; }

void PlayScene::update(Game&) {}

void PlayScene::draw(sf::RenderWindow&) {}
