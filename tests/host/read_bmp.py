#!/usr/bin/env python3
"""Reads a 24-bit BMP file on its own terms and prints what a test checks: the header fields,
then the colour (blue green red, in hex) of each pixel asked for as x,y counted from the top."""
import struct
import sys

data = open(sys.argv[1], "rb").read()
(magic, size, reserved, offset, info, width, height, planes, bits, compression, image, xppm, yppm, used,
 important) = struct.unpack("<2sIIIIiiHHIIiiII", data[:54])
print(f"magic={magic.decode()} size={size} actual={len(data)} reserved={reserved} offset={offset} info={info}")
print(f"width={width} height={height} planes={planes} bits={bits} compression={compression} image={image}")
print(f"ppm={xppm},{yppm} used={used} important={important}")
row = (width * 3 + 3) // 4 * 4
for spec in sys.argv[2:]:
    x, y = (int(v) for v in spec.split(","))
    at = offset + (height - 1 - y) * row + 3 * x
    print(f"pixel {x},{y}={data[at]:02x}{data[at + 1]:02x}{data[at + 2]:02x}")
padding = data[offset + 3 * width: offset + row]
print(f"padding={padding.hex()}")
