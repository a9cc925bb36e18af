#include "gfx/MenuList.h"

#include <SFML/Graphics/RenderTarget.hpp>

#include "gfx/BMPFont.h"
#include "gfx/BMPText.h"
#include "gfx/Palette.h"
#include "gfx/TextAlign.h"

MenuList::~MenuList() {
    for (BMPText* item : items) {
        delete item;
    }
}

void MenuList::build(const BMPFont& from, int x, int y, const std::vector<std::string>& labels) {
    font = &from;
    centreX = x;
    top = y;
    for (const std::string& label : labels) {
        items.push_back(makeItem(static_cast<std::uint32_t>(items.size()), label));
    }
    if (!items.empty()) {
        select(0);
    }
}

BMPText* MenuList::makeItem(std::uint32_t index, const std::string& label) const {
    const int row = static_cast<int>(index);
    BMPText* item =
        font->createText(centreX, top + row * (font->glyphHeight + 2), label, TextAlign::Center);
    item->setColor(palette::plain);
    return item;
}

void MenuList::relabel(std::uint32_t index, const std::string& label) {
    // Texts never change their characters, so the entry is built anew.
    delete items[index];
    items[index] = makeItem(index, label);
    paint(index);
}

void MenuList::paint(std::uint32_t index) {
    items[index]->setColor(index == selected ? palette::highlight : palette::plain);
}

void MenuList::select(std::uint32_t index) {
    const std::uint32_t previous = selected;
    selected = index;
    paint(previous);
    paint(selected);
}

bool MenuList::selectPrevious() {
    if (selected == 0) {
        return false;
    }
    select(selected - 1);
    return true;
}

bool MenuList::selectNext() {
    if (selected + 1 >= items.size()) {
        return false;
    }
    select(selected + 1);
    return true;
}

// A pointer resting where it last hit leaves a keyboard-moved highlight alone;
// it takes the highlight again once it moves or the button goes down.
MenuList::Pointed MenuList::pointAt(sf::Vector2f pointer, bool buttonHeld) {
    if (pointer == lastMouse && !buttonHeld) {
        return Pointed::nothing;
    }
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        // Edges count as inside, so neighbouring entries' rectangles share no
        // pixel only because of the two-pixel gap between the lines.
        if (!items[i]->hitBoxContains(pointer)) {
            continue;
        }
        const Pointed pointed = i == selected ? Pointed::selected : Pointed::other;
        select(i);
        lastMouse = pointer;
        return pointed;
    }
    return Pointed::nothing;
}

void MenuList::draw(sf::RenderTarget& target) const {
    for (const BMPText* item : items) {
        target.draw(*item);
    }
}
