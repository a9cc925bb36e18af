/*
 * Swaps its own buffer into sf::err(), and puts the old one back before replaying, so the text
 * doesn't land in `heard` again.
 */
#include "app/LibraryMessages.h"

#include <SFML/System/Err.hpp>
#include <ostream>

LibraryMessages::LibraryMessages() : errBuffer(sf::err().rdbuf(heard.rdbuf())) {}

LibraryMessages::~LibraryMessages() {
    sf::err().rdbuf(errBuffer);
    const std::string text = heard.str();
    if (!text.empty()) {
        sf::err() << text << std::flush;
    }
}

bool LibraryMessages::said(const std::string& words) const {
    return heard.str().find(words) != std::string::npos;
}
