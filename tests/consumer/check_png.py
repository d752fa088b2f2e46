"""Checks the consumer's picture: an 80 x 220 RGB PNG whose slider knob sits where the drag left it."""
import struct
import sys
import zlib

WIDTH, HEIGHT = 80, 220
KNOB = (40, 58)          # inside the knob after the drag to y = 60
ACCENT = (0x38, 0xBD, 0xF8)
BACKGROUND = (0x11, 0x18, 0x27)


def chunks(data):
    position = 8
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        yield kind, data[position + 8:position + 8 + length]
        position += 12 + length


def main(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG signature"
    found = dict(chunks(data))
    width, height, depth, colour = struct.unpack(">IIBB", found[b"IHDR"][:10])
    assert (width, height, depth, colour) == (WIDTH, HEIGHT, 8, 2), (width, height, depth, colour)
    raw = zlib.decompress(found[b"IDAT"])
    stride = 1 + 3 * WIDTH

    def pixel(x, y):
        offset = y * stride + 1 + 3 * x
        return tuple(raw[offset:offset + 3])

    assert pixel(0, 0) == BACKGROUND, pixel(0, 0)
    assert pixel(*KNOB) == ACCENT, pixel(*KNOB)
    print(f"{path}: {WIDTH}x{HEIGHT}, knob in the accent colour")


if __name__ == "__main__":
    main(sys.argv[1])
