#!/usr/bin/env python3
"""The whole game as a player meets it, on the real binary: the title menu by
keys and mouse, a game with a real slide that scores, the pause menu, the best
score on the title and on disk across two runs, practice with its scramble
button, and the display-mode toggle.

usage: play_test.py BRIMVEX REPO [SCREENSHOT_DIR]"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from brimvex_e2e import (AudioCapture, Brimvex, EffectMatcher, XServer, fail, fresh_workdir,
                         main_guard, on_failure, read_save, step, wait_for)
from brimvex_play import (fmt, heard, pause, quit_to_title, scoring_slide,
                          select_sound_on_keys, stable_hi_line, wait_highlight, wait_title)
from brimvex_screen import GROUP_POINTS, TileKinds, board_text

BINARY, REPO = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
SHOTS = sys.argv[3] if len(sys.argv) > 3 else None
ITEM_CENTRES = {0: (160, 106), 1: (160, 120), 2: (160, 134), 3: (160, 148), 4: (160, 162)}


def first_run(x, workdir, capture, matcher, kinds):
    game = Brimvex(x, BINARY, workdir, extra_env=capture.env())
    try:
        with step('the 960x720 window titled "Brimvex!" shows the title'):
            window = game.game_window()
            if SHOTS:
                on_failure.append(lambda name: window.shot().save_png(
                    os.path.join(SHOTS, "failure.png")))
            if (window.width, window.height) != (960, 720):
                fail(f"window is {window.width}x{window.height}, not 960x720")
            wait_title(window, "the title menu")
            wait_highlight(window, 0, '"Start Game" highlighted')
            hi_before = stable_hi_line(window)
            if SHOTS:
                window.shot().save_png(os.path.join(SHOTS, "title.png"))

        with step("the menu by keys: Down and Up move the highlight, with the select sound"):
            select_sound_on_keys(x, window, capture, matcher)

        with step('"Start Game" by Return: the board drops in'):
            x.key("Return")
            quiet_start = capture.mark() + int(0.2 * AudioCapture.RATE)
            dealt = kinds.wait_rest(window, "the board to land")
            scores = heard(capture, matcher, quiet_start, capture.mark(), "the board drop")
            if scores["score"] > 0.8:
                fail(f"the score sound matched before anything scored: {fmt(scores)}")

        with step("a slide by holding and pulling the mouse makes a group and scores"):
            n, _ = scoring_slide(x, window, kinds, capture, matcher)
            expected = GROUP_POINTS[n]
            if SHOTS:
                window.shot().save_png(os.path.join(SHOTS, "play.png"))

        with step("Escape opens the pause menu; Resume returns to the same board"):
            board = kinds.wait_rest(window, "the board before pausing")
            pause(x, window)
            if kinds.read(window, window.shot()) is not None:
                fail("the board is still drawn under the pause menu")
            x.key("Return")
            after = kinds.wait_rest(window, "the board after Resume")
            if after != board:
                fail("Resume came back to another board:\n" + board_text(board) + "\n--\n" +
                     board_text(after))

        with step('"Quit" returns to the title, whose HI line shows the new best score'):
            quit_to_title(x, window)
            hi_after = stable_hi_line(window)
            if hi_after == hi_before:
                fail("the HI line did not change after a scoring game")
            saved = read_save(os.path.join(workdir, "savegame.dat"))
            if saved is None or saved[:2] != (expected, 1):
                fail(f"savegame.dat after Quit holds {saved}, expected score {expected} "
                     "at level 1")

        with step("the close request writes a valid 16-byte savegame.dat"):
            x.request_close(window.id)
            status = game.wait_exit("the close request")
            if status != 0:
                fail(f"exit status {status} after the close request")
            path = os.path.join(workdir, "savegame.dat")
            size = os.path.getsize(path)
            saved = read_save(path)
            if size != 16 or saved is None:
                fail(f"savegame.dat is {size} bytes, not a valid record")
            score, level, check = saved
            if (score, level) != (expected, 1):
                fail(f"savegame.dat holds {score} at level {level}, expected {expected} at 1")
            print(f"   saved: score {score}, level {level}, check {check:#010x}")
        return hi_after, dealt
    finally:
        game.kill()


def second_run(x, workdir, capture, matcher, kinds, hi_expected, first_deal):
    game = Brimvex(x, BINARY, workdir, extra_env=capture.env())
    try:
        with step("a second run starts with that best score"):
            window = game.game_window()
            wait_title(window, "the title of the second run")
            if stable_hi_line(window) != hi_expected:
                fail("the HI line of the second run differs from the one of the first")

        with step('"Practice" by mouse: hovering highlights it, a click starts it, '
                  "with a board of its own"):
            x.move(*window.screen(*ITEM_CENTRES[1]))
            wait_highlight(window, 1, 'the pointer to highlight "Practice"')
            x.click(*window.screen(*ITEM_CENTRES[1]))
            board = kinds.wait_rest(window, "the practice board")
            # Both are the first board their run dealt: a deal that is not
            # seeded afresh each run gives every game the same board.
            if board == first_deal:
                fail("the second run dealt the same first board as the first:\n" +
                     board_text(board))

        with step("the scramble button deals a new board, with the scramble sound"):
            start = capture.mark()
            x.move(*window.screen(295, 212))
            x.button_down()
            try:
                changed = wait_for("the board to change under the scramble button", lambda: (
                    lambda b: b if b is not None and b != board else None)(
                        kinds.read(window, window.shot())), timeout=5, interval=0.03)
            finally:
                x.button_up()
            scores = heard(capture, matcher, start - 2000,
                           capture.mark() + int(0.3 * AudioCapture.RATE), "the scramble")
            if scores["scramble"] < 0.9:
                fail(f"no scramble sound: {fmt(scores)}")
            del changed

        with step("a practice group scores, but the best score stays as it was"):
            scoring_slide(x, window, kinds, label="practice")
            # The pause leaves the pointer off the entries of the title too,
            # which the next step steers by keys alone.
            quit_to_title(x, window)
            if stable_hi_line(window) != hi_expected:
                fail("practice changed the HI line")

        with step("the display-mode entry toggled twice returns to a 960x720 window"):
            x.move(*window.screen(300, 5))  # off the entries, so only the keys steer
            x.key("Down")
            x.key("Down")
            wait_highlight(window, 2, 'the display-mode entry highlighted')
            old = window.id
            x.key("Return")
            full = wait_for("the full-screen window", lambda: [
                w for w, g in x.search() if w != old and (g[2], g[3]) == (1280, 1024)], 10)[0]
            x.focus(full)
            time.sleep(0.3)
            x.key("Return")
            window = game.game_window(size=(960, 720))
            wait_title(window, "the title back in a window")
            wait_highlight(window, 2, "the display-mode entry still highlighted")

        with step("closing the second run keeps the best score"):
            x.request_close(window.id)
            if game.wait_exit("the close request") != 0:
                fail("non-zero exit status")
            saved = read_save(os.path.join(workdir, "savegame.dat"))
            if saved is None:
                fail("savegame.dat is not valid after the second run")
            print(f"   saved: score {saved[0]}, level {saved[1]}")
            return saved
    finally:
        game.kill()


def main():
    x = XServer()
    try:
        workdir = fresh_workdir(REPO)
        capture = AudioCapture(workdir)
        matcher = EffectMatcher(os.path.join(REPO, "data"),
                                ["select", "score", "limit", "scramble", "levelup"])
        kinds = TileKinds(os.path.join(REPO, "data", "tiles.png"))
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
        hi, first_deal = first_run(x, workdir, capture, matcher, kinds)
        saved = read_save(os.path.join(workdir, "savegame.dat"))
        os.remove(capture.wav)
        if second_run(x, workdir, capture, matcher, kinds, hi, first_deal)[:2] != saved[:2]:
            fail("the second run changed the best score")
    finally:
        x.close()


if __name__ == "__main__":
    main_guard(main)
