#pragma once

#include <string>

// One environment variable of the test process, put back as it was when the
// object goes, or earlier through `restore`: a test that points the process at
// another display, or tells a death test's rerun where to look, leaves the
// tests after it the environment it found. (A death test's child ends through
// exit() and never puts anything back; its environment goes with it.)
class ScopedEnvVar {
public:
    explicit ScopedEnvVar(std::string name);
    ~ScopedEnvVar();
    ScopedEnvVar(const ScopedEnvVar&) = delete;
    ScopedEnvVar& operator=(const ScopedEnvVar&) = delete;

    // Sets the variable; null removes it.
    void set(const char* value) const;
    // Puts back what it held when the object was made.
    void restore() const;

private:
    std::string name;
    bool had;
    std::string previous;
};
