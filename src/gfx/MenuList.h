#pragma once

#include <SFML/System/Vector2.hpp>
#include <cstdint>
#include <string>
#include <vector>

class BMPFont;
class BMPText;

namespace sf {
class RenderTarget;
}

// A column of centred text entries of which one is highlighted: chosen with
// next and previous or by pointing. What an entry does, the sounds and any
// latch belong to the menu that holds the list.
class MenuList {
public:
    // Whether a pointer is over an entry, and whether that moved the highlight.
    enum class Pointed { nothing, selected, other };

    MenuList() = default;
    // Deletes the entries.
    ~MenuList();
    MenuList(const MenuList&) = delete;
    MenuList& operator=(const MenuList&) = delete;

    // Builds one entry per label from the font, centred on `centreX`, the
    // first one's top at `top` and every next one a line and two pixels lower;
    // the first entry is highlighted.
    void build(const BMPFont& font, int centreX, int top, const std::vector<std::string>& labels);
    // Builds the entry anew with another label, in its place and its colour.
    void relabel(std::uint32_t index, const std::string& label);

    // Moves the highlight to the entry.
    void select(std::uint32_t index);
    // Moves the highlight one entry up; false (and nothing moves) at the top.
    bool selectPrevious();
    // Moves the highlight one entry down; false (and nothing moves) at the bottom.
    bool selectNext();
    // Highlights the entry under a pointer that moved since it last chose one,
    // or whose button is held.
    Pointed pointAt(sf::Vector2f pointer, bool buttonHeld);

    void draw(sf::RenderTarget& target) const;

    std::vector<BMPText*> items;  // owned; the index is the entry number
    std::uint32_t selected = 0;
    sf::Vector2f lastMouse;  // pointer at the last hit

private:
    BMPText* makeItem(std::uint32_t index, const std::string& label) const;
    // Gives the entry the highlight's colour or the others'.
    void paint(std::uint32_t index);

    const BMPFont* font = nullptr;
    int centreX = 0;
    int top = 0;
};
