#pragma once

#include <filesystem>
#include <string>

// A fresh directory under the system's temporary one, removed with all it
// holds when the object goes. Unless made `outside`, the process works in it
// for the object's lifetime, so save files land there; `linkData` makes
// "data/" resolve to the repo's pictures and sounds. A death test's child ends
// through exit() without destructors, so whatever is still open then is
// removed on the way out.
class ScratchDir {
public:
    struct Outside {};
    static constexpr Outside outside{};

    explicit ScratchDir(bool linkData = false);
    // Only makes the directory: the working directory stays where it is.
    explicit ScratchDir(Outside);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // Makes "data/" in the directory resolve to the repo's data.
    void linkData() const;
    // The path of a file in the directory.
    std::string file(const std::string& name) const;

    std::filesystem::path path;

private:
    std::filesystem::path previous;  // where the process worked before; empty when outside
};
