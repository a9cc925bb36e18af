#pragma once

#include <SFML/Window/GlResource.hpp>

// Holds one GL context lock for as long as it lives. The graphics library
// takes a short-lived lock around every texture bind, shader bind and canvas
// display, and the outermost lock on a thread allocates its bookkeeping each
// time; with one held across the main loop, a steady frame allocates nothing.
class GlContextHold : private sf::GlResource {
private:
    sf::GlResource::TransientContextLock lock;
};
