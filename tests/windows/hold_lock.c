/* Holds the save's lock the way another copy of the game does while it saves:
 * the named mutex "Local\brimvex-save-" and the FNV-1a hash of the save's full
 * path, lower-cased, in sixteen hex digits. Every version of the game that
 * shares a save must name it so, or two of them could save at once. Says
 * "held" once it has the lock ("busy" where another has it) and lets go when
 * a line (or the end) arrives on its standard input.
 *
 *   hold_lock.exe PATH */
#include <stdint.h>
#include <stdio.h>
#include <windows.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: hold_lock.exe PATH\n");
        return 2;
    }
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(argv[1], MAX_PATH, full, NULL);
    if (length == 0 || length >= MAX_PATH) {
        fprintf(stderr, "no full path for %s\n", argv[1]);
        return 1;
    }
    uint64_t hash = 14695981039346656037ull;
    for (DWORD i = 0; i < length; ++i) {
        char c = full[i];
        if (c >= 'A' && c <= 'Z') {
            c = (char)(c - 'A' + 'a');
        }
        hash = (hash ^ (unsigned char)c) * 1099511628211ull;
    }
    char name[64];
    snprintf(name, sizeof name, "Local\\brimvex-save-%016llx", (unsigned long long)hash);
    HANDLE mutex = CreateMutexA(NULL, FALSE, name);
    if (mutex == NULL) {
        fprintf(stderr, "cannot make %s: error %lu\n", name, GetLastError());
        return 1;
    }
    const DWORD waited = WaitForSingleObject(mutex, 0);
    printf(waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED ? "held\n" : "busy\n");
    fflush(stdout);
    char line[16];
    fgets(line, sizeof line, stdin);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return 0;
}
