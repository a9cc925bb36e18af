#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "app/platform/Platform.h"

namespace {

// How long a save waits for another game's save to finish: 3.5 s. One takes a
// few milliseconds, but its flush to a slow disk (a USB stick, a network
// home, a busy disk) may take seconds, and every wait cut short is a save that
// goes on without the lock. What bounds it: the save on leaving a game runs
// inside an update, so the open window stands still while it waits, and
// desktops mark a window that has not answered for 5 s as not responding and
// offer to end it. The Windows side waits as long. It looks often, for a lock
// free only in the gaps between another game's saves.
const int LOCK_TRIES = 3500;
const useconds_t LOCK_PAUSE_MICROS = 1000;

// How many links a chain may have: what the system itself follows.
const int MAX_HOPS = 40;

std::FILE* openForWriting(const std::string& path, int flags) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | flags, 0666);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
    }
    return file;
}

bool takeLock(int fd) {
    for (int attempt = 0; attempt < LOCK_TRIES; ++attempt) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
        usleep(LOCK_PAUSE_MICROS);
    }
    return false;
}

}  // namespace

bool flushToDisk(std::FILE* file) {
    return std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

bool replaceFile(const char* from, const char* to) {
    return std::rename(from, to) == 0;
}

// Follows the links one at a time, so a link to a file that does not exist yet
// still names where the file will be. A chain that does not end within what
// the system allows gives no file at all, so nothing replaces one of its links.
std::string resolveLinks(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop <= MAX_HOPS; ++hop) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current;
        }
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t length = readlink(current.c_str(), target.data(), PATH_MAX);
        if (length <= 0 || length >= PATH_MAX) {
            return std::string();
        }
        const std::string next(target.data(), static_cast<std::size_t>(length));
        const std::string::size_type slash = current.rfind('/');
        if (next[0] == '/' || slash == std::string::npos) {
            current = next;
        } else {
            current = current.substr(0, slash + 1) + next;
        }
    }
    return std::string();
}

unsigned long processId() {
    return static_cast<unsigned long>(getpid());
}

std::FILE* createNewFile(const std::string& path) {
    return openForWriting(path, O_CREAT | O_EXCL);
}

std::FILE* openInPlace(const std::string& path) {
    return openForWriting(path, O_CREAT | O_TRUNC);
}

// Only the names are compared before anything is looked at, so a directory
// of many files (a home) costs one pass over their names.
std::vector<std::string> plainFilesNamedAfter(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    const std::string prefix = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string stem = path.substr(prefix.size()) + ".";
    std::vector<std::string> found;
    DIR* dir = opendir(prefix.empty() ? "." : prefix.c_str());
    if (dir == nullptr) {
        return found;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat info;
        if (name.size() > stem.size() && name.compare(0, stem.size(), stem) == 0 &&
            fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode)) {
            found.push_back(prefix + name);
        }
    }
    closedir(dir);
    return found;
}

// The directory is opened for reading only, which a player may do where they
// may not write (a read-only directory holding a writable save) and in a
// directory shared with other players.
std::intptr_t lockSave(const std::string& target) {
    const std::string::size_type slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    if (!takeLock(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

void unlockSave(std::intptr_t handle) {
    if (handle >= 0) {
        close(static_cast<int>(handle));
    }
}
