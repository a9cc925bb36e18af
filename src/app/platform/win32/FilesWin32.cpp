#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/platform/Platform.h"

namespace {

// A scanner, the search indexer, a sync client or a second game reading the
// save hold it for moments at a time: half a second outlasts them.
const int REPLACE_TRIES = 10;
const DWORD REPLACE_PAUSE_MS = 50;

// How long a save waits for another game's save to finish: 3.5 s. One takes a
// few milliseconds, but its flush to a slow disk (a USB stick, a network
// share, a busy disk) may take seconds, and every wait cut short is a save
// that goes on without the lock. What bounds it: the save on leaving a game
// runs inside an update, so the open window stands still while it waits, and
// Windows calls a window that has not answered for 5 s not responding; at a
// logoff or a shutdown the loop saves while the console handler waits its
// 4 s, after which the process ends, and Windows offers to end a program
// that holds up the session's end for 5 s. 3.5 s leaves the loop half a
// second to reach the save and write it.
const DWORD LOCK_WAIT_MS = 3500;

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

// The search takes the name and anything after it; what Windows matches beyond
// that (its short names, a bare "savegame.dat") is sorted out by the name.
std::vector<std::string> plainFilesNamedAfter(const std::string& path) {
    const std::string::size_type slash = path.find_last_of("/\\");
    const std::string prefix = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string stem = path.substr(prefix.size()) + ".";
    const DWORD notPlain =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    std::vector<std::string> found;
    WIN32_FIND_DATAA entry;
    const HANDLE search = FindFirstFileA((path + ".*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return found;
    }
    do {
        const std::string name = entry.cFileName;
        if ((entry.dwFileAttributes & notPlain) == 0 && name.size() > stem.size() &&
            name.compare(0, stem.size(), stem) == 0) {
            found.push_back(prefix + name);
        }
    } while (FindNextFileA(search, &entry) != 0);
    FindClose(search);
    return found;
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
