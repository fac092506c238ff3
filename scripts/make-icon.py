#!/usr/bin/env python3
"""Writes Setup.ico: the installer's icon. Its first image is 32 x 32 with 256 colours (2216
bytes after the 22-byte directory), the kind the build puts an author's icon over; a 16 x 16
image of the same kind follows for small views."""
import struct
import sys


def image(size):
    # Palette: 256 BGRA entries; 0 background, 1 box edge, 2 box face, 3 lid, 4 arrow.
    palette = bytearray(256 * 4)
    colours = [(0, 0, 0), (40, 70, 110), (90, 170, 230), (60, 120, 190), (40, 180, 80)]
    for index, (b, g, r) in enumerate(colours):
        palette[index * 4:index * 4 + 3] = bytes((b, g, r))
    s = size / 32.0
    pixels = bytearray(size * size)  # bottom-up rows
    for y in range(size):
        for x in range(size):
            top = size - 1 - y
            u, v = x / s, top / s
            value = 0
            if 4 <= u < 28 and 14 <= v < 29:
                edge = u < 5 or u >= 27 or v < 15 or v >= 28
                value = 1 if edge else (3 if v < 18 else 2)
            elif 13 <= u < 19 and 2 <= v < 10:
                value = 4
            elif 9 <= u < 23 and 10 <= v < 14 and abs(u - 16) <= (14 - v) * 1.75:
                value = 4
            pixels[y * size + x] = value
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray(mask_row * size)
    for y in range(size):
        for x in range(size):
            if pixels[y * size + x] == 0:
                mask[y * mask_row + x // 8] |= 0x80 >> (x % 8)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 8, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + bytes(palette) + bytes(pixels) + bytes(mask)


def icon_bytes():
    images = [image(32), image(16)]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip((32, 16), images):
        directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 8, len(data), offset)
        offset += len(data)
    data = directory + b"".join(images)
    assert len(images[0]) == 2216
    return data


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "Setup.ico"
    with open(out, "wb") as f:
        f.write(icon_bytes())
