#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Moves the test into a fresh scratch directory for its lifetime, so save files
// land there; `linkData` makes "data/" resolve to the repo's pictures and sounds.
class ScratchDir {
public:
    explicit ScratchDir(bool linkData = false) : previous(std::filesystem::current_path()) {
        char pattern[] = "/tmp/brimvex-test-XXXXXX";
        path = mkdtemp(pattern);
        if (linkData) {
            std::filesystem::create_directory_symlink(std::string(BRIMVEX_SOURCE_DIR) + "/data",
                                                      path / "data");
        }
        std::filesystem::current_path(path);
    }
    ~ScratchDir() {
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::filesystem::path path;

private:
    std::filesystem::path previous;
};
