#include "gameplay/PlayState.h"

PlayState::~PlayState() = default;

bool PlayState::init(PlayScene*, Game&) { return false; }

void PlayState::update(Game&) {}

void PlayState::draw(sf::RenderWindow&) {}

void PlayState::setTile(int column, int row, std::int32_t kind) { board[column + 8 * row] = kind; }

std::int32_t PlayState::cell(int column, int row) const { return board[column + 8 * row]; }

void PlayState::clearCell(int column, int row) { board[column + 8 * row] = -1; }

sf::Sprite& PlayState::tileSprite(int column, int row) { return tiles[column + 8 * row]; }

void PlayState::startLevel() {}

void PlayState::refreshTexts() {}
