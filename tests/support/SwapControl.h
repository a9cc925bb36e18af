#pragma once

#include <X11/Xlib.h>

// Decides for the whole test process whether the display can sync to its
// refresh, whatever the machine's display can do: the process's own
// definitions of the GLX calls below stand in for the GL library's and change
// only what it says of swap control. Built with BRIMVEX_DISPLAY_SYNCS=1 the
// display offers GLX_EXT_swap_control and notes every interval asked for;
// otherwise it offers no swap control at all, as a virtual display does.
namespace swapControl {

// The interval last asked for on the drawable (a window's handle), or -1
// where none was asked.
int intervalAskedFor(unsigned long drawable);

}  // namespace swapControl
