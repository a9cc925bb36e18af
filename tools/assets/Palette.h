#pragma once

// The pictures are painted with the game's own palette, so that the texts and
// buttons it tints match the art.
#include "gfx/Palette.h"
