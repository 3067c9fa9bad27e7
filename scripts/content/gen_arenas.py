"""The fight arenas: one prefab "Arena_<Name>" each, from the table below. An arena is the play
layer (floor, walls, ceiling, platforms, each with its collider), the backdrop layers behind it
(sky, mountains, hills, a middle row of silhouettes), a thin front layer of tufts, the spawn
points "resp1" (left) and "resp2" (right) that survival and the second story opponent use, and a
"CameraBounds" marker whose name the scenes read their camera limits from.

Each arena draws its own art (gen_arena_art.py), one palette per story chapter.
Run from the repository root: python3 scripts/content/gen_arenas.py"""
import json
import os

FLOOR_TOP = -9.5            # the camera's lowest position (-6) keeps the floor's edge in view
L_ARENA = 3
VIEW_HALF_HEIGHT = 7.0
# How far inside the walls the camera stops: the player at a wall stays within 3 units of the
# screen's centre, clear of the joystick (bottom left) and the release button (bottom right).
CAMERA_INSET = 4.0

# name: inner half width, height floor to ceiling, whether the middle row is of tall pieces
# (towers, spires) or wide ones (trees), platforms (x, y). The art of each is
# "<name in lower case>_<piece>" in assets/sprites/arena_places.json (gen_arena_art.py).
ARENAS = {
    "Fields": dict(half=44, height=27, tall=False, plats=[(-30, -3.5), (-12, 1.5), (8, -3.0), (26, 2.0), (-20, 8.5), (16, 9.0)]),
    "Forest": dict(half=48, height=30, tall=False, plats=[(-36, -3.0), (-20, 2.5), (-4, -2.5), (12, 3.5), (30, -2.0), (-28, 10.5), (4, 10.0), (24, 12.0)]),
    "DesertFort": dict(half=52, height=28, tall=True, plats=[(-40, -3.0), (-22, 2.0), (0, -3.5), (20, 2.5), (40, -3.0), (-10, 9.5), (14, 11.0)]),
    "SnowPeaks": dict(half=46, height=33, tall=False, plats=[(-32, -4.0), (-16, 1.0), (2, -2.0), (18, 4.0), (34, -1.5), (-24, 9.0), (8, 11.0), (30, 15.0)]),
    "Volcano": dict(half=50, height=31, tall=True, plats=[(-38, -2.5), (-18, 3.0), (0, -3.0), (18, 2.5), (38, -2.0), (-28, 11.0), (10, 12.5)]),
    "NightCastle": dict(half=56, height=34, tall=True, plats=[(-44, -3.0), (-28, 2.5), (-10, -2.5), (8, 3.0), (26, -3.0), (44, 1.5), (-20, 10.0), (16, 11.5), (36, 14.5)]),
}
# The rock past each wall is the wall's art set back in shade.
BEYOND_WALL = "#b4b0b8"


def sr(sprite, order, color=None, flip=False):
    c = {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": order}
    if color:
        c["color"] = color
    if flip:
        c["flipX"] = True
    return c


def arena(name, a):
    art = name.lower() + "_"
    half, height = a["half"], a["height"]
    ceil = FLOOR_TOP + height
    span = 2 * half
    back = {"name": "Backdrop", "children": [
        {"name": "Sky", "position": [0, FLOOR_TOP + height / 2, 34], "scale": [(span + 60) / 36.0, (height + 30) / 16.0, 1],
         "components": [sr(art + "sky", -99)]}]}
    for i, x in enumerate(range(-int(half) - 20, int(half) + 21, 40)):
        back["children"].append({"name": "Mountains%d" % i, "position": [x, FLOOR_TOP + 1.5, 30], "scale": [1.0 if i % 2 == 0 else -1.0, 1, 1],
                                 "components": [sr(art + "far", -90)]})
    for i, x in enumerate(range(-int(half) - 15, int(half) + 16, 30)):
        back["children"].append({"name": "Hills%d" % i, "position": [x, FLOOR_TOP + 0.8, 25], "components": [sr(art + "hills", -85)]})
    step = 22 if a["tall"] else 14
    for i, x in enumerate(range(-int(half) + 6, int(half) - 5, step)):
        back["children"].append({"name": "Row%d" % i, "position": [x, FLOOR_TOP, 20], "scale": [1.0 if i % 2 else -1.0, 1, 1],
                                 "components": [sr(art + "row", -75)]})
    play = [
        {"name": "Floor", "layer": L_ARENA, "position": [0, FLOOR_TOP],
         "components": [{"type": "BoxCollider2D", "offset": [0, -2.0], "size": [span + 40, 4.0], "friction": 0.6}],
         "children": [{"name": "FloorTile%d" % i, "position": [x, 0, 0], "components": [sr(art + "floor", 0)]}
                      for i, x in enumerate(range(-int(half) - 20, int(half) + 21, 10))]},
        {"name": "Ceiling", "layer": L_ARENA, "position": [0, ceil + 0.8],
         "components": [{"type": "BoxCollider2D", "size": [span + 6, 1.6]}],
         "children": [{"name": "Beam%d" % i, "position": [x, 0, 0], "components": [sr(art + "ceiling", 0)]}
                      for i, x in enumerate(range(-int(half), int(half) + 1, 10))]},
    ]
    for side, sx in (("L", -1), ("R", 1)):
        # The wall, and the rock behind it that the camera shows past the wall.
        play.append({"name": "Wall" + side, "layer": L_ARENA, "position": [sx * (half + 1.5), FLOOR_TOP + height / 2],
                     "scale": [1, height / 34.0 + 0.05, 1],
                     "components": [{"type": "BoxCollider2D", "size": [3.0, 34.0]}, sr(art + "wall", 1)],
                     "children": [{"name": "Rock", "position": [sx * 7.5, 0, 1], "scale": [4, 1, 1],
                                   "components": [sr(art + "wall", -2, BEYOND_WALL)]}]})
    plats = {"name": "Platforms", "children": []}
    for i, (x, y) in enumerate(a["plats"]):
        plats["children"].append({"name": "Platform%d" % i, "layer": L_ARENA, "position": [x, y],
                                  "components": [{"type": "BoxCollider2D", "offset": [0, -0.33], "size": [7.0, 0.62], "friction": 0.6},
                                                 sr(art + "platform", 0)]})
    play.append(plats)
    front = {"name": "Front", "children": []}
    for i, x in enumerate(range(-int(half) + 2, int(half) - 1, 5)):
        kind = art + ("rubble" if i % 4 == 3 else "tuft")
        front["children"].append({"name": "Tuft%d" % i, "position": [x + (i * 37 % 7) * 0.3, FLOOR_TOP - 0.02, -1],
                                  "components": [sr(kind, 40)]})
    spawns = [
        {"name": "resp1", "position": [-half + 8, FLOOR_TOP + 2.25]},
        {"name": "resp2", "position": [half - 8, FLOOR_TOP + 2.25]},
        # Read by the scene generator, not by the game: where the camera may go.
        {"name": "CameraBounds", "position": [0, 0],
         "children": [{"name": "Min", "position": [-(half - CAMERA_INSET), -6]},
                      {"name": "Max", "position": [half - CAMERA_INSET, ceil - VIEW_HALF_HEIGHT - 0.5]}]},
    ]
    return {"name": "Arena_" + name, "children": [back] + play + [front] + spawns}


def bounds(name):
    a = ARENAS[name]
    return {"minX": -(a["half"] - CAMERA_INSET), "maxX": a["half"] - CAMERA_INSET,
            "minY": -6.0, "maxY": FLOOR_TOP + a["height"] - VIEW_HALF_HEIGHT - 0.5, "half": a["half"]}


def main():
    for name, a in ARENAS.items():
        path = os.path.join("assets", "prefabs", "Arena_%s.json" % name)
        with open(path, "w") as f:
            json.dump(arena(name, a), f, indent=1)
            f.write("\n")
        print("wrote", path)


if __name__ == "__main__":
    main()
