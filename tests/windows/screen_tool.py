#!/usr/bin/env python3
"""Reads the screen of an Xvfb started with -fbdir (an XWD image, 24-bit depth, 32 bits a pixel).

screen_tool.py FBFILE png OUT.png [X Y W H]    save the screen, or a part of it, as PNG
screen_tool.py FBFILE pixel X Y                 print the colour at a point as RRGGBB
screen_tool.py FBFILE colours X Y W H           print the number of distinct colours in a rectangle
screen_tool.py FBFILE share X Y W H RRGGBB [TOL]  print the share (0..1) of pixels near a colour
screen_tool.py FBFILE box X Y W H RRGGBB [TOL]  print the bounding box "x y w h" of pixels near a colour
screen_tool.py FBFILE runs X Y0 Y1 MIN LEN      print how many runs of at least LEN pixels, every channel
                                                at least MIN, column X has between Y0 and Y1
"""
import struct
import sys
import zlib


def read_screen(path):
    with open(path, 'rb') as f:
        data = f.read()
    header = struct.unpack('>25I', data[:100])
    header_size, _, _, depth, width, height = header[:6]
    bits_per_pixel, bytes_per_line, ncolors = header[11], header[12], header[19]
    byte_order = header[7]
    if bits_per_pixel != 32:
        raise SystemExit('unsupported XWD: %d bits a pixel' % bits_per_pixel)
    offset = header_size + ncolors * 12
    return width, height, bytes_per_line, byte_order, data[offset:]


class Screen:
    def __init__(self, path):
        self.width, self.height, self.stride, self.order, self.pixels = read_screen(path)

    def rgb(self, x, y):
        i = y * self.stride + x * 4
        b = self.pixels[i:i + 4]
        # LSBFirst (0): B G R X in memory.
        return (b[2], b[1], b[0]) if self.order == 0 else (b[1], b[2], b[3])

    def rect(self, x, y, w, h):
        for yy in range(max(0, y), min(self.height, y + h)):
            for xx in range(max(0, x), min(self.width, x + w)):
                yield xx, yy, self.rgb(xx, yy)


def near(a, b, tol):
    return all(abs(p - q) <= tol for p, q in zip(a, b))


def colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def write_png(path, screen, x, y, w, h):
    raw = bytearray()
    for yy in range(y, y + h):
        raw.append(0)
        for xx in range(x, x + w):
            raw.extend(screen.rgb(xx, yy))

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)

    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(bytes(raw), 6)))
        f.write(chunk(b'IEND', b''))


def main(argv):
    screen = Screen(argv[1])
    command, args = argv[2], argv[3:]
    if command == 'png':
        box = [int(v) for v in args[1:5]] or [0, 0, screen.width, screen.height]
        write_png(args[0], screen, *box)
    elif command == 'pixel':
        print('%02x%02x%02x' % screen.rgb(int(args[0]), int(args[1])))
    elif command == 'colours':
        print(len({c for _, _, c in screen.rect(*[int(v) for v in args[:4]])}))
    elif command in ('share', 'box'):
        wanted = colour(args[4])
        tol = int(args[5]) if len(args) > 5 else 8
        hits = [(xx, yy) for xx, yy, c in screen.rect(*[int(v) for v in args[:4]]) if near(c, wanted, tol)]
        if command == 'share':
            total = max(1, int(args[2]) * int(args[3]))
            print('%.3f' % (len(hits) / total))
        elif hits:
            xs = [p[0] for p in hits]
            ys = [p[1] for p in hits]
            print(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
        else:
            print('none')
    elif command == 'runs':
        x, y0, y1, low, length = (int(v) for v in args[:5])
        runs, current = 0, 0
        for y in range(y0, y1 + 1):
            current = current + 1 if min(screen.rgb(x, y)) >= low else 0
            if current == length:
                runs += 1
        print(runs)
    else:
        raise SystemExit(__doc__)


if __name__ == '__main__':
    main(sys.argv)
