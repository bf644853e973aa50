#!/usr/bin/env python3
# Packs PNG images of several sizes into one Windows .ico file, each image
# stored as PNG (which Windows reads in icons since Vista).
#   make_icon.py OUTPUT.ico INPUT.png...
import struct
import sys


def png_size(data, name):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit(f"{name} is not a PNG file")
    return struct.unpack(">II", data[16:24])


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: make_icon.py OUTPUT.ico INPUT.png...")
    images = []
    for name in sys.argv[2:]:
        with open(name, "rb") as file:
            data = file.read()
        width, height = png_size(data, name)
        if width > 256 or height > 256:
            sys.exit(f"{name} is larger than 256 pixels, which an icon cannot hold")
        images.append((width, height, data))
    images.sort(key=lambda image: image[0])
    # ICONDIR, then one ICONDIRENTRY per image, then the images; 0 means 256.
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries = b""
    for width, height, data in images:
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as file:
        file.write(header + entries + b"".join(data for _, _, data in images))


main()
