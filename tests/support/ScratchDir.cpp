/*
 * Makes a randomly named directory, notes it in a set of open ones and, unless made outside, moves
 * the process into it. The destructor moves back, deletes the tree and drops the note. An exit
 * handler deletes whatever the set still holds when destructors did not run.
 */
#include "support/ScratchDir.h"

#include <atomic>
#include <cstdlib>
#include <random>
#include <set>
#include <system_error>

namespace {

std::set<std::filesystem::path>& open() {
    static std::set<std::filesystem::path> paths;
    return paths;
}

void removeTree(const std::filesystem::path& p) {
    std::error_code ignored;
    // A directory without owner permissions cannot be emptied, so they are added back first.
    // Errors are swallowed because this runs in a destructor and at exit.
    std::filesystem::permissions(p, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(p, ignored);
}

void removeAllOpen() {
    for (const auto& p : open()) {
        removeTree(p);
    }
}

// The set is built before the handler is registered, so it outlives it.
void remember(const std::filesystem::path& p) {
    open().insert(p);
    static const bool cleanupRegistered = std::atexit(removeAllOpen) == 0;
    static_cast<void>(cleanupRegistered);
}

// A name nobody else holds: creating a directory fails when it exists, so a
// clash only means another try. Only the owner may look inside.
std::filesystem::path freshDirectory() {
    static std::atomic<unsigned> counter{0};
    static std::random_device seed;
    // The counter keeps the seeds of two calls apart even if the random device repeats a number.
    std::mt19937 pick(seed() ^ counter++);
    const std::filesystem::path parent = std::filesystem::temp_directory_path();
    for (;;) {
        const std::filesystem::path candidate = parent / ("brimvex-test-" + std::to_string(pick()));
        // Failures other than a clash, such as a missing parent, throw, so they cannot keep the
        // loop going.
        if (std::filesystem::create_directory(candidate)) {
            std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace);
            return candidate;
        }
    }
}

}  // namespace

ScratchDir::ScratchDir(Outside) : path(freshDirectory()) {
    remember(path);
}

// Once the delegated constructor returns, the object counts as built: if linking or changing
// directory throws, the destructor still runs and removes the directory.
ScratchDir::ScratchDir(bool withData) : ScratchDir(outside) {
    if (withData) {
        linkData();
    }
    previous = std::filesystem::current_path();
    std::filesystem::current_path(path);
}

ScratchDir::~ScratchDir() {
    if (!previous.empty()) {
        std::filesystem::current_path(previous);
    }
    removeTree(path);
    open().erase(path);
}

void ScratchDir::linkData() const {
    std::filesystem::create_directory_symlink(std::filesystem::path(BRIMVEX_SOURCE_DIR) / "data",
                                              path / "data");
}

std::string ScratchDir::file(const std::string& name) const {
    return (path / name).string();
}
