/*
 * Copies the variable's value when made and, on restore or destruction, writes it back or unsets a
 * variable that was absent.
 */
#include "support/ScopedEnvVar.h"

#include <cstdlib>
#include <utility>

ScopedEnvVar::ScopedEnvVar(std::string name) : name(std::move(name)) {
    const char* const value = std::getenv(this->name.c_str());
    had = value != nullptr;
    // Copied, because a later setenv may invalidate the pointer from getenv.
    previous = had ? value : "";
}

ScopedEnvVar::~ScopedEnvVar() {
    restore();
}

void ScopedEnvVar::set(const char* value) const {
    if (value != nullptr) {
        setenv(name.c_str(), value, 1);
    } else {
        unsetenv(name.c_str());
    }
}

void ScopedEnvVar::restore() const {
    set(had ? previous.c_str() : nullptr);
}
