#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the binary assets of Tarnwick from nothing but this script (and Debian's ffmpeg
for the clip): the program's icon, 64 x 64 in 256 colours (a lantern in a window at
night), and the same drawing at the other sizes of the desktop's icon theme (icons/NxN.png,
16 to 256); the splash picture, 320 x 240 in 256 colours (the watchhouse by the bridge);
and the intro clip, Data/Intro.avi, three seconds of Motion JPEG. Run from the project root:
    python3 assets/make_assets.py          # everything
    python3 assets/make_assets.py icons    # the icons alone
"""
import math
import os
import struct
import subprocess
import sys
import zlib


def write_png(path, width, height, colour_type, rows, palette=None):
    """An 8-bit PNG: colour type 3 with a palette (rows of indexes) or 2 (rows of RGB)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)))
        if palette:
            out.write(chunk(b"PLTE", b"".join(struct.pack("BBB", *c) for c in palette)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def png(path, width, height, palette, pixels):
    rows = [pixels[y * width:(y + 1) * width] for y in range(height)]
    write_png(path, width, height, 3, rows, palette)


ICON_SIZE = 64


def icon_palette():
    # 256 colours: a ramp from night blue to lantern gold, then greys for the frame.
    palette = []
    for i in range(192):
        t = i / 191
        palette.append((int(12 + t * 243), int(18 + t * 190), int(48 + t * (40 - 48))))
    for i in range(64):
        g = 40 + i * 3
        palette.append((g, g - 10, g - 25 if g > 25 else 0))
    return palette


def icon_colour(x, y):
    """The colour index at (x, y) of the 64 x 64 icon; fractions sample between pixels."""
    dx, dy = x - 32, y - 30
    glow = max(0.0, 1.0 - (dx * dx + dy * dy) ** 0.5 / 26)
    colour = int(glow ** 1.6 * 191)
    frame = x < 6 or x > 57 or y < 6 or y > 57 or abs(x - 32) < 2 or abs(y - 32) < 2
    lantern = abs(dx) < 7 and -9 < dy < 11
    if lantern:
        colour = 191 if abs(dx) < 5 and -7 < dy < 9 else 192 + 20
    elif frame:
        colour = 192 + 40 + (int(x) + int(y)) % 8
    return colour


def icon():
    pixels = [icon_colour(x, y) for y in range(ICON_SIZE) for x in range(ICON_SIZE)]
    png("assets/icon.png", ICON_SIZE, ICON_SIZE, icon_palette(), pixels)


def sized_icon(size, samples=4):
    """The icon drawn afresh at size x size, each pixel the mean of samples x samples points,
    so that the small sizes keep the frame and the large ones have smooth edges."""
    palette = icon_palette()
    step = ICON_SIZE / size / samples
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            total = [0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    r, g, b = palette[icon_colour((x * samples + sx + 0.5) * step,
                                                  (y * samples + sy + 0.5) * step)]
                    total = [total[0] + r, total[1] + g, total[2] + b]
            row.extend(round(c / samples / samples) for c in total)
        rows.append(row)
    write_png(f"assets/icons/{size}x{size}.png", size, size, 2, rows)


def hicolor_icons():
    """The sizes the desktop's icon theme asks for; 64 x 64 is icon.png itself."""
    os.makedirs("assets/icons", exist_ok=True)
    for size in (16, 24, 32, 48, 128, 256):
        sized_icon(size)


# A 5 x 7 pixel font, just the letters of the name.
FONT = {
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "W": ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
}


def scene(width, height, glow_x, glow_strength, title=True):
    """Colour indexes of the night scene: sky, river, bridge, watchhouse, lantern light."""
    pixels = []
    for y in range(height):
        for x in range(width):
            sky = int(10 + 60 * y / height)
            colour = sky
            if y > height * 0.72:  # the river
                colour = 20 + int(8 * math.sin(x / 7.0 + y))
            if height * 0.62 < y < height * 0.66 and x > width * 0.35:  # the bridge
                colour = 200
            if width * 0.08 < x < width * 0.3 and height * 0.4 < y < height * 0.72:  # the house
                colour = 210
            if width * 0.05 < x < width * 0.33 and height * 0.32 < y <= height * 0.4:
                if abs(x - width * 0.19) < (y - height * 0.32) * 1.9:  # its roof
                    colour = 205
            dx, dy = x - glow_x, y - height * 0.55
            glow = max(0.0, 1.0 - math.hypot(dx, dy) / (40 * glow_strength))
            if glow > 0.45:  # the lantern's light, over whatever it falls on
                colour = int(glow ** 1.5 * 191)
            pixels.append(min(colour, 255))
    if title:
        text, scale = "TARNWICK", 3
        left = (width - len(text) * 6 * scale) // 2
        top = int(height * 0.12)
        for i, letter in enumerate(text):
            for row, bits in enumerate(FONT[letter]):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        for sy in range(scale):
                            for sx in range(scale):
                                x = left + (i * 6 + col) * scale + sx
                                y = top + row * scale + sy
                                pixels[y * width + x] = 191
    return pixels


def palette():
    colours = []
    for i in range(192):  # night blue to lantern gold
        t = i / 191
        colours.append((int(12 + t * 243), int(18 + t * 190), int(48 + t * (40 - 48))))
    for i in range(64):  # greys for the house, its roof and the bridge
        g = 40 + i * 2
        colours.append((g, g - 10 if g > 10 else 0, g - 25 if g > 25 else 0))
    return colours


def splash():
    width, height = 320, 240
    png("assets/splash.png", width, height, palette(), scene(width, height, 62, 1.0))


def clip():
    width, height, frames = 320, 240, 45
    colours = palette()
    ffmpeg = subprocess.Popen(
        ["ffmpeg", "-y", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "rgb24",
         "-s", f"{width}x{height}", "-r", "15", "-i", "-", "-c:v", "mjpeg", "-q:v", "6",
         "-an", "assets/Data/Intro.avi"],
        stdin=subprocess.PIPE)
    for f in range(frames):
        # The lantern is carried from the house along the bridge.
        glow_x = 62 + (250 - 62) * f / (frames - 1)
        strength = 0.8 + 0.2 * math.sin(f / 3.0)
        indexes = scene(width, height, glow_x, strength)
        ffmpeg.stdin.write(bytes(c for i in indexes for c in colours[i]))
    ffmpeg.stdin.close()
    ffmpeg.wait()


if __name__ == "__main__":
    if sys.argv[1:] == ["icons"]:  # the icons alone, leaving the clip as it is
        icon()
        hicolor_icons()
    else:
        icon()
        hicolor_icons()
        splash()
        clip()
