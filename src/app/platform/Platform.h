#pragma once

#include <SFML/Window/WindowHandle.hpp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/WindowPlacement.h"

class Game;

// The one place where Linux and Windows differ: the message box, the display
// check and the desktop's monitors, what ends a run from outside, and the few
// file operations the save needs. Each system's side is chosen at build time (posix/, win32/).

// Shows the text in a modal box with the caption and one OK button, and waits
// until it is dismissed. With no display to show it on, the text goes to the
// standard error stream instead, so it still reaches the person.
void showMessageBox(const std::string& caption, const std::string& text);

// Whether a display to draw on can be reached now. On X the connection made to
// find out stays open for the rest of the run: an X server whose last client
// leaves resets itself, and the graphics library's own connection, made a
// moment later, would fail during the reset.
bool displayAvailable();

// The desktop's monitors, each with its share of the work area (the screen
// less its panels and taskbars) where the desktop tells it, else the whole
// monitor, and where the pointer is. On X the monitors of the RandR extension
// (the whole screen as one where it has none) and the work area that the
// window manager sets on the root window (_NET_WORKAREA); on Windows each
// monitor's own. No monitors when no display can be reached.
DesktopLayout desktopLayout();

// The window's outer rectangle, frame and all, as far as the desktop tells its
// frame now; empty when it cannot be read.
ScreenRect windowFrame(sf::WindowHandle window);

// The title bar and borders that the desktop draws around the window, as far
// as it tells now (on X the window manager's _NET_FRAME_EXTENTS); none where
// it tells nothing.
FrameExtents frameExtents(sf::WindowHandle window);

// Makes the full-screen window fill that monitor rather than the whole screen
// across every monitor. A window manager that keeps it in full screen fits it
// to the monitor it stands on: there it leaves full screen, moves onto the
// monitor and goes back to full screen. Nothing on Windows, where a full-screen
// window fills the primary monitor alone already.
void fillMonitor(sf::WindowHandle window, const ScreenRect& monitor);

// Has the next window of that size made at that place (its frame's top-left
// corner) rather than where the graphics library would put it, so that it is
// never shown elsewhere first, and for the window managers that keep the place
// a window is first shown at. On Windows, where the window's frame is known
// while it is made, the place is reckoned then, on the desktop as it is then,
// and `position` is not used. Whether it will.
bool placeNextWindow(sf::Vector2i position, sf::Vector2u size);

// Arms what ends the run from outside. A termination request (a logout, the
// terminal closing, Ctrl-C) is only noted, for the loop to end the game as the
// window's close request does; a lost display writes the save of `game` and
// ends the process with status 1. Arming again forgets an earlier request.
void watchForShutdown(Game& game);

// Whether a termination request has arrived since the handlers were armed.
bool shutdownRequested();

// Flushes the file's buffers and asks the system to put its bytes on the disk.
bool flushToDisk(std::FILE* file);

// Moves `from` over `to` in one step, replacing `to` when it exists. Where
// another program holds `to` open so that it cannot be replaced (on Windows: a
// scanner, an indexer, a second game reading it), tries again for a moment;
// false when it still cannot, and both files stay as they were.
bool replaceFile(const char* from, const char* to);

// The file that writing `path` really changes: the end of its chain of
// symbolic links, or `path` itself; empty when the chain never ends (a loop,
// more links than the system follows), which no write may then change.
std::string resolveLinks(const std::string& path);

// The number of this process, for names no other running game makes.
unsigned long processId();

// Makes `path` as a new file for writing, only when nothing of that name is
// there: never through a symbolic link, never over a file of another's. Null
// when it cannot.
std::FILE* createNewFile(const std::string& path);

// Opens `path` for writing over its bytes in place, cut to length 0, but not
// when its last component is a symbolic link. Null when it cannot.
std::FILE* openInPlace(const std::string& path);

// The plain files (neither links nor directories nor anything else) beside
// `path` whose names are its own followed by a dot and more, as paths formed
// the way `path` is.
std::vector<std::string> plainFilesNamedAfter(const std::string& path);

// Holds the lock that every game saving `target` takes first, waiting a few
// seconds at most for another holder; whoever holds it may read and replace the
// file. On Linux it is the directory holding the file, so nothing is added to
// it; on Windows a mutex named after the file's full path, so nothing is
// added there either. Returns the handle to give unlockSave, or -1 when the lock
// could not be had in time.
std::intptr_t lockSave(const std::string& target);
void unlockSave(std::intptr_t handle);
