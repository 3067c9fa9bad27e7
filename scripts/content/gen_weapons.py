"""The weapon catalogue: art (in-fight sprite and "weap2" icon), collider shapes and stats.
Design frame: the grip (where the weapon hangs on its joint) at (0, 0), the weapon running
down -y with its striking end at y = -L."""
import math
from spritelib import *

# ---------------------------------------------------------------- palettes by tier
TIERS = {
    0: dict(ol="#1e1a18", metal=("#a3aab1", "#767d85", "#d2d8de"), wood=("#9a6a3c", "#74502c", "#bb8a58"),
            grip=("#5b3a24", "#3f2818"), accent=("#8a6a3a", "#6a4e28"), gem=None, glow=None),
    1: dict(ol="#121a26", metal=("#cfd8e2", "#9eabb9", "#f4f8fc"), wood=("#2f3a56", "#222a40", "#46547a"),
            grip=("#26324c", "#19223a"), accent=("#2f7de1", "#1d5bb0"), gem="#6fc4ff", glow=None),
    2: dict(ol="#1b1026", metal=("#a47ce0", "#744cb4", "#dcc8ff"), wood=("#2e2242", "#1f1630", "#45345f"),
            grip=("#3b2a58", "#281c3e"), accent=("#d46dff", "#9a3ccc"), gem="#f09cff", glow=None),
    3: dict(ol="#2a0e0a", metal=("#dc3e2e", "#a2261a", "#ff8a66"), wood=("#3a1410", "#260c08", "#5a2418"),
            grip=("#4a1812", "#2e0e0a"), accent=("#f2c14e", "#c8901e"), gem="#fff0a0", glow="#ffb43a"),
}
GOLD3 = ("#f2c14e", "#c8901e", "#ffe38a")
OLW = 0.06


def O(p, w=OLW):
    return outline(p["ol"], w)


# Every builder returns (shapes, head, colliders): head lists the shapes of the striking end
# (they get the legendary glow), colliders are ("box", c, size, angle) / ("circle", c, r) /
# ("poly", points) in the weapon's own frame.

def grip(p, top=0.12, bottom=-0.45, r=0.075, wrap=True, pommel=True, mat="grip"):
    s = [capsule((0, top), (0, bottom), r, p[mat][0], O(p, 0.05))]
    if wrap:
        y = top - 0.06
        while y > bottom + 0.04:
            s.append(line([(-r * 0.8, y), (r * 0.8, y - 0.05)], 0.025, p[mat][1]))
            y -= 0.1
    if pommel:
        s.append(circle((0, top + 0.05), 0.09, p["accent"][0], O(p, 0.045)))
    return s


def shaft(p, top, bottom, r=0.065, mat="wood", bands=()):
    s = [capsule((0, top), (0, bottom), r, p[mat][0], O(p, 0.05)),
         line([(r * 0.35, top - 0.05), (r * 0.35, bottom + 0.05)], r * 0.45, p[mat][2] if len(p[mat]) > 2 else p[mat][1])]
    for y in bands:
        s.append(rrect((0, y), (r * 2.6, 0.09), 0.03, p["accent"][0], O(p, 0.04)))
    return s


def gem(p, c, r=0.06):
    if not p["gem"]:
        return []
    return [circle(c, r, p["gem"], O(p, 0.035)), circle((c[0] - r * 0.3, c[1] + r * 0.3), r * 0.3, "#ffffff")]


def sword(p, L, w=0.28, guard=0.62, grip_len=0.45):
    g = grip(p, bottom=-grip_len)
    y0 = -grip_len - 0.06
    guard_s = [rrect((0, y0), (guard, 0.11), 0.04, p["accent"][0], O(p, 0.05))] + gem(p, (0, y0), 0.055)
    blade = [poly([(-w / 2, y0 - 0.05), (w / 2, y0 - 0.05), (w / 2, -L + w * 1.4), (0, -L), (-w / 2, -L + w * 1.4)],
                  p["metal"][0], O(p)),
             poly([(0, y0 - 0.05), (w / 2, y0 - 0.05), (w / 2, -L + w * 1.4), (0, -L)], p["metal"][1]),
             line([(-w * 0.18, y0 - 0.12), (-w * 0.18, -L + w * 1.6)], 0.035, p["metal"][2])]
    head = blade
    col = [("box", (0, (y0 - L) / 2), (w, L + y0), 0), ("box", (0, y0), (guard, 0.11), 0)]
    return g + blade + guard_s, head, col


def greatsword(p, L, w=0.42):
    g = grip(p, bottom=-0.62)
    y0 = -0.68
    guard_s = [poly([(-0.42, y0 + 0.08), (0.42, y0 + 0.08), (0.3, y0 - 0.08), (-0.3, y0 - 0.08)], p["accent"][0], O(p, 0.05))] + gem(p, (0, y0), 0.07)
    blade = [poly([(-w / 2, y0 - 0.06), (w / 2, y0 - 0.06), (w / 2 + 0.04, -L + 0.6), (0, -L), (-w / 2 - 0.04, -L + 0.6)], p["metal"][0], O(p)),
             poly([(0, y0 - 0.06), (w / 2, y0 - 0.06), (w / 2 + 0.04, -L + 0.6), (0, -L)], p["metal"][1]),
             line([(0, y0 - 0.15), (0, -L + 0.5)], 0.06, p["accent"][1] if p["gem"] else p["metal"][2]),
             line([(-w * 0.28, y0 - 0.15), (-w * 0.28, -L + 0.6)], 0.03, p["metal"][2])]
    col = [("box", (0, (y0 - L) / 2), (w + 0.06, L + y0), 0), ("box", (0, y0), (0.8, 0.16), 0)]
    return g + blade + guard_s, blade, col


def katana(p, L, w=0.19, curve=0.26):
    g = grip(p, bottom=-0.6, r=0.07)
    for i in range(5):
        y = -0.05 - i * 0.11
        g.append(poly([(-0.06, y), (0, y - 0.05), (0.06, y), (0, y + 0.05)], p["accent"][0]))
    y0 = -0.66
    tsuba = [ellipse((0, y0), (0.2, 0.06), p["accent"][0], O(p, 0.05))]
    n = 8
    back, edge = [], []
    for i in range(n + 1):
        t = i / n
        y = y0 - 0.05 - t * (L + y0 - 0.05 - 0.0)
        x = curve * t * t
        back.append((x - w / 2, y))
        edge.append((x + w / 2 * (1 - 0.3 * t * t * t), y))
    tip = (curve + 0.1, -L)
    outline_pts = back + [tip] + list(reversed(edge))
    blade = [poly(outline_pts, p["metal"][0], O(p, 0.055)),
             poly(edge[:-1] + [tip] + [(e[0] - w * 0.3, e[1]) for e in reversed(edge[:-1])], p["metal"][2]),
             line([(b[0] + 0.03, b[1]) for b in back[1:-1]], 0.025, p["metal"][1])]
    col = [("poly", [(-w / 2, y0 - 0.05), (w / 2, y0 - 0.05), (curve + w / 2, -L + 0.3), (curve + 0.1, -L), (curve - w / 2, -L + 0.3)])]
    return g + tsuba + blade, blade, col


def axe(p, L, blade=0.62, double=False, bands=True):
    s = shaft(p, 0.15, -L + 0.05, 0.08, bands=[-L + 0.95] if bands else [])
    hy = -L + 0.5
    hh = 0.5 + blade * 0.45
    right = [(0.06, hy + 0.18), (0.2, hy + 0.2), (0.2 + blade * 0.55, hy + hh * 0.9), (0.1 + blade, hy + hh * 0.45),
             (0.12 + blade, hy - hh * 0.55), (0.2 + blade * 0.5, hy - hh * 0.95), (0.2, hy - 0.2), (0.06, hy - 0.18)]
    head = [poly(right, p["metal"][0], O(p))]
    head.append(poly([(0.1 + blade, hy + hh * 0.45), (0.12 + blade, hy - hh * 0.55), (0.2 + blade * 0.5, hy - hh * 0.95),
                      (0.02 + blade * 0.7, hy - hh * 0.4), (blade * 0.7, hy + hh * 0.35)], p["metal"][2]))
    if double:
        left = mirror_x(right)
        head.append(poly(left, p["metal"][0], O(p)))
        head.append(poly([(-0.1 - blade, hy + hh * 0.45), (-0.12 - blade, hy - hh * 0.55), (-0.2 - blade * 0.5, hy - hh * 0.95),
                          (-0.02 - blade * 0.7, hy - hh * 0.4), (-blade * 0.7, hy + hh * 0.35)], p["metal"][1]))
    else:
        head.append(poly([(-0.06, hy + 0.12), (-0.3, hy + 0.04), (-0.34, hy - 0.02), (-0.06, hy - 0.12)], p["metal"][1], O(p, 0.05)))
    head.append(rrect((0, hy), (0.2, 0.46), 0.05, p["metal"][1], O(p, 0.05)))
    head += gem(p, (0, hy), 0.06)
    col = [("box", (0, (0.15 - L) / 2), (0.14, L + 0.1), 0),
           ("poly", [(0.06, hy + hh * 0.7), (0.12 + blade, hy + hh * 0.5), (0.12 + blade, hy - hh * 0.6), (0.06, hy - hh * 0.7)])]
    if double:
        col.append(("poly", [(-0.06, hy + hh * 0.7), (-0.12 - blade, hy + hh * 0.5), (-0.12 - blade, hy - hh * 0.6), (-0.06, hy - hh * 0.7)]))
    return s + head, head, col


def hammer(p, L, hw=0.95, hh=0.56, spike=False):
    s = shaft(p, 0.15, -L + 0.2, 0.08, bands=[-0.45])
    hy = -L + hh / 2
    head = [rrect((0, hy), (hw, hh), 0.07, p["metal"][0], O(p)),
            rrect((0, hy - hh * 0.2), (hw - 0.08, hh * 0.35), 0.04, p["metal"][1]),
            rrect((-hw / 2 + 0.07, hy), (0.08, hh + 0.06), 0.03, p["accent"][0], O(p, 0.04)),
            rrect((hw / 2 - 0.07, hy), (0.08, hh + 0.06), 0.03, p["accent"][0], O(p, 0.04)),
            line([(-hw / 2 + 0.16, hy + hh * 0.28), (hw / 2 - 0.16, hy + hh * 0.28)], 0.04, p["metal"][2])]
    if spike:
        head.insert(0, poly([(0, -L - 0.28), (-0.12, -L + 0.02), (0.12, -L + 0.02)], p["metal"][1], O(p, 0.05)))
    head += gem(p, (0, hy), 0.07)
    col = [("box", (0, (0.15 - L) / 2), (0.14, L), 0), ("box", (0, hy), (hw, hh), 0)]
    return s + head, head, col


def mace(p, L, r=0.36):
    s = shaft(p, 0.15, -L + r, 0.08, mat="metal" if p["gem"] else "wood", bands=[-0.4])
    c = (0, -L + r)
    head = []
    n = 6
    for i in range(n):
        a = math.radians(90 + i * 360 / n)
        head.append(poly([(c[0] + math.cos(a + 0.35) * r * 0.6, c[1] + math.sin(a + 0.35) * r * 0.6),
                          (c[0] + math.cos(a) * r * 1.3, c[1] + math.sin(a) * r * 1.3),
                          (c[0] + math.cos(a - 0.35) * r * 0.6, c[1] + math.sin(a - 0.35) * r * 0.6)], p["metal"][1], O(p, 0.05)))
    head += [circle(c, r, p["metal"][0], O(p)), circle((c[0] - r * 0.3, c[1] + r * 0.3), r * 0.3, p["metal"][2])]
    head += gem(p, c, 0.07)
    col = [("box", (0, (0.15 - L + r) / 2), (0.14, L - r), 0), ("circle", c, r * 1.15)]
    return s + head, head, col


def spiked_ball(p, c, r, spikes=10):
    out = []
    for i in range(spikes):
        a = math.radians(i * 360 / spikes + 9)
        out.append(poly([(c[0] + math.cos(a + 0.22) * r * 0.8, c[1] + math.sin(a + 0.22) * r * 0.8),
                         (c[0] + math.cos(a) * r * 1.45, c[1] + math.sin(a) * r * 1.45),
                         (c[0] + math.cos(a - 0.22) * r * 0.8, c[1] + math.sin(a - 0.22) * r * 0.8)], p["metal"][2], O(p, 0.045)))
    out += [circle(c, r, p["metal"][0], O(p)), circle((c[0] + r * 0.25, c[1] - r * 0.25), r * 0.55, p["metal"][1]),
            circle((c[0] - r * 0.35, c[1] + r * 0.35), r * 0.25, p["metal"][2])]
    return out


def morningstar(p, L, r=0.38):
    s = shaft(p, 0.15, -L + r, 0.085, bands=[-0.45, -L + r * 2 + 0.05])
    c = (0, -L + r)
    head = spiked_ball(p, c, r) + gem(p, c, 0.07)
    col = [("box", (0, (0.15 - L + r) / 2), (0.15, L - r), 0), ("circle", c, r * 1.2)]
    return s + head, head, col


def flail(p, L, r=0.38):
    s = grip(p, bottom=-0.55)
    s.append(rrect((0, -0.6), (0.2, 0.1), 0.03, p["accent"][0], O(p, 0.045)))
    c = (0, -L + r)
    links = []
    y = -0.7
    k = 0
    while y > c[1] + r + 0.05:
        if k % 2 == 0:
            links.append(ellipse((0, y), (0.06, 0.1), p["metal"][1], O(p, 0.04)))
        else:
            links.append(rrect((0, y), (0.05, 0.18), 0.02, p["metal"][0], O(p, 0.04)))
        y -= 0.15
        k += 1
    head = spiked_ball(p, c, r, 12) + gem(p, c, 0.075)
    col = [("box", (0, (-0.6 + c[1]) / 2), (0.12, -0.6 - c[1]), 0), ("box", (0, -0.2), (0.16, 0.7), 0), ("circle", c, r * 1.2)]
    return s + links + head, head, col


def spear(p, L, hl=0.8, hw=0.38, wings=False):
    s = shaft(p, 0.15, -L + hl, 0.075, bands=[-0.5, -L + hl + 0.12])
    y0 = -L + hl
    head = [poly([(0, y0 + 0.06), (hw / 2, y0 - hl * 0.4), (0, -L), (-hw / 2, y0 - hl * 0.4)], p["metal"][0], O(p)),
            poly([(0, y0 + 0.06), (hw / 2, y0 - hl * 0.4), (0, -L)], p["metal"][1]),
            line([(-0.02, y0 - 0.05), (-0.02, -L + 0.12)], 0.03, p["metal"][2])]
    if wings:
        head.insert(0, poly([(-0.06, y0 + 0.02), (-0.3, y0 + 0.16), (-0.2, y0 - 0.06), (0.2, y0 - 0.06), (0.3, y0 + 0.16), (0.06, y0 + 0.02)],
                            p["accent"][0], O(p, 0.045)))
    head.append(rrect((0, y0 + 0.06), (0.16, 0.12), 0.03, p["accent"][0], O(p, 0.04)))
    head += gem(p, (0, y0 + 0.06), 0.05)
    col = [("box", (0, (0.15 - L + hl) / 2), (0.12, L - hl + 0.15), 0),
           ("poly", [(0, y0 + 0.06), (hw / 2, y0 - hl * 0.4), (0, -L), (-hw / 2, y0 - hl * 0.4)])]
    return s + head, head, col


def lance(p, L):
    s = grip(p, bottom=-0.4)
    y0 = -0.5
    head = [poly([(-0.24, y0), (0.24, y0), (0.035, -L + 0.05), (0, -L), (-0.035, -L + 0.05)], p["metal"][0], O(p)),
            poly([(0, y0), (0.24, y0), (0.035, -L + 0.05), (0, -L)], p["metal"][1]),
            line([(-0.1, y0 - 0.1), (-0.02, -L + 0.4)], 0.04, p["metal"][2])]
    for t in (0.25, 0.5, 0.75):
        y = y0 + (-L - y0) * t
        wdt = 0.24 * (1 - t) + 0.035 * t
        head.append(line([(-wdt + 0.02, y), (wdt - 0.02, y - 0.06)], 0.04, p["accent"][0]))
    vamp = [ellipse((0, y0 + 0.02), (0.34, 0.12), p["accent"][0], O(p, 0.05)), ellipse((0, y0 + 0.05), (0.22, 0.05), p["accent"][1])]
    vamp += gem(p, (0, y0 + 0.02), 0.05)
    col = [("poly", [(-0.24, y0), (0.24, y0), (0.04, -L), (-0.04, -L)]), ("box", (0, y0 + 0.02), (0.66, 0.22), 0),
           ("box", (0, -0.15), (0.15, 0.6), 0)]
    return s + head + vamp, head, col


def trident(p, L, pw=0.7, barbs=True):
    s = shaft(p, 0.15, -L + 0.6, 0.075, bands=[-0.5])
    y0 = -L + 0.62
    head = [rrect((0, y0), (pw + 0.12, 0.12), 0.04, p["metal"][0], O(p, 0.05))]
    for x in (-pw / 2, 0, pw / 2):
        top = y0 - 0.04
        tipy = -L if x == 0 else -L + 0.12
        head.append(capsule((x, top), (x, tipy + 0.12), 0.06, p["metal"][0], O(p, 0.045)))
        head.append(poly([(x - 0.12, tipy + 0.2), (x + 0.12, tipy + 0.2), (x, tipy)], p["metal"][0], O(p, 0.045)))
        if barbs:
            head.append(poly([(x - 0.09, tipy + 0.16), (x - 0.13, tipy + 0.3), (x - 0.03, tipy + 0.22)], p["metal"][1], O(p, 0.035)))
    head.append(line([(-pw / 2 + 0.02, y0 + 0.02), (pw / 2 - 0.02, y0 + 0.02)], 0.03, p["metal"][2]))
    head += gem(p, (0, y0), 0.055)
    col = [("box", (0, (0.15 - L + 0.6) / 2), (0.12, L - 0.45), 0), ("box", (0, (y0 - L) / 2), (pw + 0.2, y0 + L + 0.06), 0)]
    return s + head, head, col


def pitchfork(p, L):
    s = shaft(p, 0.15, -L + 0.6, 0.075, bands=[])
    y0 = -L + 0.62
    head = [capsule((-0.24, y0), (0.24, y0), 0.05, p["metal"][1], O(p, 0.045))]
    for x in (-0.24, -0.08, 0.08, 0.24):
        head.append(poly([(x - 0.05, y0), (x + 0.05, y0), (x, -L + (0 if abs(x) < 0.1 else 0.08))], p["metal"][0], O(p, 0.04)))
    head.append(rrect((0, y0 + 0.06), (0.14, 0.14), 0.03, p["metal"][1], O(p, 0.04)))
    col = [("box", (0, (0.15 - L + 0.6) / 2), (0.12, L - 0.45), 0), ("box", (0, (y0 - L) / 2), (0.58, y0 + L + 0.04), 0)]
    return s + head, head, col


def scythe(p, L, bw=1.15):
    s = shaft(p, 0.15, -L + 0.05, 0.08, bands=[-0.5, -L + 0.45])
    y = -L + 0.3

    def qb(p0, p1, p2, n=8):
        return [((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0],
                 (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1]) for t in [i / n for i in range(n + 1)]]
    tip = (bw + 0.15, y - 0.55)
    back = qb((0.04, y + 0.18), (bw * 0.75, y + 0.34), tip)
    edge = qb(tip, (bw * 0.6, y - 0.02), (0.04, y - 0.16))
    head = [poly(back + edge[1:], p["metal"][0], O(p)),
            poly(qb((0.1, y - 0.06), (bw * 0.6, y + 0.02), (bw + 0.05, y - 0.47)) + list(reversed(edge[1:-1])), p["metal"][2]),
            rrect((0.0, y), (0.22, 0.36), 0.04, p["accent"][0], O(p, 0.045))]
    head += gem(p, (0.0, y), 0.06)
    col = [("box", (0, (0.15 - L) / 2), (0.14, L + 0.1), 0),
           ("poly", [(0.04, y - 0.16), (0.04, y + 0.18), (bw * 0.6, y + 0.22), tip, (bw * 0.6, y - 0.02)])]
    return s + head, head, col


def sickle(p, L):
    s = grip(p, bottom=-0.5, mat="wood")
    c = (0.34, -L + 0.6)
    outer = [(c[0] + 0.6 * math.cos(math.radians(a)), c[1] + 0.62 * math.sin(math.radians(a))) for a in range(180, 380, 20)]
    inner = [(c[0] + 0.38 * math.cos(math.radians(a)) + 0.06, c[1] + 0.38 * math.sin(math.radians(a)) + 0.12) for a in range(360, 170, -20)]
    head = [poly([(-0.05, -0.5)] + outer + [(c[0] + 0.6, c[1] + 0.2)] + inner + [(0.05, -0.5)], p["metal"][0], O(p)),
            line(outer[1:-1], 0.04, p["metal"][2])]
    col = [("box", (0, -0.2), (0.15, 0.75), 0), ("poly", [(-0.05, -0.5), (-0.2, c[1] - 0.1), (c[0], c[1] - 0.56), (c[0] + 0.55, c[1] - 0.1), (c[0] + 0.6, c[1] + 0.2), (0.05, -0.5)])]
    return s + head, head, col


def club(p, L, spikes=False, knots=True, r_end=0.3):
    if p["gem"]:  # the better clubs are cast, not carved
        p = dict(p, wood=p["metal"])
    pts = [(-0.07, 0.12), (0.07, 0.12), (0.1, -0.4), (r_end * 0.8, -L + r_end * 2.3), (r_end, -L + r_end), (r_end * 0.6, -L + 0.06),
           (0, -L), (-r_end * 0.6, -L + 0.06), (-r_end, -L + r_end), (-r_end * 0.8, -L + r_end * 2.3), (-0.1, -0.4)]
    body = [poly(pts, p["wood"][0], O(p)),
            poly([(0.0, 0.12), (0.07, 0.12), (0.1, -0.4), (r_end * 0.8, -L + r_end * 2.3), (r_end, -L + r_end), (r_end * 0.6, -L + 0.06), (0, -L)], p["wood"][1]),
            line([(-0.03, -0.1), (-r_end * 0.45, -L + r_end * 2.2), (-r_end * 0.6, -L + r_end)], 0.04, p["wood"][2])]
    if knots:
        body += [ellipse((0.06, -L + r_end * 2.0), (0.05, 0.035), p["wood"][1], O(p, 0.03)),
                 ellipse((-0.08, -L + r_end * 1.1), (0.045, 0.03), p["wood"][1], O(p, 0.03))]
    head = list(body)
    if spikes:
        sp = []
        for (x, y, a) in ((r_end, -L + r_end * 1.2, 0), (-r_end, -L + r_end * 1.5, 180), (r_end * 0.86, -L + r_end * 2.1, 15),
                          (-r_end * 0.9, -L + r_end * 0.6, 200), (r_end * 0.7, -L + r_end * 0.3, -30), (-r_end * 0.78, -L + r_end * 2.2, 165)):
            d = (math.cos(math.radians(a)), math.sin(math.radians(a)))
            n = (-d[1], d[0])
            sp.append(poly([(x - n[0] * 0.05, y - n[1] * 0.05), (x + d[0] * 0.2, y + d[1] * 0.2), (x + n[0] * 0.05, y + n[1] * 0.05)],
                           p["metal"][0], O(p, 0.04)))
        head = sp + head
    s = [rrect((0, -0.1), (0.2, 0.3), 0.04, p["grip"][0], O(p, 0.045))]
    col = [("poly", [(-0.08, 0.12), (0.08, 0.12), (r_end, -L + r_end * 1.8), (r_end, -L + r_end * 0.6), (0, -L), (-r_end, -L + r_end * 0.6), (-r_end, -L + r_end * 1.8)])]
    return head + s, head, col


def staff(p, L):
    s = shaft(p, 0.2, -L + 0.1, 0.09, bands=[-0.35, -L + 0.45])
    head = [circle((0, -L + 0.12), 0.13, p["wood"][1], O(p, 0.05)), rrect((0, -L + 0.3), (0.2, 0.12), 0.03, p["metal"][0], O(p, 0.045))]
    col = [("box", (0, (0.2 - L) / 2), (0.16, L + 0.2), 0), ("circle", (0, -L + 0.12), 0.14)]
    return s + head, head, col


def cleaver(p, L):
    g = grip(p, bottom=-0.45, mat="wood")
    g += [circle((0, -0.12), 0.025, p["metal"][2]), circle((0, -0.3), 0.025, p["metal"][2])]
    y0 = -0.5
    blade = [poly([(-0.1, y0), (0.46, y0), (0.5, -L + 0.1), (0.4, -L), (-0.12, -L + 0.05), (-0.12, y0 - 0.1)], p["metal"][0], O(p)),
             poly([(0.3, y0), (0.46, y0), (0.5, -L + 0.1), (0.4, -L), (0.32, -L + 0.02)], p["metal"][2]),
             circle((0.28, y0 - 0.16), 0.06, "#00000000", O(p, 0.04))]
    col = [("box", (0.18, (y0 - L) / 2), (0.62, L + y0), 0), ("box", (0, -0.17), (0.15, 0.65), 0)]
    return g + blade, blade, col


def pick(p, L):
    s = shaft(p, 0.15, -L + 0.12, 0.08, bands=[-0.45])
    hy = -L + 0.3
    h0 = [poly([(0.06, 0.1), (0.5, 0.02), (0.82, -0.22), (0.46, -0.12), (0.06, -0.1)], p["metal"][0], O(p)),
          poly([(0.46, -0.12), (0.82, -0.22), (0.5, -0.02)], p["metal"][1]),
          rrect((-0.24, 0), (0.3, 0.26), 0.05, p["metal"][1], O(p, 0.05)),
          rrect((0, 0), (0.18, 0.36), 0.05, p["accent"][0], O(p, 0.05))]
    head = transform(h0, 1.35, 0, (0, hy))
    for h in head:
        if "outline" in h: h["outline"]["width"] = min(h["outline"]["width"], OLW)
    head += gem(p, (0, hy), 0.06)
    col = [("box", (0, (0.15 - L) / 2), (0.13, L), 0),
           ("poly", [(-0.54, hy + 0.19), (0.68, hy + 0.08), (1.13, hy - 0.32), (-0.54, hy - 0.19)])]
    return s + head, head, col


def halberd(p, L):
    s = shaft(p, 0.15, -L + 0.5, 0.075, bands=[-0.5, -L + 1.2])
    y0 = -L + 0.9
    head = [poly([(0, y0 + 0.1), (0.1, y0 - 0.3), (0, -L), (-0.1, y0 - 0.3)], p["metal"][0], O(p)),
            poly([(0.05, y0 + 0.05), (0.3, y0 + 0.22), (0.62, y0 + 0.1), (0.6, y0 - 0.36), (0.3, y0 - 0.38), (0.05, y0 - 0.25)], p["metal"][0], O(p)),
            poly([(0.44, y0 + 0.14), (0.62, y0 + 0.1), (0.6, y0 - 0.36), (0.46, y0 - 0.37)], p["metal"][2]),
            poly([(-0.05, y0 + 0.0), (-0.34, y0 - 0.04), (-0.44, y0 - 0.22), (-0.3, y0 - 0.14), (-0.05, y0 - 0.18)], p["metal"][1], O(p, 0.05)),
            rrect((0, y0 + 0.14), (0.16, 0.12), 0.03, p["accent"][0], O(p, 0.04))]
    head += gem(p, (0.3, y0 - 0.08), 0.05)
    col = [("box", (0, (0.15 - L) / 2), (0.12, L + 0.1), 0), ("poly", [(0.05, y0 + 0.22), (0.62, y0 + 0.12), (0.6, y0 - 0.38), (0.05, y0 - 0.3)]),
           ("poly", [(0, y0 - 0.3), (0.1, y0 - 0.3), (0, -L), (-0.1, y0 - 0.3)])]
    return s + head, head, col


def anchor(p, L):
    s = [circle((0, 0.05), 0.17, "#00000000", outline(p["metal"][1], 0.09)), circle((0, 0.05), 0.17, "#00000000", outline(p["ol"], 0.02))]
    s += shaft(p, -0.1, -L + 0.2, 0.08, mat="metal")
    s.append(rrect((0, -0.45), (0.7, 0.12), 0.04, p["accent"][0], O(p, 0.05)))
    arm = [(0, -L + 0.05)]
    arc = [(0.62 * math.sin(math.radians(a)), -L + 0.62 - 0.62 * math.cos(math.radians(a))) for a in range(0, 100, 15)]
    head = [line([(-a[0], a[1]) for a in reversed(arc)] + arc, 0.16, p["ol"]),
            line([(-a[0], a[1]) for a in reversed(arc)] + arc, 0.1, p["metal"][0])]
    for sgn in (1, -1):
        tx, ty = arc[-1]
        head.append(poly([(sgn * (tx - 0.1), ty - 0.12), (sgn * (tx + 0.18), ty + 0.28), (sgn * (tx + 0.06), ty - 0.16)], p["metal"][0], O(p, 0.05)))
    head.append(circle((0, -L + 0.05), 0.1, p["metal"][1], O(p, 0.045)))
    head += gem(p, (0, -0.45), 0.05)
    col = [("box", (0, (0.2 - L) / 2), (0.16, L), 0), ("box", (0, -L + 0.25), (1.3, 0.35), 0), ("box", (0, -0.45), (0.7, 0.12), 0)]
    return s + head, head, col


def key(p, L):
    s = [circle((0, -0.05), 0.3, "#00000000", outline(p["ol"], 0.2)), circle((0, -0.05), 0.3, "#00000000", outline(p["accent"][0], 0.13)),
         circle((0, -0.05), 0.1, p["accent"][1], O(p, 0.04))]
    s += [capsule((0, -0.35), (0, -L + 0.1), 0.08, p["metal"][0], O(p, 0.05)),
          line([(0.03, -0.4), (0.03, -L + 0.15)], 0.035, p["metal"][2]),
          rrect((0, -0.42), (0.3, 0.08), 0.03, p["accent"][0], O(p, 0.04))]
    head = [poly([(0.06, -L + 0.55), (0.45, -L + 0.55), (0.45, -L + 0.4), (0.3, -L + 0.4), (0.3, -L + 0.3), (0.45, -L + 0.3),
                  (0.45, -L + 0.05), (0.06, -L + 0.05)], p["metal"][0], O(p)),
            rect((0.2, -L + 0.47), (0.2, 0.05), p["metal"][2])]
    head += gem(p, (0, -0.05), 0.07)
    col = [("box", (0, (-0.35 - L) / 2), (0.16, L - 0.35), 0), ("circle", (0, -0.05), 0.38), ("box", (0.25, -L + 0.3), (0.42, 0.5), 0)]
    return s + head, head, col


# ---------------------------------------------------------------- the catalogue
# index: (name, builder, length, kw, damage, chanceCrit, critDamage, stun, disarm, lifeSteal, fire, backDamage, mass, drag, price)
CATALOGUE = [
    ("Oak Staff", staff, 2.2, {}, 8, 4, 0, 0.9, 4, 0, 0, 0, 0.7, 0.10, 10),
    ("Iron Sword", sword, 1.9, {}, 10, 6, 0, 0.8, 4, 0, 0, 0, 0.8, 0.10, 20),
    ("Wooden Club", club, 1.6, {}, 9, 5, 0, 1.1, 3, 0, 0, 0, 0.8, 0.11, 25),
    ("Hatchet", axe, 1.6, dict(blade=0.4, bands=False), 11, 7, 0, 0.9, 5, 0, 0, 0, 0.8, 0.11, 30),
    ("Pitchfork", pitchfork, 2.6, {}, 10, 5, 0, 0.8, 8, 0, 0, 0, 0.8, 0.12, 35),
    ("Spiked Club", club, 1.8, dict(spikes=True), 12, 7, 0, 1.1, 4, 0, 0, 0, 0.9, 0.12, 40),
    ("Iron Mace", mace, 1.9, {}, 12, 6, 0, 1.2, 5, 0, 0, 0, 0.9, 0.12, 45),
    ("Hunting Spear", spear, 2.8, {}, 11, 9, 0, 0.8, 6, 0, 0, 0, 0.8, 0.13, 50),
    ("Sledgehammer", hammer, 2.2, dict(hw=0.8, hh=0.55), 14, 5, 0, 1.3, 4, 0, 0, 0, 0.95, 0.13, 60),
    ("Sickle", sickle, 1.5, {}, 11, 10, 0, 0.8, 7, 0, 0, 0, 0.7, 0.13, 65),
    ("Woodcutter Axe", axe, 2.4, {}, 13, 8, 0, 1.0, 6, 0, 0, 0, 0.9, 0.14, 75),
    ("Ball and Chain", flail, 2.2, {}, 13, 7, 0, 1.2, 5, 0, 0, 0, 0.92, 0.14, 85),
    ("Cleaver", cleaver, 1.6, {}, 12, 10, 0, 0.9, 6, 0, 0, 0, 0.9, 0.15, 90),
    ("Pike", spear, 3.4, dict(hl=0.65, hw=0.3), 13, 9, 0, 0.9, 7, 0, 0, 0, 0.9, 0.15, 100),
    ("War Pick", pick, 2.2, {}, 14, 9, 0, 1.1, 8, 0, 0, 0, 0.95, 0.16, 110),
    # steel, blue accents
    ("Steel Katana", katana, 2.3, {}, 19, 12, 0.2, 1.0, 9, 0, 0, 0, 1.0, 0.18, 150),
    ("Halberd", halberd, 3.2, {}, 20, 10, 0.2, 1.2, 12, 0, 0, 1, 1.2, 0.19, 170),
    ("Morning Star", morningstar, 2.3, {}, 21, 11, 0.2, 1.55, 9, 0, 0, 1, 1.2, 0.2, 185),
    ("Battle Axe", axe, 2.5, dict(double=True, blade=0.5), 22, 12, 0.25, 1.2, 10, 2, 0, 1, 1.25, 0.21, 200),
    ("Trident", trident, 3.0, {}, 21, 13, 0.25, 1.1, 14, 2, 0, 1, 1.15, 0.22, 220),
    ("Warhammer", hammer, 2.6, dict(hw=0.86, hh=0.48, spike=True), 24, 10, 0.3, 1.6, 10, 3, 0, 2, 1.3, 0.23, 240),
    # purple rare metals
    ("Amethyst Scythe", scythe, 3.0, {}, 29, 16, 0.4, 1.3, 12, 4, 0, 2, 1.35, 0.27, 320),
    ("Void Lance", lance, 3.6, {}, 30, 15, 0.4, 1.4, 18, 4, 0, 2, 1.45, 0.28, 350),
    ("Crystal Flail", flail, 2.7, dict(r=0.4), 31, 15, 0.4, 1.8, 12, 5, 0, 2, 1.5, 0.3, 380),
    ("Shadow Greatsword", greatsword, 3.0, {}, 33, 18, 0.45, 1.4, 14, 6, 0, 3, 1.55, 0.31, 420),
    # legendary red and gold, glowing
    ("Dragon Blade", greatsword, 3.1, dict(w=0.4), 40, 22, 0.6, 1.5, 15, 8, 6, 3, 1.7, 0.34, 520),
    ("Inferno Axe", axe, 2.9, dict(double=True, blade=0.6), 42, 20, 0.6, 1.4, 14, 8, 8, 3, 1.8, 0.35, 580),
    ("Sun Maul", hammer, 3.0, dict(hw=1.0, hh=0.58), 45, 18, 0.7, 2.0, 16, 8, 5, 4, 2.0, 0.36, 640),
    ("Phoenix Spear", spear, 3.6, dict(hl=0.75, hw=0.32, wings=True), 41, 25, 0.7, 1.4, 16, 10, 7, 3, 1.7, 0.37, 680),
    ("Blood Scythe", scythe, 3.4, dict(bw=1.3), 43, 24, 0.8, 1.5, 15, 15, 0, 4, 1.8, 0.38, 720),
    ("King's Trident", trident, 3.5, dict(pw=0.62), 44, 22, 0.8, 1.6, 20, 10, 0, 4, 1.85, 0.39, 760),
    ("Meteor Flail", flail, 3.0, dict(r=0.4), 46, 20, 0.8, 1.7, 14, 10, 6, 4, 2.0, 0.4, 820),
    ("Golden Katana", katana, 2.9, dict(w=0.17, curve=0.28), 42, 28, 1.0, 1.4, 16, 12, 0, 4, 1.7, 0.4, 860),
    ("Titan Club", club, 2.8, dict(spikes=True, r_end=0.34), 48, 20, 0.8, 1.9, 15, 10, 0, 5, 2.1, 0.41, 900),
    ("Kraken Anchor", anchor, 3.2, {}, 47, 21, 0.9, 1.8, 18, 12, 0, 5, 2.2, 0.42, 950),
    ("Skeleton Key", key, 2.6, {}, 45, 26, 1.0, 1.6, 25, 14, 0, 5, 1.9, 0.42, 1000),
]


def tier_of(i):
    return 3 if i >= 25 else 2 if i >= 21 else 1 if i >= 15 else 0


def key_of(name):
    return "".join(c if c.isalnum() else "_" for c in name.lower().replace("'", "")).strip("_").replace("__", "_")


def palette(i, name):
    p = dict(TIERS[tier_of(i)])
    if tier_of(i) == 0 and i in (0, 2, 5):  # all-wood pieces keep a wooden "metal" band
        p = dict(p)
    if tier_of(i) == 3 and any(w in name for w in ("Golden", "Key", "Sun", "King")):
        p = dict(p, metal=GOLD3, accent=("#dc3e2e", "#a2261a"), gem="#ff6a4a")
    return p


def glow_layer(head, color):
    out = []
    for s in head:
        g = dict(s)
        if s["kind"] == "polyline":
            g["width"] = s["width"] + 0.3
            g["fill"] = color + "40"
        else:
            g["fill"] = color + "40"
            g["outline"] = {"color": color + "40", "width": 0.3}
        out.append(g)
    for s in head:
        g = dict(s)
        if s["kind"] == "polyline":
            g["width"] = s["width"] + 0.14
            g["fill"] = color + "66"
        else:
            g["fill"] = color + "66"
            g["outline"] = {"color": color + "66", "width": 0.14}
        out.append(g)
    return out


def build():
    sprites, meta = [], []
    for i, entry in enumerate(CATALOGUE):
        name, fn, L, kw = entry[:4]
        p = palette(i, name)
        shapes, head, col = fn(p, L, **kw)
        if p["glow"]:
            shapes = glow_layer(head, p["glow"]) + shapes
        k = key_of(name)
        spr = sprite("weapon_%s" % k, shapes, margin=0.03)
        # The icon: the same drawing turned to the diagonal (striking end up-right), fitted
        # into a 1.2 x 1.2 box with outlines kept bold.
        # Long weapons are drawn shorter for the icon so that the striking end stays readable.
        Li = min(L, 1.45 + 0.2 * (L - 1.45))
        ishapes, ihead, _ = fn(p, Li, **kw)
        if p["glow"]:
            ishapes = glow_layer(ihead, p["glow"]) + ishapes
        shapes_for_icon = ishapes
        turned = transform(shapes_for_icon, 1.0, 135)
        x0, y0, x1, y1 = bounds(turned)
        sc = 1.1 / max(x1 - x0, y1 - y0)
        icon = transform(shapes_for_icon, sc, 135, min_outline=0.035)
        x0, y0, x1, y1 = bounds(icon)
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        icon = transform(icon, 1.0, 0, (-cx, -cy))
        ico = sprite("weapon_%s_icon" % k, icon, box=(-0.6, -0.6, 0.6, 0.6), pivot_at=(0, 0))
        sprites += [spr, ico]
        meta.append(dict(index=i, name=name, key=k, L=L, colliders=col, sprite=spr["name"], icon=ico["name"]))
    return sprites, meta


if __name__ == "__main__":
    import json, sys
    sprites, meta = build()
    write(sys.argv[1], sprites)
    json.dump(meta, open(sys.argv[2], "w"), indent=1)
