"""Exits 0 when two PNG files hold the same pixels, whatever their compression, else 1.

Reads the non-interlaced 8-bit RGB files orbisnap writes and the indexed or RGB files of any bit
depth up to 8 that the compressed pictures under docs/ are; the pixels are compared as RGB.
Usage: same_pixels.py A.png B.png
"""
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunks(data, path):
    if data[:8] != SIGNATURE:
        sys.exit(f"{path}: not a PNG file")
    position = 8
    while position + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        yield kind, data[position + 8:position + 8 + length]
        position += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfiltered_rows(raw, height, row_bytes, step):
    previous = bytearray(row_bytes)
    position = 0
    for _ in range(height):
        kind, row = raw[position], bytearray(raw[position + 1:position + 1 + row_bytes])
        position += 1 + row_bytes
        if kind == 0:
            yield bytes(row)
            previous = row
            continue
        for i in range(row_bytes):
            left = row[i - step] if i >= step else 0
            up = previous[i]
            upper_left = previous[i - step] if i >= step else 0
            predictor = (0, left, up, (left + up) // 2, paeth(left, up, upper_left))[kind]
            row[i] = (row[i] + predictor) & 0xFF
        yield bytes(row)
        previous = row


def rgb_pixels(path):
    data = open(path, "rb").read()
    header, palette, compressed = None, None, b""
    for kind, body in chunks(data, path):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            compressed += body
    width, height, depth, colour, _, _, interlace = header
    if interlace != 0 or depth > 8 or colour not in (2, 3):
        sys.exit(f"{path}: colour type {colour}, depth {depth}, interlace {interlace} not read")
    raw = zlib.decompress(compressed)
    channels = 3 if colour == 2 else 1
    row_bytes = (width * channels * depth + 7) // 8
    step = max(1, channels * depth // 8)
    rows = []
    for row in unfiltered_rows(raw, height, row_bytes, step):
        if colour == 2:
            rows.append(row)
            continue
        per_byte = 8 // depth
        indices = (row[x // per_byte] >> (8 - depth * (x % per_byte + 1)) & ((1 << depth) - 1)
                   for x in range(width))
        rows.append(b"".join(bytes(palette[i]) for i in indices))
    return width, height, b"".join(rows)


def main(first, second):
    a, b = rgb_pixels(first), rgb_pixels(second)
    if a[:2] != b[:2]:
        print(f"{first} is {a[0]}x{a[1]}, {second} is {b[0]}x{b[1]}")
        return 1
    if a[2] == b[2]:
        return 0
    index = next(i for i in range(len(a[2])) if a[2][i] != b[2][i]) // 3
    print(f"{first} and {second} differ first at pixel ({index % a[0]}, {index // a[0]})")
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
