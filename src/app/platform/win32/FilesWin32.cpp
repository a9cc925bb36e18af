#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/platform/Platform.h"

namespace {

// A scanner, the search indexer, a sync client or a second game reading the
// save hold it for moments at a time: half a second outlasts them.
const int REPLACE_TRIES = 10;
const DWORD REPLACE_PAUSE_MS = 50;

// How long a save waits for another game's save to finish.
const DWORD LOCK_WAIT_MS = 1000;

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

namespace {

// A named mutex rather than a lock file: it leaves nothing in the player's
// folder, so an uninstall that keeps only savegame.dat finds nothing else,
// and Windows releases it when a game holding it ends, however it ends.
std::string lockName(const std::string& target) {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(target.c_str(), MAX_PATH, full, nullptr);
    std::string path = length > 0 && length < MAX_PATH ? std::string(full, length) : target;
    // Paths on Windows name the same file whatever their case: FNV-1a over the
    // lower-cased path, so "C:\Games" and "c:\games" share one lock.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : path) {
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        hash = (hash ^ static_cast<unsigned char>(lower)) * 1099511628211ull;
    }
    char name[64];
    std::snprintf(name, sizeof name, "Local\\brimvex-save-%016llx",
                  static_cast<unsigned long long>(hash));
    return name;
}

}  // namespace

std::intptr_t lockSave(const std::string& target) {
    const HANDLE mutex = CreateMutexA(nullptr, FALSE, lockName(target).c_str());
    if (mutex == nullptr) {
        return -1;
    }
    const DWORD waited = WaitForSingleObject(mutex, LOCK_WAIT_MS);
    // Abandoned: a game ended while saving; its scratch never replaced the
    // save, so the file is whole and the lock is ours.
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
        return reinterpret_cast<std::intptr_t>(mutex);
    }
    CloseHandle(mutex);
    return -1;
}

void unlockSave(std::intptr_t handle) {
    if (handle != -1) {
        ReleaseMutex(reinterpret_cast<HANDLE>(handle));
        CloseHandle(reinterpret_cast<HANDLE>(handle));
    }
}
