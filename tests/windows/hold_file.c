/* Holds a file open the way a virus scanner, the search indexer or a sync
 * client does: reading, sharing reads and writes but not deletion, so that
 * nothing can be moved over the file while it is held. Says "held" on its
 * standard output once it holds the file, and lets go when a line (or the end)
 * arrives on its standard input.
 *
 *   hold_file.exe PATH */
#include <stdio.h>
#include <windows.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: hold_file.exe PATH\n");
        return 2;
    }
    HANDLE file = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "cannot open %s: error %lu\n", argv[1], GetLastError());
        return 1;
    }
    printf("held\n");
    fflush(stdout);
    char line[16];
    fgets(line, sizeof line, stdin);
    CloseHandle(file);
    printf("released\n");
    fflush(stdout);
    return 0;
}
