#pragma once

// The characters of every font picture, cell by cell from the left.
inline constexpr const char* GLYPH_MAP =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!?()@:/'.,- <>*&";
