#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "app/platform/Platform.h"

bool flushToDisk(std::FILE* file) {
    return std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

bool replaceFile(const char* from, const char* to) {
    return std::rename(from, to) == 0;
}

// Follows the links one at a time, so a link to a file that does not exist yet
// still names where the file will be. A chain longer than the system allows is
// left as it is: writing through it fails like any unwritable place.
std::string resolveLinks(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current;
        }
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t length = readlink(current.c_str(), target.data(), PATH_MAX);
        if (length <= 0) {
            return current;
        }
        const std::string next(target.data(), static_cast<std::size_t>(length));
        const std::string::size_type slash = current.rfind('/');
        if (next[0] == '/' || slash == std::string::npos) {
            current = next;
        } else {
            current = current.substr(0, slash + 1) + next;
        }
    }
    return current;
}
