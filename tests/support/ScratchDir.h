#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

// Moves the test into a fresh scratch directory for its lifetime, so save files
// land there; `linkData` makes "data/" resolve to the repo's pictures and sounds.
// A death test's child ends through exit() without destructors, so whatever is
// still open then is removed on the way out.
class ScratchDir {
public:
    explicit ScratchDir(bool linkData = false) : previous(std::filesystem::current_path()) {
        char pattern[] = "/tmp/brimvex-test-XXXXXX";
        path = mkdtemp(pattern);
        remember(path);
        if (linkData) {
            std::filesystem::create_directory_symlink(std::string(BRIMVEX_SOURCE_DIR) + "/data",
                                                      path / "data");
        }
        std::filesystem::current_path(path);
    }
    ~ScratchDir() {
        std::filesystem::current_path(previous);
        removeTree(path);
        open().erase(path);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::filesystem::path path;

private:
    static std::set<std::filesystem::path>& open() {
        static std::set<std::filesystem::path> paths;
        return paths;
    }
    // The set is built before the handler is registered, so it outlives it.
    static void remember(const std::filesystem::path& p) {
        open().insert(p);
        static const bool cleanupRegistered = std::atexit(removeAllOpen) == 0;
        static_cast<void>(cleanupRegistered);
    }
    static void removeAllOpen() {
        for (const auto& p : open()) {
            removeTree(p);
        }
    }
    static void removeTree(const std::filesystem::path& p) {
        std::error_code ignored;
        std::filesystem::permissions(p, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(p, ignored);
    }

    std::filesystem::path previous;
};
