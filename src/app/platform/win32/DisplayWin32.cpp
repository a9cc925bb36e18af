#include "app/platform/Platform.h"

// A Windows desktop is always there for a program that the player started.
bool displayAvailable() {
    return true;
}
