#!/usr/bin/env python3
"""The window under Wine against the Linux window at the same scale, from two
screenshots of the client area (binary PPM, as ImageMagick writes them).

usage: compare_window.py CONTROL_TABLE LINUX.ppm WINE.ppm SCALE

CONTROL_TABLE is ui/controltable.cpp, where the captions, their places (in
twips, 15 to a layout pixel at 96 dpi) and whether they are shown at start-up
are read, so that the table of labels checked is the window's own.

Each caption shown at start-up matches when, in its label's rectangle, the
ink (pixels whose three channels differ from the window's light green by more
than 180 in sum) is within 0.65-1.35 of the Linux amount, its lowest ink row
is within 3 px and its rightmost ink column within 8 px of Linux's, both
times the scale. Line1 and Frame1 are drawn where Linux draws them, and the
exit picture is whole (its blue arrow) and, on a scaled screen, smoothly
enlarged (blended colours, which an enlargement that repeats pixels lacks).
Prints a line per check and exits 1 if any fails.
"""

import math
import re
import sys

GREEN = (192, 255, 192)
TWIPS = 15


def read_ppm(path):
    data = open(path, "rb").read()
    fields = []
    at = 0
    # The header: P6, width, height, maximum, each after blanks or comments.
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + 3 * width * height]


class Image:
    def __init__(self, path):
        self.width, self.height, self.pixels = read_ppm(path)

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])

    def clip(self, box):
        x0, y0, x1, y1 = box
        return max(0, x0), max(0, y0), min(self.width, x1), min(self.height, y1)


def difference(colour):
    return sum(abs(c - g) for c, g in zip(colour, GREEN))


def ink(image, box, threshold=180):
    """Count, lowest row and rightmost column of ink in box (relative to it)."""
    x0, y0, x1, y1 = image.clip(box)
    count, bottom, right = 0, -1, -1
    for y in range(y0, y1):
        for x in range(x0, x1):
            if difference(image.pixel(x, y)) > threshold:
                count += 1
                bottom = max(bottom, y - box[1])
                right = max(right, x - box[0])
    return count, bottom, right


def controls(table_path):
    """name -> (left, top, width, height in twips of the window, kind, shown)."""
    text = open(table_path, encoding="utf-8").read()
    text = text[text.index("kControls = {{"):]
    text = text[:text.index("}};")]
    rows = {}
    head = re.compile(r"Ctl::(\w+),\s*(\w+),\s*\{\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)\}")
    for chunk in text.split("{Ctl::")[1:]:
        match = head.match("Ctl::" + chunk)
        name, kind = match.group(1), match.group(2)
        left, top, width, height = (int(match.group(i)) for i in range(3, 7))
        rows[name] = [left, top, width, height, kind, "kShown" in chunk, "kInFrame" in chunk]
    frame = rows["Frame1"]
    for row in rows.values():
        if row[6]:
            row[0] += frame[0]
            row[1] += frame[1]
    return rows


def device_box(row, scale):
    left, top, width, height = (v / TWIPS for v in row[:4])
    return (math.floor(left * scale), math.floor(top * scale),
            math.ceil((left + width) * scale), math.ceil((top + height) * scale))


def main():
    table_path, linux_path, wine_path, scale = sys.argv[1:5]
    scale = float(scale)
    rows = controls(table_path)
    linux, wine = Image(linux_path), Image(wine_path)
    failed = []

    def check(ok, line):
        print(("ok    " if ok else "FAIL  ") + line)
        if not ok:
            failed.append(line)

    if abs(linux.width - wine.width) > 1 or abs(linux.height - wine.height) > 1:
        check(False, f"client areas differ: Linux {linux.width}x{linux.height}, "
                     f"Wine {wine.width}x{wine.height}")
        return 1

    captions = [name for name, row in rows.items() if row[4] == "Label" and row[5]]
    print(f"{len(captions)} captions at scale {scale:g}: ink (Linux, Wine, ratio), lowest row, "
          "rightmost column")
    for name in captions:
        box = device_box(rows[name], scale)
        l_count, l_bottom, l_right = ink(linux, box)
        w_count, w_bottom, w_right = ink(wine, box)
        ratio = w_count / l_count if l_count else float("inf")
        ok = (l_count > 0 and 0.65 <= ratio <= 1.35 and abs(w_bottom - l_bottom) <= 3 * scale
              and abs(w_right - l_right) <= 8 * scale)
        check(ok, f"{name:15} ink {l_count:5} {w_count:5} {ratio:5.2f}  bottom {l_bottom:3} "
                  f"{w_bottom:3}  right {l_right:4} {w_right:4}")
    matched = len(captions) - len(failed)
    print(f"{matched} of {len(captions)} captions match the Linux window")

    # Line1: a dark line across, at the sampled columns.
    line = device_box(rows["Line1"], scale)
    band = (line[0], line[1] - math.ceil(2 * scale), line[2], line[1] + math.ceil(3 * scale))
    for x in (33, 200, 542):
        column = (math.floor(x * scale), band[1], math.floor(x * scale) + 1, band[3])
        check(ink(wine, column)[0] >= 1 and ink(linux, column)[0] >= 1,
              f"Line1 drawn at x {x}")
    l_line, w_line = ink(linux, band)[0], ink(wine, band)[0]
    check(l_line > 0 and 0.65 <= w_line / l_line <= 1.35, f"Line1 ink {l_line} {w_line}")

    # Frame1: its four etched edges, anything that is not the ground.
    frame = device_box(rows["Frame1"], scale)
    reach = math.ceil(3 * scale)
    edges = {
        "left": (frame[0] - reach, frame[1] + reach, frame[0] + reach, frame[3] - reach),
        "right": (frame[2] - reach, frame[1] + reach, frame[2] + reach, frame[3] - reach),
        "top": (frame[0] + reach, frame[1] - reach, frame[2] - reach, frame[1] + reach),
        "bottom": (frame[0] + reach, frame[3] - reach, frame[2] - reach, frame[3] + reach),
    }
    for edge, box in edges.items():
        l_edge, w_edge = ink(linux, box, 20)[0], ink(wine, box, 20)[0]
        check(l_edge > 0 and 0.65 <= w_edge / l_edge <= 1.35,
              f"Frame1 {edge} edge drawn: {l_edge} {w_edge} pixels")

    # The exit picture on cmdExit: the blue arrow whole, smoothly enlarged.
    x0, y0, x1, y1 = linux.clip(device_box(rows["cmdExit"], scale))

    def picture(image):
        arrow, colours = 0, set()
        for y in range(y0, y1):
            for x in range(x0, x1):
                r, g, b = image.pixel(x, y)
                arrow += b > 200 and r < 60 and g < 60
                colours.add((r, g, b))
        return arrow, len(colours)

    l_arrow, l_colours = picture(linux)
    w_arrow, w_colours = picture(wine)
    check(l_arrow > 20 and w_arrow >= 0.8 * l_arrow,
          f"exit picture whole: {l_arrow} {w_arrow} arrow pixels")
    check(w_colours >= 0.5 * l_colours, f"exit picture colours {l_colours} {w_colours}"
          + (" (smooth)" if scale != 1 else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
