#pragma once

#include <SFML/Graphics/Color.hpp>

// The one palette of the game: deep indigo and violet with gold accents. The
// asset generator paints the pictures with it and the game tints its texts and
// buttons with it, so a colour changed here changes both alike.
namespace palette {
inline const sf::Color night{12, 8, 26};
inline const sf::Color ink{20, 12, 40};
inline const sf::Color indigo{33, 22, 64};
inline const sf::Color indigoLift{41, 29, 78};
inline const sf::Color indigoHigh{52, 38, 96};
inline const sf::Color violetDeep{70, 46, 130};
inline const sf::Color violet{110, 76, 196};
inline const sf::Color lilac{166, 117, 254};
inline const sf::Color lavender{208, 190, 255};
inline const sf::Color mist{236, 230, 255};
inline const sf::Color goldDeep{176, 92, 24};
inline const sf::Color goldDark{222, 150, 36};
inline const sf::Color gold{255, 231, 55};
inline const sf::Color goldPale{255, 246, 170};
inline const sf::Color white{255, 255, 255};

// What the game itself tints with: the palette is anchored on these.
inline const sf::Color highlight = gold;   // the chosen menu entry, the hovered button
inline const sf::Color plain = white;      // the other entries, the button at rest
inline const sf::Color menuTitle = lilac;  // "PAUSED GAME"
inline const sf::Color darkened = indigo;  // the scramble button while it cools down
}  // namespace palette
