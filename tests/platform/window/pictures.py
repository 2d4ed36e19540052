#!/usr/bin/env python3
"""Pictures for the window tests, with nothing but the standard library.

  pictures.py same PNG PPM      exit 0 when the PNG shows the PPM's picture
  pictures.py grab FILE         the X display's screen as width, height, BGRX
  pictures.py changed A B       the box where two grabs differ: "x y w h", or
                                "none"
  pictures.py lit GRAB X Y W H   exit 0 when the grab's box has a pixel that is
                                not black
  pictures.py shows PNG GRAB X Y W H [sharp] [above RIGHT BOTTOM]
                                exit 0 when the grab's box shows the PNG scaled
                                to W x H, each pixel the dot it falls on, or
                                sharp: by whole dots, then smoothly (to within
                                2 of 255 a channel); with above, the grab's
                                pixels left of RIGHT and above BOTTOM (where
                                an overlay stands) are not looked at
  pictures.py marks GRAB X Y W H R G B
                                the runs of columns in the grab's box that
                                hold the colour R G B: "COUNT WIDEST TALLEST"
                                (the narrowest run's width, the most rows of
                                it in one column)
"""
import ctypes
import math
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path} is not a PNG")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise SystemExit(f"{path}: only 8-bit RGB or RGBA is read here")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            up_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else up_left)) & 255
        rows.append(bytes(row))
        previous = row
    rgb = b"".join(bytes(r[i:i + 3]) for r in rows for i in range(0, stride, channels)) if channels == 4 \
        else b"".join(rows)
    return width, height, rgb


def read_ppm(path):
    data = open(path, "rb").read()
    magic, width, height, top, pixels = data.split(maxsplit=4)
    if magic != b"P6" or top != b"255":
        raise SystemExit(f"{path} is not a binary PPM")
    return int(width), int(height), pixels


def grab(path):
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.c_void_p
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XDisplayWidth.argtypes = x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = x11.XOpenDisplay(None)
    if not display:
        raise SystemExit("no X display")
    width, height = x11.XDisplayWidth(display, 0), x11.XDisplayHeight(display, 0)
    all_planes, z_pixmap = 0xFFFFFFFF, 2
    image = x11.XGetImage(display, x11.XDefaultRootWindow(display), 0, 0, width, height, all_planes, z_pixmap)

    # The start of Xlib's XImage: the fields up to the data and the line length.
    class XImage(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                    ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                    ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                    ("bits_per_pixel", ctypes.c_int)]

    fields = XImage.from_address(image)
    if fields.bits_per_pixel != 32:
        raise SystemExit("only a 32-bit screen is read here")
    pixels = ctypes.string_at(fields.data, fields.bytes_per_line * height)
    rows = b"".join(pixels[y * fields.bytes_per_line:y * fields.bytes_per_line + 4 * width] for y in range(height))
    with open(path, "wb") as out:
        out.write(struct.pack("<II", width, height) + rows)


def changed(a_path, b_path):
    a, b = open(a_path, "rb").read(), open(b_path, "rb").read()
    width, height = struct.unpack("<II", a[:8])
    left, top, right, bottom = width, height, -1, -1
    for y in range(height):
        start = 8 + 4 * width * y
        row_a, row_b = a[start:start + 4 * width], b[start:start + 4 * width]
        if row_a == row_b:
            continue
        xs = [x for x in range(width) if row_a[4 * x:4 * x + 3] != row_b[4 * x:4 * x + 3]]
        if not xs:  # only the unused fourth bytes differ
            continue
        left, right = min(left, xs[0]), max(right, xs[-1])
        top, bottom = min(top, y), max(bottom, y)
    print("none" if right < 0 else f"{left} {top} {right - left + 1} {bottom - top + 1}")


def lit(grab_path, left, top, width, height):
    grabbed = open(grab_path, "rb").read()
    grab_width, _ = struct.unpack("<II", grabbed[:8])
    for y in range(top, top + height):
        start = 8 + 4 * (grab_width * y + left)
        row = grabbed[start:start + 4 * width]
        if any(row[4 * x:4 * x + 3] != b"\0\0\0" for x in range(width)):
            return True
    return False


def sharp_taps(dots, target):
    """For each output pixel: the two dots it blends and the second's weight
    in 256ths, as the window draws them."""
    whole = max(1, target // dots)
    step = whole * dots / target
    last = whole * dots - 1
    taps = []
    for o in range(target):
        at = min(max((o + 0.5) * step - 0.5, 0.0), float(last))
        left = int(at)
        right = min(left + 1, last)
        weight = int(math.floor((at - left) * 256 + 0.5))
        taps.append((left // whole, right // whole, 0 if left // whole == right // whole else weight))
    return taps


def blend(a, b, weight):
    return tuple((x * (256 - weight) + y * weight) >> 8 for x, y in zip(a, b))


def shows(png_path, grab_path, left, top, width, height, sharp=False, above=(0, 0)):
    png_width, png_height, rgb = read_png(png_path)
    grabbed = open(grab_path, "rb").read()
    grab_width, _ = struct.unpack("<II", grabbed[:8])
    dot = lambda x, y: tuple(rgb[3 * (y * png_width + x):3 * (y * png_width + x) + 3])
    if sharp:
        columns, rows = sharp_taps(png_width, width), sharp_taps(png_height, height)
    else:
        columns = [(x * png_width // width,) * 2 + (0,) for x in range(width)]
        rows = [(y * png_height // height,) * 2 + (0,) for y in range(height)]
    for y, (upper, lower, down) in enumerate(rows):
        start = 8 + 4 * (grab_width * (top + y) + left)
        row = grabbed[start:start + 4 * width]
        for x, (first, second, across) in enumerate(columns):
            if left + x < above[0] and top + y < above[1]:
                continue
            want = blend(blend(dot(first, upper), dot(second, upper), across),
                         blend(dot(first, lower), dot(second, lower), across), down)
            # The grab is blue, green, red and an unused byte.
            got = row[4 * x:4 * x + 3][::-1]
            if any(abs(g - w) > (2 if sharp else 0) for g, w in zip(got, want)):
                return False
    return True


def marks(grab_path, left, top, width, height, colour):
    grabbed = open(grab_path, "rb").read()
    grab_width, _ = struct.unpack("<II", grabbed[:8])
    want = bytes(reversed(colour))  # blue, green, red
    counts = []
    for x in range(width):
        n = 0
        for y in range(height):
            at = 8 + 4 * (grab_width * (top + y) + left + x)
            if grabbed[at:at + 3] == want:
                n += 1
        counts.append(n)
    runs, run = [], []
    for n in counts + [0]:
        if n:
            run.append(n)
        elif run:
            runs.append(run)
            run = []
    narrowest = min((len(r) for r in runs), default=0)
    tallest = max((max(r) for r in runs), default=0)
    print(f"{len(runs)} {narrowest} {tallest}")


if __name__ == "__main__":
    if sys.argv[1] == "same":
        sys.exit(0 if read_png(sys.argv[2]) == read_ppm(sys.argv[3]) else 1)
    elif sys.argv[1] == "grab":
        grab(sys.argv[2])
    elif sys.argv[1] == "shows":
        rest = sys.argv[8:]
        sharp = rest[:1] == ["sharp"]
        rest = rest[1:] if sharp else rest
        above = tuple(map(int, rest[1:3])) if rest[:1] == ["above"] else (0, 0)
        sys.exit(0 if shows(sys.argv[2], sys.argv[3], *map(int, sys.argv[4:8]), sharp=sharp, above=above)
                 else 1)
    elif sys.argv[1] == "lit":
        sys.exit(0 if lit(sys.argv[2], *map(int, sys.argv[3:7])) else 1)
    elif sys.argv[1] == "changed":
        changed(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "marks":
        marks(sys.argv[2], *map(int, sys.argv[3:7]), tuple(map(int, sys.argv[7:10])))
