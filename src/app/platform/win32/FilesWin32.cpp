#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "app/platform/Platform.h"

namespace {

// A scanner, the search indexer, a sync client or a second game reading the
// save hold it for moments at a time: half a second outlasts them.
const int REPLACE_TRIES = 10;
const DWORD REPLACE_PAUSE_MS = 50;

// How long a save waits for another game's save to finish: a second, looking
// often, for a lock free only in the gaps between another game's saves.
const int LOCK_TRIES = 1000;
const DWORD LOCK_PAUSE_MS = 1;

bool heldByAnother(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
}

std::FILE* streamFor(HANDLE handle) {
    if (handle == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY | _O_WRONLY);
    if (fd < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) {
        _close(fd);
    }
    return file;
}

bool isLink(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileInformationByHandle(handle, &info) == 0 ||
           (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace

bool flushToDisk(std::FILE* file) {
    return std::fflush(file) == 0 && _commit(_fileno(file)) == 0;
}

// The C library's rename refuses to replace an existing file on Windows, so
// the save could never be updated through it. Write-through returns only once
// the move itself is on the disk.
bool replaceFile(const char* from, const char* to) {
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
            return true;
        }
        if (attempt + 1 == REPLACE_TRIES || !heldByAnother(GetLastError())) {
            return false;
        }
        Sleep(REPLACE_PAUSE_MS);
    }
}

// Symbolic links need administrator rights or developer mode on Windows, so
// a player's save is not kept behind one: the path is used as it is.
std::string resolveLinks(const std::string& path) {
    return path;
}

unsigned long processId() {
    return GetCurrentProcessId();
}

std::FILE* createNewFile(const std::string& path) {
    return streamFor(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Opened as it stands, a link included, so that a link can be told and left
// alone; only a plain file is cut and written.
std::FILE* openInPlace(const std::string& path) {
    const HANDLE handle =
        CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    if (isLink(handle) || SetEndOfFile(handle) == 0) {
        CloseHandle(handle);
        return nullptr;
    }
    return streamFor(handle);
}

std::intptr_t lockSave(const std::string& target) {
    const HANDLE handle =
        CreateFileA((target + ".lock").c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return -1;
    }
    for (int attempt = 0; attempt < LOCK_TRIES; ++attempt) {
        OVERLAPPED whole = {};
        if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                       &whole) != 0) {
            return reinterpret_cast<std::intptr_t>(handle);
        }
        if (GetLastError() != ERROR_LOCK_VIOLATION) {
            break;
        }
        Sleep(LOCK_PAUSE_MS);
    }
    CloseHandle(handle);
    return -1;
}

void unlockSave(std::intptr_t handle) {
    if (handle != -1) {
        CloseHandle(reinterpret_cast<HANDLE>(handle));
    }
}
