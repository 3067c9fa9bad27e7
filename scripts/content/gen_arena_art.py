"""The art of the six fight arenas, one palette per story chapter (dawn fields, forest, desert
fort, snow peaks, volcano, night castle), in assets/sprites/arena_places.json. Every arena gets
its own sky, far range, hills, a middle row of silhouettes, floor, wall, ceiling, platform and
front tufts, named "<arena>_<piece>" (arena in lower case). The colours are final: the arena
prefabs draw them untinted. Mid-to-low contrast and a little desaturated, so that fighters,
weapons, bars and numbers stay the brightest things on screen.
Run from the repository root: python3 scripts/content/gen_arena_art.py"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from spritelib import capsule, circle, ellipse, line, poly, rect, sprite, write  # noqa: E402

# sky top -> horizon, far range, far accent (snow caps, lava), hills, row base, row shade,
# row light (windows, trunks), ground top edge, ground lit band, soil, soil spots, wall, wall seam,
# platform top, platform body, tuft, sun/moon
PALETTES = {
    "fields": dict(sky=("#93aac4", "#f2d4b4"), far="#a6a6c0", far2="#c2c0d6", hills="#93b184",
                   row="#7a9e6e", rowd="#6a8c60", rowl="#7d6a55", top="#b6d27e", lit="#93b56a",
                   soil="#8e7a62", spot="#9c8870", wall="#a0927c", seam="#8c7e6a", ptop="#c4a878",
                   pbody="#9a7e60", tuft="#8fb464", sun="#fbe6c2", kind="trees"),
    "forest": dict(sky=("#8fb4b0", "#d6e4c6"), far="#86a696", far2="#98b6a4", hills="#6f9874",
                   row="#5e8a66", rowd="#527a5a", rowl="#6e5a46", top="#9cc46e", lit="#7aa85c",
                   soil="#6e5e4c", spot="#7c6a56", wall="#7e8a6e", seam="#6c785e", ptop="#a8926a",
                   pbody="#7e6a50", tuft="#7cae5a", sun="#eef2d6", kind="pines"),
    "desertfort": dict(sky=("#c8b49c", "#f4e0bc"), far="#d8b890", far2="#e2c8a2", hills="#cfa97c",
                       row="#b98f68", rowd="#a87f5c", rowl="#6e5440", top="#efd49a", lit="#dcbc84",
                       soil="#c09a70", spot="#ccaa80", wall="#c4a07a", seam="#ae8c68", ptop="#e0c08c",
                       pbody="#b08a64", tuft="#a8a05c", sun="#fff0c8", kind="fort"),
    "snowpeaks": dict(sky=("#8ea6c2", "#cbd7e2"), far="#a4b4c8", far2="#dce4ee", hills="#b2c0d0",
                      row="#6e8c96", rowd="#5e7c88", rowl="#dfe7ee", top="#e2e8f0", lit="#c4d0dc",
                      soil="#96a4b6", spot="#a4b2c2", wall="#9eacbe", seam="#8a98aa", ptop="#eef4fa",
                      pbody="#8e9cae", tuft="#dce8f2", sun="#fbfcfe", kind="snowpines"),
    "volcano": dict(sky=("#6a5058", "#c88a6a"), far="#7e5e5a", far2="#d27a52", hills="#80605a",
                    row="#6c5250", rowd="#5e4644", rowl="#d8804e", top="#c07a56", lit="#8e6a5e",
                    soil="#705a56", spot="#7c6660", wall="#7e6660", seam="#6a5450", ptop="#b07a60",
                    pbody="#6e5652", tuft="#c0704c", sun="#f0b080", kind="spires"),
    "nightcastle": dict(sky=("#4a5080", "#8a8eb8"), far="#5e6494", far2="#7c82ae", hills="#585e8c",
                        row="#50568a", rowd="#464c7c", rowl="#dcc88a", top="#a8a6c8", lit="#8e8cb0",
                        soil="#6a6890", spot="#76749c", wall="#78769c", seam="#66648a", ptop="#a8a4c8",
                        pbody="#6e6a92", tuft="#8e96b8", sun="#eceadc", kind="castle"),
}

FLOOR_DEPTH = 8.0  # deeper than any view reaches below the floor's top


def mix(a, b, t):
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join("%02x" % round(x + (y - x) * t) for x, y in zip(ca, cb))


def sky(key, p, rnd):
    w, h = 36.0, 16.0
    # The sky is stretched about 3.5 times up: with fewer bands each step shows as a line.
    n = 48
    bh = h / n
    s = [rect((0, h / 2 - bh * (i + 0.5)), (w, bh + 0.02), mix(p["sky"][0], p["sky"][1], i / (n - 1))) for i in range(n)]
    if key == "nightcastle":
        s.append(circle((9.0, 4.6), 0.55, p["sun"]))
        s.append(circle((9.2, 4.75), 0.45, mix(p["sky"][0], p["sun"], 0.25)))
        for _ in range(26):
            s.append(circle((rnd.uniform(-17, 17), rnd.uniform(0.5, 7.6)), rnd.uniform(0.03, 0.06), "#c8cae4"))
    else:
        sx, sy = (-8.0, -3.6) if key != "volcano" else (6.0, -5.0)
        # The sky is stretched about 4 times across and 3.5 times up: small here is big there.
        s.append(circle((sx, sy), 0.8, mix(p["sky"][1], p["sun"], 0.5)))
        s.append(circle((sx, sy), 0.55, p["sun"]))
    for (x, y, ln) in ((-10, 3.0, 6), (6, 4.8, 5), (-1, 1.4, 4), (13, 2.2, 4)):
        s.append(capsule((x - ln / 2, y), (x + ln / 2, y), 0.32, mix(p["sky"][1], "#ffffff", 0.3) + "88"))
    return sprite(key + "_sky", s, box=(-w / 2, -h / 2, w / 2, h / 2), pivot_at=(0, 0))


def far(key, p, rnd):
    w = 40.0
    pts = [(-w / 2, 0)]
    x = -w / 2
    tall = key in ("snowpeaks", "volcano")
    while x < w / 2:
        x += rnd.uniform(2.5, 5.0)
        pts.append((min(x, w / 2), rnd.uniform(4.5, 8.8) if tall else rnd.uniform(2.5, 5.5)))
        x += rnd.uniform(2.0, 4.0)
        pts.append((min(x, w / 2), rnd.uniform(1.5, 3.5)))
    pts[-1] = (w / 2, 2.5)
    pts.append((w / 2, 0))
    s = [poly(pts, p["far"])]
    for i in range(1, len(pts) - 2, 2):
        px, py = pts[i]
        if key == "snowpeaks" or (key == "fields" and py > 4.6):
            s.append(poly([(px, py), (px + 1.0, py - 1.3), (px + 0.35, py - 1.0), (px - 0.25, py - 1.4), (px - 0.9, py - 1.1)], p["far2"]))
        if key == "volcano" and py > 6.0:
            s.append(poly([(px - 0.5, py - 0.05), (px + 0.5, py - 0.05), (px + 0.15, py - 2.2), (px - 0.2, py - 1.6)], p["far2"]))
        if key == "desertfort":
            s.append(poly([(px, py), (px + 1.6, py - 1.8), (px - 0.3, py - 0.6)], p["far2"]))
    return sprite(key + "_far", s, box=(-w / 2, 0, w / 2, 9.2), pivot_at=(0, 0))


def hills(key, p):
    w = 30.0
    k = 0.35 if key != "desertfort" else 0.22
    pts = [(-w / 2, 0)] + [(x, 2.2 + 1.2 * math.sin(x * k) + 0.6 * math.sin(x * 0.9)) for x in [(-w / 2 + i * 0.75) for i in range(41)]] + [(w / 2, 0)]
    return sprite(key + "_hills", [poly(pts, p["hills"])], box=(-w / 2, 0, w / 2, 4.4), pivot_at=(0, 0))


def row(key, p, rnd):
    c, d, lt = p["row"], p["rowd"], p["rowl"]
    s = []
    kind = p["kind"]
    if kind == "trees":
        for (x, h, r) in ((-4.5, 2.2, 1.3), (-2.3, 2.8, 1.6), (0.2, 2.0, 1.1), (2.4, 3.0, 1.7), (4.8, 2.3, 1.2)):
            s.append(rect((x, h / 2), (0.32, h), lt))
            s += [circle((x, h + r * 0.6), r, c), circle((x + r * 0.5, h + r * 0.2), r * 0.7, d), circle((x - r * 0.55, h + r * 0.25), r * 0.65, c)]
        box = (-6.4, 0, 6.4, 6.4)
    elif kind in ("pines", "snowpines"):
        for (x, h) in ((-5.0, 4.6), (-3.0, 6.0), (-1.0, 4.2), (1.2, 5.6), (3.3, 4.8), (5.3, 5.9)):
            s.append(rect((x, 0.5), (0.3, 1.0), p["rowl"] if kind == "pines" else d))
            for j in range(3):
                y0 = 0.8 + j * (h - 0.8) / 3.2
                hw = 1.1 - j * 0.28
                s.append(poly([(x - hw, y0), (x + hw, y0), (x, y0 + (h - 0.8) / 2.2)], c if j % 2 == 0 else d))
                if kind == "snowpines":
                    top = y0 + (h - 0.8) / 2.2
                    s.append(poly([(x - hw * 0.35, top - 0.6), (x + hw * 0.35, top - 0.6), (x, top)], lt))
        box = (-6.4, 0, 6.4, 6.4)
    elif kind == "fort":
        s += [rect((0, 2.4), (4.6, 4.8), c), rect((-2.2, 3.4), (1.6, 6.8), d), rect((2.2, 3.4), (1.6, 6.8), d)]
        for bx in (-2.2, 2.2):
            for m in (-0.5, 0.5):
                s.append(rect((bx + m, 7.05), (0.42, 0.5), d))
        for m in (-1.6, -0.6, 0.4, 1.4):
            s.append(rect((m + 0.1, 5.05), (0.5, 0.5), c))
        s += [rect((0, 1.1), (1.2, 2.2), lt), rect((-2.2, 5.2), (0.4, 0.8), lt), rect((2.2, 5.2), (0.4, 0.8), lt)]
        s += [capsule((-3.0 + 0.0, 0), (-3.0, 1.8), 0.2, p["tuft"]), capsule((3.4, 0), (3.4, 1.5), 0.18, p["tuft"])]
        box = (-3.1, 0, 3.1, 11.4)
    elif kind == "spires":
        for (x, h, wd) in ((-2.2, 8.5, 1.4), (0.3, 10.6, 1.8), (2.4, 6.8, 1.2)):
            s.append(poly([(x - wd, 0), (x + wd, 0), (x + wd * 0.25, h), (x - wd * 0.2, h - 0.4)], c if x < 0 else d))
            s.append(line([(x - wd * 0.2, h * 0.3), (x + wd * 0.1, h * 0.55), (x - wd * 0.05, h * 0.75)], 0.12, lt))
        box = (-3.1, 0, 3.1, 11.4)
    else:  # castle
        s += [rect((0, 2.6), (3.2, 5.2), c), rect((0, 7.0), (1.8, 3.8), d), poly([(-1.2, 8.9), (1.2, 8.9), (0, 11.2)], d)]
        s += [rect((-2.1, 3.2), (1.2, 6.4), d), poly([(-2.9, 6.4), (-1.3, 6.4), (-2.1, 8.2)], c)]
        s += [rect((2.1, 2.6), (1.2, 5.2), d), poly([(1.3, 5.2), (2.9, 5.2), (2.1, 6.9)], c)]
        for (wx, wy) in ((0, 7.4), (-2.1, 4.6), (2.1, 3.6), (-0.6, 3.4), (0.6, 3.4)):
            s.append(rect((wx, wy), (0.34, 0.6), lt))
        s.append(rect((0, 0.9), (1.0, 1.8), mix(d, "#000000", 0.2)))
        box = (-3.1, 0, 3.1, 11.4)
    return sprite(key + "_row", s, box=box, pivot_at=(0, 0))


def floor(key, p, rnd):
    w, h = 10.16, FLOOR_DEPTH
    s = [rect((0, -h / 2), (w, h), p["soil"]), rect((0, -h + 2.0), (w, 4.0), mix(p["soil"], "#000000", 0.08))]
    for i in range(14):
        x = -w / 2 + 0.5 + i * 0.7 + rnd.uniform(-0.2, 0.2)
        y = -1.0 - rnd.uniform(0, 5.5)
        s.append(ellipse((x, y), (rnd.uniform(0.25, 0.5), rnd.uniform(0.12, 0.22)), p["spot"]))
    s += [rect((0, -0.25), (w, 0.5), p["lit"]), rect((0, -0.08), (w, 0.16), p["top"]),
          line([(-w / 2, -0.52), (w / 2, -0.52)], 0.06, mix(p["soil"], "#000000", 0.25))]
    return sprite(key + "_floor", s, box=(-w / 2, -h, w / 2, 0.0), pivot_at=(0, 0))


def wall(key, p):
    w, h = 3.0, 34.0
    s = [rect((0, 0), (w, h), p["wall"]), rect((w * 0.3, 0), (w * 0.3, h), p["seam"])]
    y, k = -h / 2 + 0.9, 0
    while y < h / 2:
        s.append(line([(-w / 2, y), (w / 2, y)], 0.06, p["seam"]))
        xo = -0.5 if k % 2 else 0.5
        s.append(line([(xo, y), (xo, y + 1.8)], 0.06, p["seam"]))
        y += 1.8
        k += 1
    s.append(rect((0, 0), (0.12, h), mix(p["wall"], "#ffffff", 0.15)))
    return sprite(key + "_wall", s, box=(-w / 2, -h / 2, w / 2, h / 2), pivot_at=(0, 0))


def ceiling(key, p):
    w, h = 10.16, 1.6
    s = [rect((0, 0), (w, h), p["seam"]), rect((0, -h / 2 + 0.12), (w, 0.24), p["wall"])]
    for x in (-3.75, -1.25, 1.25, 3.75):
        s.append(rect((x, 0.1), (0.16, 1.2), mix(p["seam"], "#000000", 0.15)))
    return sprite(key + "_ceiling", s, box=(-w / 2, -h / 2, w / 2, h / 2), pivot_at=(0, 0))


def platform(key, p):
    w, h = 7.0, 0.7
    edge = mix(p["pbody"], "#000000", 0.55)
    s = [rect((0, -h / 2), (w, h), p["pbody"]), rect((0, -h / 2 - 0.12), (w - 0.1, 0.22), mix(p["pbody"], "#000000", 0.12)),
         rect((0, -0.07), (w - 0.06, 0.14), p["ptop"])]
    s[0] = dict(s[0], outline={"color": edge, "width": 0.05})
    for x in (-2.4, -0.8, 0.8, 2.4):
        s.append(line([(x, -0.18), (x, -h + 0.04)], 0.04, mix(p["pbody"], "#000000", 0.25)))
    return sprite(key + "_platform", s, box=(-w / 2 - 0.05, -h - 0.05, w / 2 + 0.05, 0.05), pivot_at=(0, 0))


def tuft(key, p, rnd):
    s = []
    for i in range(9):
        x = -0.45 + i * 0.11
        hgt = rnd.uniform(0.14, 0.3)
        s.append(poly([(x - 0.035, 0), (x + 0.035, 0), (x + rnd.uniform(-0.07, 0.07), hgt)], p["tuft"] if i % 2 else mix(p["tuft"], "#000000", 0.15)))
    return sprite(key + "_tuft", s, box=(-0.6, 0, 0.6, 0.34), pivot_at=(0, 0))


def rubble(key, p):
    s = [ellipse((-0.3, 0.08), (0.22, 0.1), p["spot"]), ellipse((0.1, 0.06), (0.16, 0.07), p["seam"]),
         ellipse((0.35, 0.05), (0.1, 0.05), p["spot"])]
    return sprite(key + "_rubble", s, box=(-0.55, 0, 0.5, 0.2), pivot_at=(0, 0))


def main():
    out = []
    for key, p in PALETTES.items():
        rnd = random.Random(key)
        out += [sky(key, p, rnd), far(key, p, rnd), hills(key, p), row(key, p, rnd), floor(key, p, rnd), wall(key, p),
                ceiling(key, p), platform(key, p), tuft(key, p, rnd), rubble(key, p)]
    path = os.path.join("assets", "sprites", "arena_places.json")
    write(path, out)
    print("wrote", path, len(out), "sprites")


if __name__ == "__main__":
    main()
