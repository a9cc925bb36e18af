/*
 * Frees finished animations as the predicate of stepAnimations' remove_if, which tests each
 * element once.
 */
#include "gfx/Animation.h"

bool deleteIfFinished(Animation* animation) {
    if (!animation->finished) {
        return false;
    }
    delete animation;
    return true;
}
