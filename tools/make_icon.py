#!/usr/bin/env python3
"""Draws the program icon (a stopwatch, 32 x 32, 16 colours) into resources/vantorel.ico."""
import math
import struct
import sys

SIZE = 32
# The 16 standard VGA colours as (B, G, R, 0).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, GRAY, RED, WHITE, SILVER = 0, 1, 8, 12, 15, 7


def draw():
    """Returns rows of palette indices, None meaning transparent."""
    cx, cy, r = 15.5, 17.5, 13.0
    img = [[None] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x - cx, y - cy)
            if d <= r - 2.2:
                img[y][x] = WHITE
            elif d <= r:
                img[y][x] = NAVY
    # Crown and button on top.
    for y in range(1, 4):
        for x in range(13, 19):
            img[y][x] = SILVER if y < 3 else NAVY
    for x in range(12, 20):
        img[1][x] = NAVY
    # Hour ticks.
    for k in range(12):
        a = k * math.pi / 6
        for t in (r - 4.2, r - 3.4):
            img[round(cy - t * math.cos(a))][round(cx + t * math.sin(a))] = GRAY
    # Hands: minute hand up, second hand (red) toward two o'clock.
    for t in range(0, 9):
        img[round(cy - t)][15] = BLACK
        img[round(cy - t)][16] = BLACK
    for t in range(0, 11):
        a = math.radians(60)
        img[round(cy - t * math.cos(a))][round(cx + t * math.sin(a))] = RED
    img[17][15] = img[17][16] = img[18][15] = img[18][16] = BLACK
    return img


def ico(img):
    xor_rows = []
    and_rows = []
    for y in reversed(range(SIZE)):  # bottom-up bitmap
        row = img[y]
        nibbles = [0 if c is None else c for c in row]
        xor_rows.append(bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, SIZE, 2)))
        bits = 0
        for x in range(SIZE):
            bits = (bits << 1) | (1 if row[x] is None else 0)
        and_rows.append(bits.to_bytes(4, "big"))
    xor = b"".join(xor_rows)
    mask = b"".join(and_rows)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (b, g, r) in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 22)
    return directory + image


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "resources/vantorel.ico"
    with open(out, "wb") as f:
        f.write(ico(draw()))
