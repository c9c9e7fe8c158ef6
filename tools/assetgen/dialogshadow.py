#!/usr/bin/env python3
"""Writes the drop shadow of the message dialogs' frame into their SVG sources in assets/images/: the
right side piece, every header and every bottom. A framed dialog draws its frame 13 pixels inside its
rectangle on the left and the right; the shadow fills the clear strip on the right (and the clear rows
under the bottom's panel) with Night, fading outward, so that whatever the dialog stands over (the classic
pipe beside a centred dialog) shows as lying under it, not as running over its edge. Light comes from
the upper left: no shadow on the left or above. Run `python3 tools/assetgen/dialogshadow.py` after
changing a frame piece; it replaces the shadow it wrote before and leaves the rest of each file alone.

The pieces meet as FramedDialog draws them: the side pieces fill the band from 40 rows below the top to
20 rows above the bottom, the header and the bottom are drawn over it whole. So the header shadows its
rows above 40, the side piece the band, the bottom its rows from 20 above its end: no row is shaded
twice."""

import glob
import math
import os
import re

from svgart import NIGHT, OUT

EDGE = 307          # the frame's right edge in a header or a bottom (its outline ends here)
SIDE_EDGE = 17      # the same edge in the right side piece (drawn 30 pixels inside the dialog's edge)
MARGIN = 13         # clear columns right of the edge, up to the dialog's edge
TOP = 9             # the header's first row of frame
BAND_TOP = 40       # the side band starts this many rows below the header's top
BAND_BOTTOM = 20    # and ends this many rows above the bottom's end
STRENGTH = 0.5      # the shadow's darkness where it is deepest
# The shadow is the frame's shape moved right and down, softened: the distance it is moved and how
# far its edge spreads, across (x) and down (y). Its faint end still reaches the dialog's edge.
SHIFT_X, SPREAD_X = 6.0, 4.0
SHIFT_Y, SPREAD_Y = 1.0, 1.2
SHIFT_TOP, SPREAD_TOP = 5.0, 2.5

MARK_START = "  <!-- drop shadow: written by tools/assetgen/dialogshadow.py -->\n"
MARK_END = "  <!-- end of drop shadow -->\n"


def fade(distance, shift, spread):
    """How much of the shadow reaches a pixel `distance` past the frame's edge (its middle)."""
    return 0.5 * math.erfc((distance + 0.5 - shift) / (spread * math.sqrt(2)))


def rise(distance, shift, spread):
    """The shadow's start at its upper or left end, `distance` past where the frame starts."""
    return 1.0 - fade(distance, shift, spread)


def rects(alpha, x0, y0, width, height):
    """SVG rectangles for the opacities alpha(x, y) over the area, runs of one value merged."""
    out = ""
    for y in range(y0, y0 + height):
        x = x0
        while x < x0 + width:
            level = round(alpha(x, y) * 255)
            end = x + 1
            while end < x0 + width and round(alpha(end, y) * 255) == level:
                end += 1
            if level > 0:
                out += ('    <rect x="%d" y="%d" width="%d" height="1" fill-opacity="%.3f"/>\n'
                        % (x, y, end - x, level / 255))
            x = end
    # Rows that repeat the row above them become one taller rectangle.
    rows = {}
    for line in out.splitlines(keepends=True):
        m = re.match(r'    <rect x="(\d+)" y="(\d+)" width="(\d+)" height="1" fill-opacity="([0-9.]+)"/>', line)
        rows.setdefault(int(m.group(2)), []).append((int(m.group(1)), int(m.group(3)), m.group(4)))
    merged, previous, start = "", None, None
    for y in sorted(rows) + [None]:
        runs = rows.get(y) if y is not None else None
        if previous is not None and (runs != previous or y != last + 1):
            for x, w, o in previous:
                merged += ('    <rect x="%d" y="%d" width="%d" height="%d" fill-opacity="%s"/>\n'
                           % (x, start, w, last - start + 1, o))
            previous = None
        if runs is not None and previous is None:
            previous, start = runs, y
        last = y
    return merged


def header_shadow(width, height, text):
    """A header: the strip right of the frame, from its top down to the side band."""
    def alpha(x, y):
        return STRENGTH * fade(x - EDGE, SHIFT_X, SPREAD_X) * rise(y - TOP, SHIFT_TOP, SPREAD_TOP)
    return rects(alpha, EDGE, TOP, width - EDGE, BAND_TOP - TOP)


def side_shadow(width, height, text):
    """The right side piece: the strip right of the frame, the same all the way down."""
    def alpha(x, y):
        return STRENGTH * fade(x - SIDE_EDGE, SHIFT_X, SPREAD_X)
    return rects(alpha, SIDE_EDGE, 0, MARGIN, height)


def frame_end(text):
    """Where a bottom's frame ends: below its panel's lower edge and that edge's outline."""
    m = re.search(r'<rect x="14" y="(-?\d+)" width="292" height="(\d+)"[^>]*stroke-width="2"', text)
    return int(m.group(1)) + int(m.group(2)) + 1


def bottom_shadow(width, height, text):
    """A bottom: the strip right of the frame from the side band's end down, and the rows under it."""
    end = frame_end(text)  # the frame's last row ends here

    def alpha(x, y):
        across = fade(x - EDGE, SHIFT_X, SPREAD_X) if x >= EDGE else rise(x - 13, SHIFT_X, SPREAD_X)
        down = fade(y - end, SHIFT_Y, SPREAD_Y) if y >= end else 1.0
        return STRENGTH * across * down
    return (rects(alpha, EDGE, height - BAND_BOTTOM, width - EDGE, end - (height - BAND_BOTTOM))
            + rects(alpha, 13, end, width - 13, height - end))


def write_shadow(path, shadow):
    with open(path, encoding="ascii") as f:
        text = f.read()
    text = re.sub(re.escape(MARK_START) + r".*?" + re.escape(MARK_END), "", text, flags=re.S)
    m = re.match(r'<svg [^>]*width="(\d+)" height="(\d+)"[^>]*>\n', text)
    width, height = int(m.group(1)), int(m.group(2))
    # After the leading comment (if any), before the first shape: the frame is drawn over its shadow.
    head = m.end()
    comment = re.match(r"  <!--.*?-->\n", text[head:], flags=re.S)
    if comment:
        head += comment.end()
    block = MARK_START + '  <g fill="%s">\n' % NIGHT + shadow(width, height, text) + "  </g>\n" + MARK_END
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write(text[:head] + block + text[head:])


if __name__ == "__main__":
    write_shadow(os.path.join(OUT, "dialog_side_right.svg"), side_shadow)
    for path in sorted(glob.glob(os.path.join(OUT, "dialog_header_*.svg"))):
        write_shadow(path, header_shadow)
    for path in sorted(glob.glob(os.path.join(OUT, "dialog_bottom_*.svg"))):
        write_shadow(path, bottom_shadow)
