/* Prints what a player sees of the top-level window with the given caption:
 * one line for each visible control inside it, tab-separated: "bitmap" for a
 * picture control, "icon" for an icon or "text", its place on the screen (left,top,width,height)
 * and its text in UTF-8, line breaks written as \n. Exits 1 when no such
 * window is shown.
 *   window_texts.exe CAPTION */
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

static void put_utf8(const wchar_t* text) {
    char out[8192];
    int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, NULL, NULL);
    if (length > 0)
        fputs(out, stdout);
}

static BOOL CALLBACK print_control(HWND control, LPARAM unused) {
    (void)unused;
    if (!IsWindowVisible(control))
        return TRUE;
    wchar_t kind[64], text[4096], shown[8192];
    GetClassNameW(control, kind, 64);
    LONG style = GetWindowLongW(control, GWL_STYLE);
    int is_static = _wcsicmp(kind, L"Static") == 0;
    const char* shown_as = !is_static                           ? "text"
                           : (style & SS_TYPEMASK) == SS_BITMAP ? "bitmap"
                           : (style & SS_TYPEMASK) == SS_ICON   ? "icon"
                                                                : "text";
    RECT place;
    GetWindowRect(control, &place);
    text[0] = 0;
    if (strcmp(shown_as, "text") == 0)
        GetWindowTextW(control, text, 4096);
    size_t n = 0;
    for (const wchar_t* c = text; *c && n + 2 < 8192; ++c) {
        if (*c == L'\r')
            continue;
        if (*c == L'\n') {
            shown[n++] = L'\\';
            shown[n++] = L'n';
        } else {
            shown[n++] = *c;
        }
    }
    shown[n] = 0;
    printf("%s\t%ld,%ld,%ld,%ld\t", shown_as, place.left, place.top, place.right - place.left,
           place.bottom - place.top);
    put_utf8(shown);
    fputs("\n", stdout);
    return TRUE;
}

/* The visible top-level window whose caption, less the spaces at its end,
 * is the one asked for. */
static HWND found;
static const wchar_t* wanted;

static BOOL CALLBACK match_caption(HWND window, LPARAM unused) {
    (void)unused;
    wchar_t caption[512];
    int length = GetWindowTextW(window, caption, 512);
    while (length > 0 && caption[length - 1] == L' ')
        caption[--length] = 0;
    if (IsWindowVisible(window) && wcscmp(caption, wanted) == 0) {
        found = window;
        return FALSE;
    }
    return TRUE;
}

int main(int argc, char** argv) {
    wchar_t caption[512];
    if (argc != 2 || !MultiByteToWideChar(CP_ACP, 0, argv[1], -1, caption, 512)) {
        fputs("usage: window_texts.exe CAPTION\n", stderr);
        return 2;
    }
    wanted = caption;
    EnumWindows(match_caption, 0);
    if (!found)
        return 1;
    EnumChildWindows(found, print_control, 0);
    fflush(stdout);
    return 0;
}
