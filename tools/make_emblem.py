#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Render the built-in emblem from tools/emblem.txt into emblem/emblem_planes.cpp.

The picture is stored as three planes of hex text. The colour each plane
carries alternates between rows, so the routing below must match the reader
in emblem/: plane 1 is always blue; on odd rows (counted from 1) plane 2 is
red and plane 3 green, on even rows the other way round.

Standard library only, so it runs anywhere the sources are checked out.
"""

import argparse
import math
import sys
from pathlib import Path

WIDTH = 105
HEIGHT = 89
SCALE = 4  # preview magnification

ROOT = Path(__file__).resolve().parent.parent
DEFAULT_INPUT = ROOT / "tools" / "emblem.txt"
DEFAULT_OUTPUT = ROOT / "emblem" / "emblem_planes.cpp"

COLOUR_KEYS = {
    "background_top", "background_bottom", "glow_colour", "border_colour",
    "inner_line_colour", "odd_top", "odd_bottom", "even_colour",
    "highlight_colour",
}
NUMBER_KEYS = {
    "glow_radius", "glow_strength", "border_width", "inner_line_alpha",
    "pitch_x", "pitch_y", "radius", "even_alpha", "highlight_radius",
    "highlight_offset", "highlight_strength", "shading", "shadow_offset",
    "shadow_alpha",
}
INTEGER_KEYS = {"rows", "supersample"}


class EmblemError(Exception):
    pass


def parse_colour(text, where):
    if len(text) != 7 or text[0] != "#":
        raise EmblemError(f"{where}: expected #RRGGBB, got {text!r}")
    try:
        return tuple(int(text[i:i + 2], 16) / 255.0 for i in (1, 3, 5))
    except ValueError:
        raise EmblemError(f"{where}: expected #RRGGBB, got {text!r}") from None


def parse_description(path):
    params = {}
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        where = f"{path}:{number}"
        key, sep, value = (part.strip() for part in line.partition("="))
        if not sep or not key or not value:
            raise EmblemError(f"{where}: expected 'key = value'")
        if key in params:
            raise EmblemError(f"{where}: {key} given twice")
        try:
            if key in COLOUR_KEYS:
                params[key] = parse_colour(value, where)
            elif key in NUMBER_KEYS:
                params[key] = float(value)
            elif key in INTEGER_KEYS:
                params[key] = int(value)
            else:
                raise EmblemError(f"{where}: unknown key {key!r}")
        except ValueError:
            raise EmblemError(f"{where}: bad number {value!r} for {key}") from None
    missing = sorted((COLOUR_KEYS | NUMBER_KEYS | INTEGER_KEYS) - params.keys())
    if missing:
        raise EmblemError(f"{path}: missing {', '.join(missing)}")
    if params["rows"] < 1 or params["supersample"] < 1:
        raise EmblemError(f"{path}: rows and supersample must be at least 1")
    return params


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def clamp01(t):
    return 0.0 if t < 0.0 else 1.0 if t > 1.0 else t


class Emblem:
    def __init__(self, p):
        self.p = p
        rows = p["rows"]
        # Centre the triangle's bounding box, beads included, in the picture.
        self.apex_x = WIDTH / 2.0
        self.apex_y = (HEIGHT - (rows - 1) * p["pitch_y"]) / 2.0
        self.centre_y = self.apex_y + (rows - 1) * p["pitch_y"] / 2.0
        # Parity of C(n, k) without big numbers: odd exactly when k's bits
        # are a subset of n's.
        self.odd = [[(k & n) == k for k in range(n + 1)] for n in range(rows)]

    def background(self, x, y):
        p = self.p
        colour = mix(p["background_top"], p["background_bottom"], clamp01(y / HEIGHT))
        d = math.hypot(x - self.apex_x, y - self.centre_y) / p["glow_radius"]
        glow = p["glow_strength"] * clamp01(1.0 - d) ** 2
        return mix(colour, p["glow_colour"], glow)

    def frame(self, x, y, colour):
        p = self.p
        edge = min(x, y, WIDTH - x, HEIGHT - y)
        bw = p["border_width"]
        if edge < bw:
            return p["border_colour"]
        if edge < bw + 1.0:
            return mix(colour, p["inner_line_colour"], p["inner_line_alpha"])
        return colour

    def cell_at(self, x, y):
        """The (n, k, distance) of the bead covering (x, y), or None."""
        p = self.p
        n = round((y - self.apex_y) / p["pitch_y"])
        if not 0 <= n < p["rows"]:
            return None
        k = round((x - self.apex_x) / p["pitch_x"] + n / 2.0)
        if not 0 <= k <= n:
            return None
        cx = self.apex_x + (k - n / 2.0) * p["pitch_x"]
        cy = self.apex_y + n * p["pitch_y"]
        d = math.hypot(x - cx, y - cy)
        return (n, k, cx, cy, d) if d <= p["radius"] else None

    def bead(self, x, y, colour):
        p = self.p
        cell = self.cell_at(x, y)
        if cell is None:
            off = p["shadow_offset"]
            shadow = self.cell_at(x - off, y - off)
            if shadow is not None and self.odd[shadow[0]][shadow[1]]:
                colour = mix(colour, (0.0, 0.0, 0.0), p["shadow_alpha"])
            return colour
        n, k, cx, cy, d = cell
        if not self.odd[n][k]:
            return mix(colour, p["even_colour"], p["even_alpha"])
        t = n / (p["rows"] - 1) if p["rows"] > 1 else 0.0
        colour = mix(p["odd_top"], p["odd_bottom"], t)
        # Darken towards the rim so the beads read as round.
        colour = mix(colour, (0.0, 0.0, 0.0), p["shading"] * (d / p["radius"]) ** 2)
        off = p["highlight_offset"]
        if math.hypot(x - (cx - off), y - (cy - off)) <= p["highlight_radius"]:
            colour = mix(colour, p["highlight_colour"], p["highlight_strength"])
        return colour

    def sample(self, x, y):
        colour = self.frame(x, y, self.background(x, y))
        return self.bead(x, y, colour)

    def render(self):
        """Return HEIGHT rows of WIDTH (r, g, b) tuples, 0..255."""
        s = self.p["supersample"]
        offsets = [(i + 0.5) / s for i in range(s)]
        image = []
        for py in range(HEIGHT):
            row = []
            for px in range(WIDTH):
                total = [0.0, 0.0, 0.0]
                for oy in offsets:
                    for ox in offsets:
                        c = self.sample(px + ox, py + oy)
                        total[0] += c[0]
                        total[1] += c[1]
                        total[2] += c[2]
                n = s * s
                row.append(tuple(min(255, int(v / n * 255.0 + 0.5)) for v in total))
            image.append(row)
        return image


def planes(image):
    """Split the image into the three stored planes, routed per row parity."""
    p1, p2, p3 = [], [], []
    for index, row in enumerate(image):
        odd_row = index % 2 == 0  # rows are counted from 1
        p1.append("".join(f"{b:02X}" for _, _, b in row))
        p2.append("".join(f"{r if odd_row else g:02X}" for r, g, _ in row))
        p3.append("".join(f"{g if odd_row else r:02X}" for r, g, _ in row))
    return p1, p2, p3


def cpp_source(image):
    out = [
        "// SPDX-License-Identifier: MIT",
        "// Generated by tools/make_emblem.py from tools/emblem.txt; "
        "edit those, not this file.",
        '#include "emblem/emblem_planes.h"',
        "",
        "namespace emblem {",
        "",
    ]
    for number, plane in enumerate(planes(image), 1):
        out.append(f"const Plane kPlane{number} = {{")
        out.extend(f'    "{row}",' for row in plane)
        out.append("};")
        out.append("")
    out.append("}  // namespace emblem")
    return "\n".join(out) + "\n"


def ppm(image):
    header = f"P6\n{WIDTH * SCALE} {HEIGHT * SCALE}\n255\n".encode("ascii")
    body = bytearray()
    for row in image:
        line = bytearray()
        for pixel in row:
            line.extend(bytes(pixel) * SCALE)
        body.extend(bytes(line) * SCALE)
    return header + bytes(body)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--input", type=Path, default=DEFAULT_INPUT)
    parser.add_argument("--output", type=Path, default=DEFAULT_OUTPUT)
    parser.add_argument("--preview", type=Path, metavar="FILE.ppm",
                        help=f"also write a {SCALE}x enlarged P6 image")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail if the output is out of date")
    args = parser.parse_args(argv)

    try:
        image = Emblem(parse_description(args.input)).render()
    except (EmblemError, OSError) as error:
        print(f"make_emblem: {error}", file=sys.stderr)
        return 1
    source = cpp_source(image)

    if args.check:
        try:
            current = args.output.read_text(encoding="utf-8")
        except OSError:
            current = None
        if current != source:
            print(f"make_emblem: {args.output} is out of date", file=sys.stderr)
            return 1
    else:
        args.output.write_bytes(source.encode("ascii"))
    if args.preview:
        args.preview.write_bytes(ppm(image))
    return 0


if __name__ == "__main__":
    sys.exit(main())
