// The save file half of Game: reading and replacing "savegame.dat".
#include <cstdio>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/SaveRecord.h"
#include "app/platform/Platform.h"

namespace {

const char* const SAVE_NAME = "savegame.dat";

// A scratch name taken by something else (a link or a directory planted
// there, another game's save going on without the lock, a leftover that may
// not be removed) is passed over for the next.
const int SCRATCH_NAMES = 8;

// The scratch names of a save made under the lock end so; a save that goes on
// without it marks its own, which no other save ever takes for a leftover.
const char* const SCRATCH_END = ".tmp";
const char* const UNLOCKED_SCRATCH_END = ".unlocked.tmp";

void savePath(char (&path)[255]) {
    std::snprintf(path, sizeof path, "%s", SAVE_NAME);
}

// Takes both values from the file when it holds a valid record.
bool readRecord(const char* path, std::int32_t& score, std::int32_t& level) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    unsigned char bytes[SaveRecord::size];
    const std::size_t length = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    return SaveRecord::decode(bytes, length, score, level);
}

// Writes and flushes all bytes to an open file and closes it; false on any failure.
bool writeAndClose(std::FILE* file, const SaveRecord::Bytes& bytes) {
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = flushToDisk(file) && ok;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

// A new file beside `target` under a name of this process's own, made only
// where nothing stands: a link planted at the name is never written through,
// and a second game saving at the same moment makes a file of its own.
std::FILE* createScratch(const std::string& target, bool locked, std::string& scratch) {
    const std::string stem = target + "." + std::to_string(processId());
    const char* const end = locked ? SCRATCH_END : UNLOCKED_SCRATCH_END;
    for (int attempt = 0; attempt < SCRATCH_NAMES; ++attempt) {
        scratch = stem + (attempt == 0 ? "" : "-" + std::to_string(attempt)) + end;
        std::FILE* file = createNewFile(scratch);
        if (file != nullptr) {
            return file;
        }
    }
    return nullptr;
}

bool allDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Whether `path` is a scratch name that a save under the lock makes beside
// `target`: the target's name, a dot, a process number, optionally a dash
// and an attempt number, and ".tmp".
bool isLockedScratch(const std::string& path, const std::string& target) {
    const std::string end = SCRATCH_END;
    const std::size_t from = target.size() + 1;
    if (path.size() <= from + end.size() || path.compare(0, from, target + ".") != 0 ||
        path.compare(path.size() - end.size(), end.size(), end) != 0) {
        return false;
    }
    const std::string middle = path.substr(from, path.size() - from - end.size());
    const std::size_t dash = middle.find('-');
    if (dash == std::string::npos) {
        return allDigits(middle);
    }
    return allDigits(middle.substr(0, dash)) && allDigits(middle.substr(dash + 1));
}

// Only the holder of the lock saves under these names, so whatever stands at
// one while this save holds it was left by a game killed while saving; left
// there, they would pile up and, where the game always has the same process
// number (a sandbox, a container), take every name it tries.
void removeLeftoverScratch(const std::string& target) {
    for (const std::string& path : plainFilesNamedAfter(target)) {
        if (isLockedScratch(path, target)) {
            std::remove(path.c_str());
        }
    }
}

// Whether the record on disk is better than the game's own (a score only
// replaces a lower one); the game then takes it as its own too.
bool takeBetterOnDisk(const std::string& target, std::int32_t& hiscore, std::int32_t& hilevel) {
    std::int32_t score = 0;
    std::int32_t level = 0;
    if (readRecord(target.c_str(), score, level) && score > hiscore) {
        hiscore = score;
        hilevel = level;
        return true;
    }
    return false;
}

// The lock of the save, held for as long as the object lives.
class SaveLock {
public:
    explicit SaveLock(const std::string& target) : handle(lockSave(target)) {}
    ~SaveLock() { unlockSave(handle); }
    bool held() const { return handle != -1; }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

private:
    std::intptr_t handle;
};

}  // namespace

void Game::readSave() {
    char path[255];
    savePath(path);
    readRecord(path, hiscore, hilevel);
}

// Another game in the same directory may have saved a better score since this
// one started: under the lock the record on disk is read first and the better
// of the two is kept, on disk and here, by the game's own rule (a score only
// replaces a lower one). Where the lock cannot be had in time (a holder that
// is stuck, a file system without locks), the save goes on without it; and
// since a save on a slow disk may then be overtaken, whether it holds the lock
// or not, the record on disk is read once more right before the replace, and
// a better one stays.
//
// The record goes to a scratch file beside the save and is moved over it, so a
// crash, a kill or a full disk mid-write leaves the old file as it was. A save
// reached through a symbolic link is replaced where the link points, and the
// link stays. Where no scratch file can be made (a directory the player may
// not write, holding a save they may), the save is written in place instead.
void Game::writeSave() {
    char path[255];
    savePath(path);
    const std::string target = resolveLinks(path);
    if (target.empty()) {
        return;
    }
    const SaveLock lock(target);
    if (lock.held()) {
        removeLeftoverScratch(target);
    }
    takeBetterOnDisk(target, hiscore, hilevel);
    const SaveRecord::Bytes bytes = SaveRecord::encode(hiscore, hilevel);
    std::string scratch;
    std::FILE* file = createScratch(target, lock.held(), scratch);
    if (file == nullptr) {
        file = openInPlace(target);
        if (file != nullptr) {
            writeAndClose(file, bytes);
        }
        return;
    }
    if (!writeAndClose(file, bytes) || takeBetterOnDisk(target, hiscore, hilevel) ||
        !replaceFile(scratch.c_str(), target.c_str())) {
        std::remove(scratch.c_str());
    }
}
