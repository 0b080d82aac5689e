#!/usr/bin/env python3
"""Draws the program icon, vxmr.ico: 64, 32 and 16 pixel images, 32-bit BGRA.

Run it again after changing the drawing; the build takes the .ico as it is.
A gold "V" over a teal disc with a light rim, anti-aliased by 4x4 supersampling.
"""
import math
import struct
import sys


def pixel(size, x, y):
    """Colour (r, g, b, a) at the centre of pixel (x, y) of a size x size icon."""
    samples = 4
    acc = [0.0, 0.0, 0.0, 0.0]
    for sy in range(samples):
        for sx in range(samples):
            u = (x + (sx + 0.5) / samples) / size  # 0..1
            v = (y + (sy + 0.5) / samples) / size
            r, g, b, a = shade(u, v)
            acc[0] += r * a
            acc[1] += g * a
            acc[2] += b * a
            acc[3] += a
    n = samples * samples
    a = acc[3] / n
    if a == 0:
        return (0, 0, 0, 0)
    return tuple(int(round(c / acc[3])) for c in acc[:3]) + (int(round(a * 255)),)


def shade(u, v):
    dx, dy = u - 0.5, v - 0.5
    d = math.hypot(dx, dy)
    if d > 0.48:
        return (0, 0, 0, 0.0)
    if d > 0.43:
        return (230, 240, 235, 1.0)  # rim
    # the V: two slanted strokes meeting at the bottom
    def stroke(x0, y0, x1, y1, width):
        px, py = u - x0, v - y0
        ex, ey = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, (px * ex + py * ey) / (ex * ex + ey * ey)))
        return math.hypot(px - t * ex, py - t * ey) < width
    if stroke(0.27, 0.26, 0.5, 0.76, 0.075) or stroke(0.73, 0.26, 0.5, 0.76, 0.075):
        return (250, 200, 60, 1.0)
    shade_v = 1.0 - 0.35 * v
    return (int(20 * shade_v), int(120 * shade_v), int(130 * shade_v), 1.0)


def image(size):
    rows = []
    for y in reversed(range(size)):  # DIBs are stored bottom-up
        row = b"".join(struct.pack("BBBB", b, g, r, a) for (r, g, b, a) in (pixel(size, x, y) for x in range(size)))
        rows.append(row)
    xor = b"".join(rows)
    mask_row = ((size + 31) // 32) * 4
    and_mask = bytes(mask_row * size)  # alpha decides; the mask is all opaque
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    return header + xor + and_mask


def main(out):
    sizes = [64, 32, 16]
    images = [image(s) for s in sizes]
    data = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, img in zip(sizes, images):
        data += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    data += b"".join(images)
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "vxmr.ico")
