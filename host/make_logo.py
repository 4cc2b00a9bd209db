#!/usr/bin/env python3
"""Draws the idle screen's logo, 260 x 180 pixels of a 256-colour palette, and writes it as C++
data: Logo_Palette (RGB) and Logo_Indices (row by row). Run by the build; usage: make_logo.py OUT.cpp

The background is dark blue (0, 0, 115): the idle screen leaves that colour out, so only the
drawing turns. Every other colour is kept clear of the pure dark blues, which the idle screen
would read as background too."""
import math
import sys

WIDTH, HEIGHT = 260, 180
BACKGROUND = (0, 0, 115)

# Five-by-seven capitals, drawn by hand for this logo.
LETTERS = {
    "V": ["X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."],
    "E": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"],
    "S": [".XXXX", "X....", "X....", ".XXX.", "....X", "....X", "XXXX."],
    "K": ["X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"],
    "D": ["XXXX.", "X...X", "X...X", "X...X", "X...X", "X...X", "XXXX."],
    "U": ["X...X", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "O": [".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
}

palette = [BACKGROUND]


def colour(rgb):
    r, g, b = (max(0, min(255, int(c))) for c in rgb)
    if r < 64 and g < 64:  # keep clear of the background's blues
        r = 64
    rgb = (r, g, b)
    if rgb not in palette:
        if len(palette) == 256:
            return min(range(256), key=lambda i: sum((palette[i][k] - rgb[k]) ** 2 for k in range(3)))
        palette.append(rgb)
    return palette.index(rgb)


pixels = [[0] * WIDTH for _ in range(HEIGHT)]


def disc(cx, cy, radius, inner, outer):
    for y in range(HEIGHT):
        for x in range(WIDTH):
            d = math.hypot(x - cx, y - cy)
            if d <= radius:
                t = round(d / radius * 40) / 40  # 41 shades, so the palette keeps room
                pixels[y][x] = colour([inner[k] + (outer[k] - inner[k]) * t for k in range(3)])


def text(word, left, top, scale, top_colour, bottom_colour, shadow):
    for i, ch in enumerate(word):
        rows = LETTERS[ch]
        for r, row in enumerate(rows):
            for c, cell in enumerate(row):
                if cell != "X":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        x = left + i * 6 * scale + c * scale + dx
                        y = top + r * scale + dy
                        t = round((r * scale + dy) / (7 * scale) * 8) / 8
                        if 0 <= x + 2 < WIDTH and 0 <= y + 2 < HEIGHT and pixels[y + 2][x + 2] == 0:
                            pixels[y + 2][x + 2] = colour(shadow)
                        pixels[y][x] = colour([top_colour[k] + (bottom_colour[k] - top_colour[k]) * t for k in range(3)])


# Two overlapping discs: the two halves of a pair.
disc(92, 88, 62, (255, 196, 64), (200, 60, 20))
disc(168, 88, 62, (120, 230, 220), (20, 120, 160))
for y in range(HEIGHT):
    for x in range(WIDTH):
        if math.hypot(x - 92, y - 88) <= 62 and math.hypot(x - 168, y - 88) <= 62:
            pixels[y][x] = colour((250, 250, 210))
text("VESK", 130 - 2 * 6 * 5 + 2, 26, 5, (255, 255, 255), (210, 210, 230), (64, 20, 60))
text("DUO", 130 - 3 * 6 * 4 // 2 + 2, 108, 4, (150, 40, 170), (90, 10, 120), (250, 250, 250))
# A thin frame.
for x in range(4, WIDTH - 4):
    pixels[4][x] = pixels[HEIGHT - 5][x] = colour((180, 180, 255))
for y in range(4, HEIGHT - 4):
    pixels[y][4] = pixels[y][WIDTH - 5] = colour((180, 180, 255))

while len(palette) < 256:
    palette.append((0, 0, 0))

with open(sys.argv[1], "w") as out:
    out.write("// Made by host/make_logo.py at build time.\n#include <cstdint>\n\n")
    out.write("extern const uint8_t Logo_Palette[256][3] = {\n")
    for rgb in palette:
        out.write("    {%d, %d, %d},\n" % rgb)
    out.write("};\n\nextern const uint8_t Logo_Indices[%d] = {\n" % (WIDTH * HEIGHT))
    for row in pixels:
        out.write("    " + ", ".join(str(v) for v in row) + ",\n")
    out.write("};\n")
