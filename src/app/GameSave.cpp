// The save file half of Game: reading and replacing "savegame.dat".
#include <unistd.h>

#include <cstdio>

#include "app/Game.h"
#include "app/SaveRecord.h"

namespace {

const char* const SAVE_NAME = "savegame.dat";

void savePath(char (&path)[255]) {
    std::snprintf(path, sizeof path, "%s", SAVE_NAME);
}

// Writes and flushes all bytes to the named file; false on any failure.
bool writeWhole(const char* path, const SaveRecord::Bytes& bytes) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

}  // namespace

void Game::readSave() {
    char path[255];
    savePath(path);
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return;
    }
    unsigned char bytes[SaveRecord::size];
    const std::size_t length = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    SaveRecord::decode(bytes, length, hiscore, hilevel);
}

// The record goes to a scratch file beside the save and is renamed over it, so
// a crash, a kill or a full disk mid-write leaves the old file as it was.
void Game::writeSave() {
    char path[255];
    savePath(path);
    char scratch[255 + 8];
    std::snprintf(scratch, sizeof scratch, "%s.tmp", path);
    if (!writeWhole(scratch, SaveRecord::encode(hiscore, hilevel)) ||
        std::rename(scratch, path) != 0) {
        std::remove(scratch);
    }
}
