"""What the e2e tests read off the game's screen: menu highlights, text
regions, the board, and slides that make a group."""

import time

import PIL.Image

from brimvex_e2e import fail, wait_for

BOARD_X, BOARD_Y, PITCH = 60, 30, 25
ITEM_Y0, ITEM_STEP, ITEM_H = 100, 14, 12
GROUP_POINTS = {3: 15, 4: 40, 5: 90, 6: 170, 7: 285, 8: 440}

# Inner part of a 24x24 tile picture used to tell the kinds apart.
SAMPLE = [(x, y) for y in range(7, 18, 2) for x in range(7, 18, 2)]


def is_yellow(rgb):
    r, g, b = rgb
    return r > 200 and g > 170 and b < 130


def is_bright(rgb):
    return sum(rgb) > 500


def text_mask(window, shot, lx, ly, lw, lh, test=is_bright):
    """Which logical pixels of a rectangle show bright glyph pixels: stable
    over a scrolling backdrop, which is never that bright."""
    return tuple(test(window.logical_rgb(shot, x, y))
                 for y in range(ly, ly + lh) for x in range(lx, lx + lw))


PAUSE_YS = (120, 134)


def highlighted_item(window, shot, ys=None):
    """Index of the menu entry drawn in the highlight colour, or None; the
    title menu's entries by default, or the entries whose top rows are given."""
    best, best_n = None, 0
    for i, y0 in enumerate(ys or [ITEM_Y0 + ITEM_STEP * i for i in range(5)]):
        n = sum(is_yellow(window.logical_rgb(shot, x, y))
                for y in range(y0, y0 + ITEM_H) for x in range(110, 211))
        if n > best_n:
            best, best_n = i, n
    return best if best_n > 20 else None


def hi_line(window, shot):
    return text_mask(window, shot, 80, 224, 160, 12)


def score_region(window, shot):
    return window.region(shot, 60, 5, 70, 20)


class TileKinds:
    """The seven tile pictures, read from data/tiles.png."""

    def __init__(self, tiles_png):
        with PIL.Image.open(tiles_png) as picture:
            pixels = picture.convert("RGBA").load()
        self.refs = []
        for k in range(7):
            ref = []
            for (x, y) in SAMPLE:
                r, g, b, a = pixels[24 * k + x, y]
                if a == 255:
                    ref.append(((x, y), (r, g, b)))
            self.refs.append(ref)

    def classify(self, window, shot, c, r):
        """(kind, mean squared colour distance) of the tile drawn in cell (c, r)."""
        ox, oy = BOARD_X + PITCH * c, BOARD_Y + PITCH * r
        best, best_d = None, None
        for kind, ref in enumerate(self.refs):
            d = 0
            for (x, y), rgb in ref:
                got = window.logical_rgb(shot, ox + x, oy + y)
                d += sum((a - b) ** 2 for a, b in zip(got, rgb))
            d /= max(1, len(ref))
            if best_d is None or d < best_d:
                best, best_d = kind, d
        return best, best_d

    def read(self, window, shot, tolerance=300):
        """The board as 8 rows of kinds, or None if any cell shows no clean tile
        (still falling, covered by a floating text, the pause menu...)."""
        board = []
        for r in range(8):
            row = []
            for c in range(8):
                kind, d = self.classify(window, shot, c, r)
                if d > tolerance:
                    return None
                row.append(kind)
            board.append(row)
        return board

    def wait_rest(self, window, what, timeout=10):
        """Waits until the board reads cleanly and holds still for a moment."""
        last = [None, 0]

        def settled():
            if window.game is not None:
                window.game.check_alive(what)
            board = self.read(window, window.shot())
            if board is not None and board == last[0]:
                last[1] += 1
            else:
                last[0], last[1] = board, 0
            return board if board is not None and last[1] >= 3 else None
        return wait_for(what, settled, timeout, interval=0.1)


def find_slide(board):
    """A slide that makes a group: (column, row, dx, dy, group size), taking
    the first cell the grabbed tile reaches where two or more like tiles
    stand beside it across the line; shortest slides first."""
    found = []
    for r0 in range(8):
        for c0 in range(8):
            kind = board[r0][c0]
            for dx, dy in ((0, 1), (0, -1), (1, 0), (-1, 0)):
                for k in range(1, 8):
                    c1, r1 = c0 + dx * k, r0 + dy * k
                    if not (0 <= c1 < 8 and 0 <= r1 < 8):
                        break
                    n = 1
                    if dy:  # vertical slide: look along row r1 beside column c0
                        for step in (-1, 1):
                            c = c0 + step
                            while 0 <= c < 8 and board[r1][c] == kind:
                                n, c = n + 1, c + step
                    else:
                        for step in (-1, 1):
                            r = r0 + step
                            while 0 <= r < 8 and board[r][c1] == kind:
                                n, r = n + 1, r + step
                    if n >= 3:
                        found.append((k, c0, r0, dx, dy, n))
                        break
    if not found:
        return None
    found.sort()
    _, c0, r0, dx, dy, n = found[0]
    return c0, r0, dx, dy, n


def board_text(board):
    return "\n".join(" ".join(str(k) for k in row) for row in board)


def cell_centre(c, r):
    return BOARD_X + PITCH * c + 12, BOARD_Y + PITCH * r + 12


def perform_slide(x, window, slide, pull=30, timeout=6):
    """Presses on the tile, pulls the pointer away along the line and holds it
    there until the score on screen changes; then lets go."""
    c0, r0, dx, dy, n = slide
    lx, ly = cell_centre(c0, r0)
    before = score_region(window, window.shot())
    x.move(*window.screen(lx, ly))
    time.sleep(0.04)  # as a hand does: on the tile first, then the press
    x.button_down()
    # The press is taken once the game shows the selection frame on that cell.
    frame = [window.region(window.shot(), lx - 14, ly - 14, 28, 2)]
    try:
        wait_for("the selection frame on the grabbed tile",
                 lambda: window.region(window.shot(), lx - 14, ly - 14, 28, 2) != frame[0],
                 timeout=3, interval=0.02)
        x.move(*window.screen(lx + dx * pull, ly + dy * pull))
        wait_for(f"the score to change after sliding ({c0},{r0}) by ({dx},{dy})",
                 lambda: score_region(window, window.shot()) != before, timeout, 0.02)
    finally:
        x.button_up()
