"""Steps of play shared by the e2e tests: waiting for the title and the pause
menu, a scoring slide read off the screen, quitting to the title."""

from brimvex_e2e import AudioCapture, fail, wait_for
from brimvex_screen import (PAUSE_YS, board_text, find_slide, hi_line, highlighted_item,
                            perform_slide)


def wait_highlight(window, index, what):
    wait_for(what, lambda: highlighted_item(window, window.shot()) == index, timeout=5)


def wait_title(window, what):
    """The title is up once an entry is highlighted and the HI line is drawn."""
    def up():
        shot = window.shot()
        return highlighted_item(window, shot) is not None and any(hi_line(window, shot))
    wait_for(what, up, timeout=10)


def wait_pause(window):
    """The pause menu replaces the board: "Resume" highlighted in the entries' place."""
    wait_for("the pause menu", lambda: highlighted_item(window, window.shot(), PAUSE_YS) == 0, 5)


def pause(x, window):
    """Escape, and the pause menu with "Resume" highlighted. A slide leaves the
    pointer where it ended, which may be where "Quit" will stand: the menu would
    highlight that at its first update, so the pointer moves off the entries."""
    x.move(*window.screen(300, 5))
    x.key("Escape")
    wait_pause(window)


def stable_hi_line(window):
    first = wait_for("a steady HI line", lambda: (lambda a, b: a if a == b else None)(
        hi_line(window, window.shot()), hi_line(window, window.shot())), timeout=5)
    return first


def heard(capture, matcher, start, end, what):
    wait_for(f"the sound capture to reach the end of {what}", lambda: capture.mark() >= end, 10)
    samples = capture.samples()[max(0, start):end]
    return matcher.scores(samples)


def scoring_slide(x, window, kinds, capture=None, matcher=None, label="game"):
    """Reads the board, finds a slide that makes a group and performs it with
    the mouse; returns the group size and the board before the slide."""
    board = kinds.wait_rest(window, f"the {label} board at rest")
    slide = find_slide(board)
    if slide is None:
        fail("no slide on this board makes a group:\n" + board_text(board))
    c0, r0, dx, dy, n = slide
    print(f"   slide: tile ({c0},{r0}) by ({dx},{dy}) for a group of {n}", flush=True)
    start = capture.mark() if capture else 0
    perform_slide(x, window, slide)
    if capture:
        end = capture.mark() + int(0.45 * AudioCapture.RATE)
        scores = heard(capture, matcher, start - 2000, end, "the slide")
        print(f"   sound after the slide: {fmt(scores)}", flush=True)
        if scores["score"] < 0.9 or scores["score"] < max(scores.values()) - 1e-6:
            fail(f"the score sound was not heard after the group cleared: {fmt(scores)}")
    kinds.wait_rest(window, "the board at rest after the group cleared")
    return n, board


def select_sound_on_keys(x, window, capture, matcher):
    """Down then Up on the title: the highlight moves there and back, and the
    select sound is heard."""
    start = capture.mark()
    x.key("Down")
    wait_highlight(window, 1, 'Down to highlight "Practice"')
    x.key("Up")
    wait_highlight(window, 0, 'Up to highlight "Start Game" again')
    scores = heard(capture, matcher, start - 2000,
                   capture.mark() + int(0.1 * capture.RATE), "the key presses")
    print(f"   sound: {fmt(scores)}", flush=True)
    if scores["select"] < 0.9:
        fail(f"no select sound on moving the highlight: {fmt(scores)}")


def fmt(scores):
    return ", ".join(f"{k} {v:.2f}" for k, v in sorted(scores.items()))


def choose_quit(x, window):
    """Escape, then "Quit" in the pause menu."""
    pause(x, window)
    x.key("Down")
    wait_for('"Quit" highlighted',
             lambda: highlighted_item(window, window.shot(), PAUSE_YS) == 1, 5)
    x.key("Return")


def quit_to_title(x, window):
    """Escape, then "Quit" in the pause menu; waits for the title."""
    choose_quit(x, window)
    wait_title(window, "the title after Quit")
