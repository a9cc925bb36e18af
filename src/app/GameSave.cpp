// The save file half of Game: reading and replacing "savegame.dat".
#include <cstdio>
#include <string>

#include "app/Game.h"
#include "app/SaveRecord.h"
#include "app/platform/Platform.h"

namespace {

const char* const SAVE_NAME = "savegame.dat";

// A scratch name taken by something else (a file left by a game killed while
// saving, anything planted there) is passed over for the next.
const int SCRATCH_NAMES = 8;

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
std::FILE* createScratch(const std::string& target, std::string& scratch) {
    const std::string stem = target + "." + std::to_string(processId());
    for (int attempt = 0; attempt < SCRATCH_NAMES; ++attempt) {
        scratch = stem + (attempt == 0 ? "" : "-" + std::to_string(attempt)) + ".tmp";
        std::FILE* file = createNewFile(scratch);
        if (file != nullptr) {
            return file;
        }
    }
    return nullptr;
}

// The lock of the save, held for as long as the object lives.
class SaveLock {
public:
    explicit SaveLock(const std::string& target) : handle(lockSave(target)) {}
    ~SaveLock() { unlockSave(handle); }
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
// is stuck, a file system without locks), the save goes on without it.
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
    std::int32_t score = 0;
    std::int32_t level = 0;
    if (readRecord(target.c_str(), score, level) && score > hiscore) {
        hiscore = score;
        hilevel = level;
    }
    const SaveRecord::Bytes bytes = SaveRecord::encode(hiscore, hilevel);
    std::string scratch;
    std::FILE* file = createScratch(target, scratch);
    if (file == nullptr) {
        file = openInPlace(target);
        if (file != nullptr) {
            writeAndClose(file, bytes);
        }
        return;
    }
    if (!writeAndClose(file, bytes) || !replaceFile(scratch.c_str(), target.c_str())) {
        std::remove(scratch.c_str());
    }
}
