/* Tells the running game that the session ends, as Windows does at logoff:
 * WM_QUERYENDSESSION, then WM_ENDSESSION with TRUE, sent to the game's hidden
 * session window. Unlike a real logoff, nothing ends the game afterwards, so
 * what it does once the handler has returned shows.
 *
 *   end_session.exe */
#include <stdio.h>
#include <windows.h>

int main(void) {
    HWND window = FindWindowA("BrimvexSession", NULL);
    if (window == NULL) {
        fprintf(stderr, "no BrimvexSession window\n");
        return 1;
    }
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000,
                        &answer);
    SendMessageTimeoutA(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000,
                        &answer);
    printf("sent\n");
    return 0;
}
