// The save file half of Game: reading and replacing "savegame.dat".
#include <cstdio>
#include <string>

#include "app/Game.h"
#include "app/SaveRecord.h"
#include "app/platform/Platform.h"

namespace {

const char* const SAVE_NAME = "savegame.dat";

void savePath(char (&path)[255]) {
    std::snprintf(path, sizeof path, "%s", SAVE_NAME);
}

// Writes and flushes all bytes to an open file and closes it; false on any failure.
bool writeAndClose(std::FILE* file, const SaveRecord::Bytes& bytes) {
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = flushToDisk(file) && ok;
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

// The record goes to a scratch file beside the save and is moved over it, so a
// crash, a kill or a full disk mid-write leaves the old file as it was. A save
// reached through a symbolic link is replaced where the link points, and the
// link stays. Where no scratch file can be made (a directory the player may
// not write, holding a save they may), the save is written in place instead.
void Game::writeSave() {
    char path[255];
    savePath(path);
    const std::string target = resolveLinks(path);
    const std::string scratch = target + ".tmp";
    const SaveRecord::Bytes bytes = SaveRecord::encode(hiscore, hilevel);
    std::FILE* file = std::fopen(scratch.c_str(), "wb");
    if (file == nullptr) {
        file = std::fopen(target.c_str(), "wb");
        if (file != nullptr) {
            writeAndClose(file, bytes);
        }
        return;
    }
    if (!writeAndClose(file, bytes) || !replaceFile(scratch.c_str(), target.c_str())) {
        std::remove(scratch.c_str());
    }
}
