#!/usr/bin/env python3
"""Draws Velkin's application icon (a check mark on a rounded tile) and assembles velkin.ico.

Usage: draw_icon.py OUTPUT.ico   (needs icotool from icoutils)
Standard library only; every size is drawn from the shapes, not scaled from a bitmap.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

SIZES = [16, 20, 24, 32, 48, 64, 256]
TOP = (79, 70, 229)       # indigo
BOTTOM = (14, 165, 233)   # sky blue
CHECK = [(0.27, 0.53), (0.44, 0.69), (0.75, 0.35)]


def rounded_square_inside(x, y, inset, radius):
    lo, hi = inset, 1.0 - inset
    if x < lo or x > hi or y < lo or y > hi:
        return False
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def distance_to_segment(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    qx, qy = ax + t * dx, ay + t * dy
    return ((px - qx) ** 2 + (py - qy) ** 2) ** 0.5


def draw(size):
    # Small sizes get a thicker stroke and a tighter tile so the mark stays readable.
    stroke = 0.075 if size >= 48 else 0.095
    inset = 0.03 if size >= 32 else 0.0
    samples = 4
    rows = []
    for j in range(size):
        row = bytearray()
        for i in range(size):
            tile = mark = 0
            for sj in range(samples):
                for si in range(samples):
                    x = (i + (si + 0.5) / samples) / size
                    y = (j + (sj + 0.5) / samples) / size
                    if rounded_square_inside(x, y, inset, 0.22):
                        tile += 1
                        if min(distance_to_segment(x, y, CHECK[k], CHECK[k + 1]) for k in range(2)) <= stroke:
                            mark += 1
            n = samples * samples
            if tile == 0:
                row += bytes(4)
                continue
            t = (j + 0.5) / size
            base = [TOP[c] + (BOTTOM[c] - TOP[c]) * t for c in range(3)]
            w = mark / tile
            colour = [round(base[c] * (1 - w) + 255 * w) for c in range(3)]
            row += bytes(colour + [round(255 * tile / n)])
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with tempfile.TemporaryDirectory() as work:
        files = []
        for size in SIZES:
            path = os.path.join(work, f"velkin-{size}.png")
            with open(path, "wb") as f:
                f.write(png(size, draw(size)))
            files.append(path)
        # The large image stays PNG-compressed inside the icon, as Windows expects for 256 px.
        command = ["icotool", "-c", "-o", sys.argv[1]] + files[:-1] + ["--raw=" + files[-1]]
        subprocess.run(command, check=True)


if __name__ == "__main__":
    main()
