#!/usr/bin/env python3
"""Writes demo.ico: one 32 x 32 image with 256 colours, 2238 bytes, the only icon kind the
build puts into the installer stub."""
import struct
import sys

WIDTH = HEIGHT = 32


def icon_bytes():
    # Palette: 256 BGRA entries; index 0 background, 1 frame, 2 page, 3 ink.
    palette = bytearray(256 * 4)
    for index, (b, g, r) in enumerate([(0, 0, 0), (90, 60, 30), (235, 245, 250), (40, 110, 200)]):
        palette[index * 4:index * 4 + 3] = bytes((b, g, r))
    pixels = bytearray(WIDTH * HEIGHT)  # bottom-up rows
    for y in range(HEIGHT):
        for x in range(WIDTH):
            top = HEIGHT - 1 - y
            if 4 <= x <= 27 and 2 <= top <= 29:
                frame = x in (4, 27) or top in (2, 29)
                line = 8 <= x <= 23 and top % 4 == 1 and 6 <= top <= 25
                pixels[y * WIDTH + x] = 1 if frame else (3 if line else 2)
    mask = bytearray(HEIGHT * 4)  # 1 bit per pixel, rows padded to 4 bytes: all opaque
    header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT * 2, 1, 8, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + bytes(palette) + bytes(pixels) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", WIDTH, HEIGHT, 0, 0, 1, 8, len(image), 22)
    data = directory + image
    assert len(data) == 2238, len(data)
    return data


if __name__ == "__main__":
    with open(sys.argv[1] if len(sys.argv) > 1 else "demo.ico", "wb") as out:
        out.write(icon_bytes())
