"""Helpers to author Ragblade vector sprites in a free design frame and emit them
in the sprite file format (box origin bottom-left, pivot as a fraction)."""
import json
import math

R = lambda v: round(v, 4)


def rot(p, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return (p[0] * c - p[1] * s, p[0] * s + p[1] * c)


# Shapes are dicts in design coordinates (any origin); keys as in the file format.
def outline(color, width):
    return {"color": color, "width": width}


def circle(c, r, fill, ol=None):
    s = {"kind": "circle", "center": list(c), "radius": r, "fill": fill}
    if ol: s["outline"] = ol
    return s


def ellipse(c, radii, fill, ol=None, rotation=0):
    s = {"kind": "ellipse", "center": list(c), "radii": list(radii), "fill": fill}
    if rotation: s["rotation"] = rotation
    if ol: s["outline"] = ol
    return s


def rect(c, size, fill, ol=None, rotation=0):
    s = {"kind": "rect", "center": list(c), "size": list(size), "fill": fill}
    if rotation: s["rotation"] = rotation
    if ol: s["outline"] = ol
    return s


def rrect(c, size, radius, fill, ol=None, rotation=0):
    s = {"kind": "roundedRect", "center": list(c), "size": list(size), "radius": radius, "fill": fill}
    if rotation: s["rotation"] = rotation
    if ol: s["outline"] = ol
    return s


def capsule(a, b, r, fill, ol=None):
    s = {"kind": "capsule", "from": list(a), "to": list(b), "radius": r, "fill": fill}
    if ol: s["outline"] = ol
    return s


def poly(pts, fill, ol=None):
    s = {"kind": "polygon", "points": [list(p) for p in pts], "fill": fill}
    if ol: s["outline"] = ol
    return s


def line(pts, width, fill):
    return {"kind": "polyline", "points": [list(p) for p in pts], "width": width, "fill": fill}


def mirror_x(pts):
    return [(-x, y) for x, y in pts]


def transform(shapes, scale=1.0, deg=0.0, offset=(0, 0), min_outline=None):
    """Scale about the design origin, turn by deg, then move by offset."""
    out = []

    def tp(p):
        q = rot((p[0] * scale, p[1] * scale), deg)
        return [q[0] + offset[0], q[1] + offset[1]]

    for s in shapes:
        t = dict(s)
        k = s["kind"]
        if k in ("circle",):
            t["center"] = tp(s["center"]); t["radius"] = s["radius"] * scale
        elif k == "ellipse":
            t["center"] = tp(s["center"]); t["radii"] = [r * scale for r in s["radii"]]
            t["rotation"] = s.get("rotation", 0) + deg
        elif k in ("rect", "roundedRect"):
            t["center"] = tp(s["center"]); t["size"] = [v * scale for v in s["size"]]
            if k == "roundedRect": t["radius"] = s["radius"] * scale
            t["rotation"] = s.get("rotation", 0) + deg
        elif k == "capsule":
            t["from"] = tp(s["from"]); t["to"] = tp(s["to"]); t["radius"] = s["radius"] * scale
        elif k == "polygon":
            t["points"] = [tp(p) for p in s["points"]]
        elif k == "polyline":
            t["points"] = [tp(p) for p in s["points"]]; t["width"] = s["width"] * scale
        if "outline" in s:
            w = s["outline"]["width"] * scale
            if min_outline: w = max(w, min_outline)
            t["outline"] = {"color": s["outline"]["color"], "width": w}
        if t.get("rotation", None) is not None and abs(t.get("rotation", 0)) < 1e-9:
            t.pop("rotation", None)
        out.append(t)
    return out


def _rect_corners(c, size, deg):
    hw, hh = size[0] / 2, size[1] / 2
    return [(c[0] + q[0], c[1] + q[1]) for q in (rot((x, y), deg) for x, y in ((-hw, -hh), (hw, -hh), (hw, hh), (-hw, hh)))]


def bounds(shapes):
    xs0, ys0, xs1, ys1 = [], [], [], []
    for s in shapes:
        k = s["kind"]
        pad = s["outline"]["width"] / 2 if "outline" in s else 0
        if k == "circle":
            (x, y), r = s["center"], s["radius"] + pad
            b = (x - r, y - r, x + r, y + r)
        elif k == "ellipse":
            (x, y) = s["center"]; rx, ry = s["radii"]; a = math.radians(s.get("rotation", 0))
            ex = math.sqrt((rx * math.cos(a)) ** 2 + (ry * math.sin(a)) ** 2) + pad
            ey = math.sqrt((rx * math.sin(a)) ** 2 + (ry * math.cos(a)) ** 2) + pad
            b = (x - ex, y - ey, x + ex, y + ey)
        elif k in ("rect", "roundedRect"):
            cs = _rect_corners(s["center"], s["size"], s.get("rotation", 0))
            b = (min(p[0] for p in cs) - pad, min(p[1] for p in cs) - pad, max(p[0] for p in cs) + pad, max(p[1] for p in cs) + pad)
        elif k == "capsule":
            r = s["radius"] + pad
            a, c = s["from"], s["to"]
            b = (min(a[0], c[0]) - r, min(a[1], c[1]) - r, max(a[0], c[0]) + r, max(a[1], c[1]) + r)
        else:
            pts = s["points"]
            if k == "polyline": pad = s["width"] / 2
            b = (min(p[0] for p in pts) - pad, min(p[1] for p in pts) - pad, max(p[0] for p in pts) + pad, max(p[1] for p in pts) + pad)
        xs0.append(b[0]); ys0.append(b[1]); xs1.append(b[2]); ys1.append(b[3])
    return min(xs0), min(ys0), max(xs1), max(ys1)


def _round_shape(s):
    t = {}
    for k, v in s.items():
        if isinstance(v, float): t[k] = R(v)
        elif isinstance(v, list) and v and isinstance(v[0], list): t[k] = [[R(a) for a in p] for p in v]
        elif isinstance(v, list) and v and isinstance(v[0], (int, float)): t[k] = [R(a) for a in v]
        elif isinstance(v, dict): t[k] = {kk: (R(vv) if isinstance(vv, float) else vv) for kk, vv in v.items()}
        else: t[k] = v
    return t


def sprite(name, shapes, margin=0.02, box=None, pivot_at=(0, 0)):
    """A sprite whose pivot sits on design point pivot_at. box=(x0, y0, x1, y1) in design
    coordinates forces the box; otherwise the shapes' bounds plus a margin."""
    if box is None:
        x0, y0, x1, y1 = bounds(shapes)
        x0 -= margin; y0 -= margin; x1 += margin; y1 += margin
    else:
        x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    moved = transform(shapes, 1.0, 0.0, (-x0, -y0))
    px = (pivot_at[0] - x0) / w
    py = (pivot_at[1] - y0) / h
    return {"name": name, "size": [R(w), R(h)], "pivot": [R(px), R(py)],
            "shapes": [_round_shape(s) for s in moved]}


def write(path, sprites):
    names = [s["name"] for s in sprites]
    assert len(names) == len(set(names)), path
    with open(path, "w") as f:
        f.write('{\n  "sprites": [\n')
        for i, s in enumerate(sprites):
            head = {k: s[k] for k in ("name", "size", "pivot")}
            f.write("    {" + json.dumps(head)[1:-1] + ', "shapes": [\n')
            for j, sh in enumerate(s["shapes"]):
                f.write("      " + json.dumps(sh) + ("," if j < len(s["shapes"]) - 1 else "") + "\n")
            f.write("    ]}" + ("," if i < len(sprites) - 1 else "") + "\n")
        f.write("  ]\n}\n")
