#!/usr/bin/env bash
# Sourced: when no X display is set, starts a virtual one for this shell and
# stops it when the shell exits.
if [ -z "${DISPLAY:-}" ]; then
    for n in $(seq 90 140); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
    done
    # Many test processes come and go on this one server; without -noreset it
    # resets each time the last of them leaves, under any that is connecting.
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset > /dev/null 2>&1 &
    BRIMVEX_XVFB_PID=$!
    trap 'kill "$BRIMVEX_XVFB_PID" 2> /dev/null || true' EXIT
    for _ in $(seq 1 100); do
        [ -e "/tmp/.X11-unix/X$n" ] && break
        sleep 0.1
    done
    export DISPLAY=":$n"
    echo "Started Xvfb on $DISPLAY"
fi
