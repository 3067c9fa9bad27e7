"""Arena pieces, effects and the fighter's extras (health bar, arrows, markers)."""
import math
import random
from spritelib import *

rnd = random.Random(7)


# ------------------------------------------------------------------ arena (training grounds at dusk)
def sky():
    bands = ["#2c3a58", "#34425f", "#3d4a66", "#48526c", "#555a72", "#646277", "#756a7a", "#86727b", "#98807e", "#a88c81", "#b49683"]
    w, h = 36.0, 16.0
    shapes = []
    bh = h / len(bands)
    for i, c in enumerate(bands):
        shapes.append(rect((0, h / 2 - bh * (i + 0.5)), (w, bh + 0.02), c))
    shapes.append(circle((5.5, -4.2), 1.5, "#c9a98a"))
    shapes.append(circle((5.5, -4.2), 1.1, "#d6b692"))
    for (x, y, r) in ((-12, 5.6, 0.05), (-8, 6.6, 0.04), (-3, 5.9, 0.05), (2, 7.1, 0.04), (9, 6.2, 0.05), (13, 6.9, 0.04), (-15, 7.2, 0.04)):
        shapes.append(circle((x, y), r, "#8f9ab4"))
    # low cloud streaks
    for (x, y, l) in ((-9, -1.0, 6), (7, 0.5, 5), (-2, 2.2, 4), (12, -2.4, 4)):
        shapes.append(capsule((x - l / 2, y), (x + l / 2, y), 0.18, "#8a7f8c66"))
    return sprite("arena_sky", shapes, box=(-w / 2, -h / 2, w / 2, h / 2), pivot_at=(0, 0))


def mountains():
    w = 40.0
    pts = [(-w / 2, 0)]
    x = -w / 2
    while x < w / 2:
        x += rnd.uniform(2.0, 4.5)
        pts.append((min(x, w / 2), rnd.uniform(3.0, 8.5)))
        x += rnd.uniform(1.5, 3.5)
        pts.append((min(x, w / 2), rnd.uniform(1.5, 4.0)))
    pts[-1] = (w / 2, 2.5)
    pts.append((w / 2, 0))
    far = poly(pts, "#4d5670")
    snow = []
    for i in range(1, len(pts) - 2, 2):
        px, py = pts[i]
        if py > 6.5:
            snow.append(poly([(px, py), (px + 0.9, py - 1.1), (px + 0.3, py - 0.8), (px - 0.2, py - 1.2), (px - 0.8, py - 0.9)], "#6d7590"))
    return sprite("arena_mountains", [far] + snow, box=(-w / 2, 0, w / 2, 9.2), pivot_at=(0, 0))


def hills():
    w = 30.0
    pts = [(-w / 2, 0)] + [(x, 2.2 + 1.2 * math.sin(x * 0.35) + 0.6 * math.sin(x * 0.9)) for x in [(-w / 2 + i * 0.75) for i in range(41)]] + [(w / 2, 0)]
    return sprite("arena_hills", [poly(pts, "#3f4a55")], box=(-w / 2, 0, w / 2, 4.4), pivot_at=(0, 0))


def pagoda():
    c = "#343c52"
    d = "#2c3346"
    s = [rect((0, 2.0), (2.4, 4.0), c),
         poly([(-3.0, 4.0), (3.0, 4.0), (2.2, 4.7), (-2.2, 4.7)], d),
         rect((0, 5.6), (1.9, 1.8), c),
         poly([(-2.5, 6.5), (2.5, 6.5), (1.8, 7.2), (-1.8, 7.2)], d),
         rect((0, 7.9), (1.4, 1.4), c),
         poly([(-2.0, 8.6), (2.0, 8.6), (0.0, 10.2)], d),
         line([(0, 10.0), (0, 11.2)], 0.12, d),
         rect((0, 1.2), (0.8, 1.6), "#232a3a"),
         rect((-0.7, 5.6), (0.35, 0.6), "#a38a62"), rect((0.7, 5.6), (0.35, 0.6), "#a38a62")]
    return sprite("arena_tower", s, box=(-3.1, 0, 3.1, 11.4), pivot_at=(0, 0))


def trees():
    c, d = "#39464a", "#323e42"
    s = []
    for (x, h, r) in ((-4.5, 2.4, 1.3), (-2.4, 3.0, 1.6), (0.0, 2.2, 1.2), (2.2, 3.3, 1.7), (4.6, 2.5, 1.3)):
        s.append(rect((x, h / 2), (0.3, h), d))
        s.append(circle((x, h + r * 0.6), r, c))
        s.append(circle((x + r * 0.5, h + r * 0.2), r * 0.7, c))
        s.append(circle((x - r * 0.55, h + r * 0.25), r * 0.65, c))
    return sprite("arena_trees", s, box=(-6.4, 0, 6.4, 6.4), pivot_at=(0, 0))


def dummy():
    c = "#3b4356"
    s = [rect((0, 0.9), (0.22, 1.8), c), rect((0, 1.55), (1.5, 0.18), c), circle((0, 2.1), 0.32, c),
         capsule((0, 0.9), (0, 1.5), 0.34, c), rect((0, 0.1), (0.9, 0.2), c)]
    return sprite("arena_dummy", s, box=(-0.8, 0, 0.8, 2.45), pivot_at=(0, 0))


def banner():
    s = [line([(-0.9, 0), (0.9, 0)], 0.1, "#4a3e36"),
         poly([(-0.7, -0.05), (0.7, -0.05), (0.7, -2.6), (0.0, -2.1), (-0.7, -2.6)], "#6a4048"),
         poly([(-0.45, -0.4), (0.45, -0.4), (0.45, -1.7), (0.0, -1.4), (-0.45, -1.7)], "#7a545a"),
         circle((0, -0.95), 0.28, "#8c7256")]
    return sprite("arena_banner", s, box=(-0.96, -2.65, 0.96, 0.06), pivot_at=(0, 0))


def floor_tile():
    w, h = 10.16, 4.0
    s = [rect((0, -h / 2), (w, h), "#4f443c"),
         rect((0, -h + 0.9), (w, 1.8), "#463c35")]
    for i in range(9):
        x = -w / 2 + 0.6 + i * 1.1 + rnd.uniform(-0.2, 0.2)
        y = -1.0 - rnd.uniform(0, 2.4)
        s.append(ellipse((x, y), (rnd.uniform(0.25, 0.5), rnd.uniform(0.12, 0.22)), "#5b4f45"))
    s += [rect((0, -0.22), (w, 0.44), "#657a4e"), rect((0, -0.07), (w, 0.14), "#93ad6c"),
          line([(-w / 2, -0.46), (w / 2, -0.46)], 0.06, "#3c3430")]
    return sprite("arena_floor", s, box=(-w / 2, -h, w / 2, 0.0), pivot_at=(0, 0))


def wall():
    w, h = 3.0, 34.0
    s = [rect((0, 0), (w, h), "#4a4652"), rect((w * 0.3, 0), (w * 0.3, h), "#423e4a")]
    y = -h / 2 + 0.9
    k = 0
    while y < h / 2:
        s.append(line([(-w / 2, y), (w / 2, y)], 0.06, "#3a3642"))
        xo = -0.5 if k % 2 else 0.5
        s.append(line([(xo, y), (xo, y + 1.8)], 0.06, "#3a3642"))
        y += 1.8
        k += 1
    s.append(rect((0, 0), (0.12, h), "#5a5664"))
    return sprite("arena_wall", s, box=(-w / 2, -h / 2, w / 2, h / 2), pivot_at=(0, 0))


def ceiling():
    w, h = 10.16, 1.6
    s = [rect((0, 0), (w, h), "#3a3440"), rect((0, -h / 2 + 0.12), (w, 0.24), "#4d4654")]
    for x in (-3.75, -1.25, 1.25, 3.75):
        s.append(rect((x, 0.1), (0.16, 1.2), "#2f2a35"))
    return sprite("arena_ceiling", s, box=(-w / 2, -h / 2, w / 2, h / 2), pivot_at=(0, 0))


def platform():
    w, h = 7.0, 0.7
    s = [rrect((0, -h / 2), (w, h), 0.08, "#6a5040", outline("#2a1e18", 0.05)),
         rect((0, -h / 2 - 0.12), (w - 0.1, 0.22), "#5a4234"),
         rrect((0, -0.06), (w - 0.06, 0.12), 0.05, "#a8845c")]
    for x in (-2.4, -0.8, 0.8, 2.4):
        s.append(line([(x, -0.16), (x, -h + 0.04)], 0.04, "#4a362a"))
    for x in (-3.1, 3.1):
        s.append(circle((x, -0.36), 0.06, "#3a2a20"))
    return sprite("arena_platform", s, box=(-w / 2 - 0.05, -h - 0.05, w / 2 + 0.05, 0.05), pivot_at=(0, 0))


def grass():
    s = []
    for i in range(11):
        x = -0.55 + i * 0.11
        hgt = rnd.uniform(0.18, 0.34)
        lean = rnd.uniform(-0.08, 0.08)
        s.append(poly([(x - 0.03, 0), (x + 0.03, 0), (x + lean, hgt)], "#5d7a46" if i % 2 else "#4e6a3e"))
    return sprite("arena_grass", s, box=(-0.65, 0, 0.65, 0.36), pivot_at=(0, 0))


def rubble():
    s = [ellipse((-0.3, 0.08), (0.22, 0.1), "#5a524c"), ellipse((0.1, 0.06), (0.16, 0.07), "#4e4742"), ellipse((0.35, 0.05), (0.1, 0.05), "#5f5751")]
    return sprite("arena_rubble", s, box=(-0.55, 0, 0.5, 0.2), pivot_at=(0, 0))


# ------------------------------------------------------------------ effects
def star_points(c, r_out, r_in, n=5, start=90):
    pts = []
    for i in range(n * 2):
        a = math.radians(start + i * 180 / n)
        r = r_out if i % 2 == 0 else r_in
        pts.append((c[0] + math.cos(a) * r, c[1] + math.sin(a) * r))
    return pts


def fx():
    out = []
    out.append(sprite("fx_hit_flash", [poly(star_points((0, 0), 0.62, 0.2, 8, 12), "#ffdf6a", outline("#ff8a2a", 0.05)),
                                       poly(star_points((0, 0), 0.38, 0.14, 8, 34), "#fffbe6"),
                                       circle((0, 0), 0.12, "#ffffff")]))
    out.append(sprite("fx_spark", [poly([(-0.5, 0), (0, 0.12), (0.5, 0), (0, -0.12)], "#fff3b0")], box=(-0.5, -0.5, 0.5, 0.5), pivot_at=(0, 0)))
    out.append(sprite("fx_flame", [poly([(0, 0.5), (0.22, 0.05), (0.28, -0.2), (0.14, -0.4), (0, -0.46), (-0.14, -0.4), (-0.28, -0.2), (-0.22, 0.05)], "#ff7a1a"),
                                   poly([(0, 0.22), (0.13, -0.08), (0.1, -0.3), (0, -0.36), (-0.1, -0.3), (-0.13, -0.08)], "#ffd45a")],
                      box=(-0.5, -0.5, 0.5, 0.5), pivot_at=(0, 0)))
    out.append(sprite("fx_star", [poly(star_points((0, 0), 0.2, 0.085), "#ffe14a", outline("#3a2a06", 0.04)),
                                  poly(star_points((-0.02, 0.02), 0.08, 0.035), "#fff6c0")]))
    out.append(sprite("fx_revive_ring", [circle((0, 0), 1.0, "#00000000", outline("#7dff9a", 0.16)),
                                         circle((0, 0), 0.78, "#00000000", outline("#e8ffb0aa", 0.07))] +
                      [poly([(math.cos(math.radians(a)) * 1.15, math.sin(math.radians(a)) * 1.15),
                             (math.cos(math.radians(a + 6)) * 1.45, math.sin(math.radians(a + 6)) * 1.45),
                             (math.cos(math.radians(a + 12)) * 1.15, math.sin(math.radians(a + 12)) * 1.15)], "#b8ff7a") for a in range(0, 360, 45)]))
    out.append(sprite("fx_plus", [poly([(-0.1, 0.3), (0.1, 0.3), (0.1, 0.1), (0.3, 0.1), (0.3, -0.1), (0.1, -0.1), (0.1, -0.3), (-0.1, -0.3),
                                        (-0.1, -0.1), (-0.3, -0.1), (-0.3, 0.1), (-0.1, 0.1)], "#7dff9a", outline("#0c3a1a", 0.04))]))
    out.append(sprite("fx_free_ring", [circle((0, 0), 0.55, "#fff6b022", outline("#fff2a0", 0.07)),
                                       circle((0, 0), 0.7, "#00000000", outline("#fff2a055", 0.05))] +
                      [poly([(0, 0.82), (0.07, 0.95), (0, 1.08), (-0.07, 0.95)], "#fffbe0"),
                       poly([(0.82, 0), (0.95, 0.07), (1.08, 0), (0.95, -0.07)], "#fffbe0"),
                       poly([(0, -0.82), (0.07, -0.95), (0, -1.08), (-0.07, -0.95)], "#fffbe0"),
                       poly([(-0.82, 0), (-0.95, 0.07), (-1.08, 0), (-0.95, -0.07)], "#fffbe0")]))
    out.append(sprite("fx_bolt", [line([(-0.4, 0.45), (0.05, 0.08), (-0.12, 0.0), (0.4, -0.45)], 0.12, "#2a8cff"),
                                  line([(-0.4, 0.45), (0.05, 0.08), (-0.12, 0.0), (0.4, -0.45)], 0.05, "#d8f6ff")],
                      box=(-0.5, -0.5, 0.5, 0.5), pivot_at=(0, 0)))
    rays = []
    for i in range(12):
        a = i * 30
        rays.append(poly([(math.cos(math.radians(a - 7)) * 0.4, math.sin(math.radians(a - 7)) * 0.4),
                          (math.cos(math.radians(a)) * (1.0 if i % 2 else 0.8), math.sin(math.radians(a)) * (1.0 if i % 2 else 0.8)),
                          (math.cos(math.radians(a + 7)) * 0.4, math.sin(math.radians(a + 7)) * 0.4)], "#ffd24a88"))
    out.append(sprite("fx_sun_rays", rays + [circle((0, 0), 0.42, "#ffe27a66", outline("#ffd24a99", 0.05))]))
    out.append(sprite("fx_puff", [circle((0, 0), 0.45, "#ffffff"), circle((0.2, 0.15), 0.3, "#ffffff")], box=(-0.5, -0.5, 0.5, 0.5), pivot_at=(0, 0)))
    return out


# ------------------------------------------------------------------ fighter extras
def extras():
    out = []
    out.append(sprite("fighter_hpbar_back", [rrect((0, 0), (1.5, 0.26), 0.1, "#15151c", outline("#0a0a0e", 0.04)),
                                             rrect((0, 0.0), (1.38, 0.15), 0.06, "#3a3a46")]))
    out.append(sprite("fighter_hpbar_fill", [rrect((0.69, 0), (1.38, 0.15), 0.06, "#ffffff"),
                                             rrect((0.69, 0.035), (1.3, 0.045), 0.02, "#ffffffcc")],
                      box=(0, -0.08, 1.38, 0.08), pivot_at=(0, 0)))
    # A white fill stays white under any tint: the highlight line is drawn as a lighter fill of its own.
    out[-1]["shapes"][0]["fill"] = "#e6e6e6"
    out.append(sprite("fighter_player_marker", [poly([(-0.2, 0.16), (0.2, 0.16), (0, -0.14)], "#7dff6a", outline("#0c2a0c", 0.05))]))
    out.append(sprite("fighter_enemy_arrow", [poly([(-0.35, 0.16), (0.1, 0.16), (0.1, 0.32), (0.5, 0), (0.1, -0.32), (0.1, -0.16), (-0.35, -0.16)],
                                                   "#ff4a3a", outline("#2a0806", 0.06))]))
    out.append(sprite("fighter_weapon_arrow", [poly([(-0.16, 0.4), (0.16, 0.4), (0.16, 0.05), (0.34, 0.05), (0, -0.4), (-0.34, 0.05), (-0.16, 0.05)],
                                                    "#ffe14a", outline("#3a2a06", 0.06))]))
    # The release button: a round button with a hand letting a sword fall.
    out.append(sprite("fighter_release_button", [
        circle((0, 0), 0.62, "#00000055"),
        circle((0, 0.03), 0.6, "#e8483a", outline("#3a0c08", 0.06)),
        circle((0, 0.03), 0.5, "#f2604e"),
        ellipse((-0.12, 0.26), (0.22, 0.1), "#ff9a8a", rotation=20),
        poly([(-0.08, 0.36), (0.08, 0.36), (0.08, -0.02), (0.22, -0.02), (0, -0.3), (-0.22, -0.02), (-0.08, -0.02)], "#ffffff", outline("#3a0c08", 0.05)),
        line([(-0.3, -0.42), (0.3, -0.42)], 0.07, "#ffffff")], box=(-0.68, -0.68, 0.68, 0.68), pivot_at=(0, 0)))
    return out


if __name__ == "__main__":
    import sys
    folder = sys.argv[1]
    write(folder + "/arena_training.json", [sky(), mountains(), hills(), pagoda(), trees(), dummy(), banner(), floor_tile(), wall(),
                                            ceiling(), platform(), grass(), rubble()])
    write(folder + "/fx_effects.json", fx())
    write(folder + "/fighter_parts.json", extras())
