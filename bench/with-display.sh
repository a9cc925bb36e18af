#!/bin/sh
# Runs the command on the X display in DISPLAY, or under a virtual one
# (xvfb-run) when none is set.
if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
