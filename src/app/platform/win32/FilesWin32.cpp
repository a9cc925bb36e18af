#include <io.h>
#include <windows.h>

#include "app/platform/Platform.h"

bool flushToDisk(std::FILE* file) {
    return std::fflush(file) == 0 && _commit(_fileno(file)) == 0;
}

// The C library's rename refuses to replace an existing file on Windows, so
// the save could never be updated through it. Write-through returns only once
// the move itself is on the disk.
bool replaceFile(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Symbolic links need administrator rights or developer mode on Windows, so
// a player's save is not kept behind one: the path is used as it is.
std::string resolveLinks(const std::string& path) {
    return path;
}
