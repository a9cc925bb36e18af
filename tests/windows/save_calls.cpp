// The Windows layer's save calls, driven through stand-ins for the system's
// move and commit, for what Wine cannot show: Wine reports any file held open
// by another program as ERROR_ACCESS_DENIED, while Windows gives a scanner's or
// an indexer's hold as ERROR_SHARING_VIOLATION; and only a power cut shows a
// new save that was not on the disk before it took the old one's place. The
// layer's source is built with its move and commit renamed to the stand-ins
// (-DMoveFileExA=standInMoveFileExA -D_commit=standInCommit); prints one line
// a case and exits with 1 where one is wrong.
//
//   save_calls.exe   (built by held_save.py)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "app/platform/Platform.h"

namespace {

DWORD refusals = 0;
DWORD refusedWith = 0;
int moves = 0;
int commits = 0;
long sizeAtCommit = -1;

BOOL WINAPI moveStandIn(LPCSTR, LPCSTR, DWORD) {
    ++moves;
    if (refusals > 0) {
        --refusals;
        SetLastError(refusedWith);
        return FALSE;
    }
    return TRUE;
}

int __cdecl commitStandIn(int fd) {
    ++commits;
    sizeAtCommit = _filelength(fd);
    return _commit(fd);
}

const char* tries(int n) {
    return n == 1 ? "try" : "tries";
}

int wrong = 0;

void report(bool right, const char* what, const char* outcome, int n, const char* unit) {
    std::printf("%s %s: %s after %d %s\n", right ? "ok" : "WRONG", what, outcome, n, unit);
    wrong += right ? 0 : 1;
}

void moveCases() {
    struct Case {
        const char* what;
        DWORD refusals;
        DWORD error;
        bool replaced;
        int moves;
    };
    const Case cases[] = {
        {"held by a scanner (sharing violation) for three tries", 3, ERROR_SHARING_VIOLATION, true,
         4},
        {"held open by another program (access denied) for three tries", 3, ERROR_ACCESS_DENIED,
         true, 4},
        {"held by a scanner for longer than the retries", 100, ERROR_SHARING_VIOLATION, false, 10},
        {"a folder that is gone", 100, ERROR_PATH_NOT_FOUND, false, 1},
        {"a disk that is full", 100, ERROR_DISK_FULL, false, 1},
    };
    for (const Case& c : cases) {
        refusals = c.refusals;
        refusedWith = c.error;
        moves = 0;
        const bool replaced = replaceFile("savegame.dat.1.tmp", "savegame.dat");
        report(replaced == c.replaced && moves == c.moves, c.what,
               replaced ? "replaced" : "given up", moves, tries(moves));
    }
}

void flushCases() {
    const char record[16] = "BvX! a record..";
    std::remove("save_calls.tmp");
    std::FILE* file = createNewFile("save_calls.tmp");
    commits = 0;
    bool flushed = file != nullptr &&
                   std::fwrite(record, 1, sizeof record, file) == sizeof record &&
                   flushToDisk(file);
    report(flushed && commits == 1 && sizeAtCommit == sizeof record,
           "a record written whole is on the disk before it is moved",
           flushed ? "flushed" : "failed", commits, "commits");
    if (file != nullptr) {
        std::fclose(file);
    }
    // A handle that may only read: the C library's write of the record fails,
    // as on a full disk.
    const HANDLE readOnly = CreateFileA("save_calls.tmp", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(readOnly), _O_BINARY | _O_WRONLY);
    file = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
    commits = 0;
    flushed = file != nullptr && std::fwrite(record, 1, sizeof record, file) == sizeof record &&
              flushToDisk(file);
    report(file != nullptr && !flushed, "a record the disk refuses is not taken as written",
           flushed ? "flushed" : "failed", commits, "commits");
    if (file != nullptr) {
        std::fclose(file);
    }
    std::remove("save_calls.tmp");
}

}  // namespace

// The layer calls the system through the import table's pointers, as it calls
// any system function; these are those pointers, to the stand-ins.
extern "C" {
void* __imp_standInMoveFileExA = reinterpret_cast<void*>(&moveStandIn);
void* __imp_standInCommit = reinterpret_cast<void*>(&commitStandIn);
}

int main() {
    moveCases();
    flushCases();
    return wrong == 0 ? 0 : 1;
}
