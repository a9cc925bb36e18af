#include "title/MenuScene.h"

bool MenuScene::init(Game&) { return true; }

void MenuScene::update(Game&) {}

void MenuScene::draw(sf::RenderWindow&) {}
