#!/usr/bin/env python3
"""Makes the binary assets of Tarnwick from nothing but this script: the program's icon,
64 x 64 pixels in 256 colours (a lantern in a window at night). Run from the project root:
    python3 assets/make_assets.py
"""
import struct
import zlib


def png(path, width, height, palette, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(pixels[y * width:(y + 1) * width]) for y in range(height))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)))
        out.write(chunk(b"PLTE", b"".join(struct.pack("BBB", *c) for c in palette)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def icon():
    size = 64
    # 256 colours: a ramp from night blue to lantern gold, then greys for the frame.
    palette = []
    for i in range(192):
        t = i / 191
        palette.append((int(12 + t * 243), int(18 + t * 190), int(48 + t * (40 - 48))))
    for i in range(64):
        g = 40 + i * 3
        palette.append((g, g - 10, g - 25 if g > 25 else 0))
    pixels = []
    for y in range(size):
        for x in range(size):
            dx, dy = x - 32, y - 30
            glow = max(0.0, 1.0 - (dx * dx + dy * dy) ** 0.5 / 26)
            colour = int(glow ** 1.6 * 191)
            frame = x < 6 or x > 57 or y < 6 or y > 57 or abs(x - 32) < 2 or abs(y - 32) < 2
            lantern = abs(dx) < 7 and -9 < dy < 11
            if lantern:
                colour = 191 if abs(dx) < 5 and -7 < dy < 9 else 192 + 20
            elif frame:
                colour = 192 + 40 + (x + y) % 8
            pixels.append(colour)
    png("assets/icon.png", size, size, palette, pixels)


if __name__ == "__main__":
    icon()
