"""The fight arenas: one prefab "Arena_<Name>" each, from the table below. An arena is the play
layer (floor, walls, ceiling, platforms, each with its collider), the backdrop layers behind it
(sky, mountains, hills, a middle row of silhouettes), a thin front layer of tufts, the spawn
points "resp1" (left) and "resp2" (right) that survival and the second story opponent use, and a
"CameraBounds" marker whose name the scenes read their camera limits from.

The art is the training ground's, tinted per arena, so each chapter has its own palette.
Run from the repository root: python3 scripts/content/gen_arenas.py"""
import json
import os

FLOOR_TOP = -9.5            # the camera's lowest position (-6) keeps the floor's edge in view
L_ARENA = 3
VIEW_HALF_HEIGHT = 7.0
# How far inside the walls the camera stops: the player at a wall stays within 3 units of the
# screen's centre, clear of the joystick (bottom left) and the release button (bottom right).
CAMERA_INSET = 4.0

# name: inner half width, height floor to ceiling, tints, middle-row sprite, platforms (x, y)
ARENAS = {
    "Fields": dict(half=44, height=27, sky="#ffd9b0", far="#d8b9a0", mid="#a8c890", ground="#d8c8a0", wall="#c0b090",
                   accent="#c8e0a0", row="arena_trees", plats=[(-30, -3.5), (-12, 1.5), (8, -3.0), (26, 2.0), (-20, 8.5), (16, 9.0)]),
    "Forest": dict(half=48, height=30, sky="#a8d8b0", far="#8ab894", mid="#6c9c6c", ground="#9cb884", wall="#8aa07c",
                   accent="#88c070", row="arena_trees", plats=[(-36, -3.0), (-20, 2.5), (-4, -2.5), (12, 3.5), (30, -2.0), (-28, 10.5), (4, 10.0), (24, 12.0)]),
    "DesertFort": dict(half=52, height=28, sky="#ffd090", far="#e8b078", mid="#d0a070", ground="#f0c890", wall="#d8a870",
                       accent="#e0c080", row="arena_tower", plats=[(-40, -3.0), (-22, 2.0), (0, -3.5), (20, 2.5), (40, -3.0), (-10, 9.5), (14, 11.0)]),
    "SnowPeaks": dict(half=46, height=33, sky="#d0e4ff", far="#e0ecff", mid="#b8cce8", ground="#e8f0ff", wall="#c0cce0",
                      accent="#f0f8ff", row="arena_trees", plats=[(-32, -4.0), (-16, 1.0), (2, -2.0), (18, 4.0), (34, -1.5), (-24, 9.0), (8, 11.0), (30, 15.0)]),
    "Volcano": dict(half=50, height=31, sky="#ff9070", far="#c06050", mid="#905048", ground="#a07060", wall="#906058",
                    accent="#ff8050", row="arena_tower", plats=[(-38, -2.5), (-18, 3.0), (0, -3.0), (18, 2.5), (38, -2.0), (-28, 11.0), (10, 12.5)]),
    "NightCastle": dict(half=56, height=34, sky="#9098d8", far="#7078b0", mid="#6068a0", ground="#9890b8", wall="#8078a8",
                        accent="#b0a8e0", row="arena_tower", plats=[(-44, -3.0), (-28, 2.5), (-10, -2.5), (8, 3.0), (26, -3.0), (44, 1.5), (-20, 10.0), (16, 11.5), (36, 14.5)]),
}


def sr(sprite, order, color=None, flip=False):
    c = {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": order}
    if color:
        c["color"] = color
    if flip:
        c["flipX"] = True
    return c


def arena(name, a):
    half, height = a["half"], a["height"]
    ceil = FLOOR_TOP + height
    span = 2 * half
    back = {"name": "Backdrop", "children": [
        {"name": "Sky", "position": [0, FLOOR_TOP + height / 2, 34], "scale": [(span + 60) / 36.0, (height + 30) / 16.0, 1],
         "components": [sr("arena_sky", -99, a["sky"])]}]}
    for i, x in enumerate(range(-int(half) - 20, int(half) + 21, 40)):
        back["children"].append({"name": "Mountains%d" % i, "position": [x, FLOOR_TOP + 1.5, 30], "scale": [1.0 if i % 2 == 0 else -1.0, 1, 1],
                                 "components": [sr("arena_mountains", -90, a["far"])]})
    for i, x in enumerate(range(-int(half) - 15, int(half) + 16, 30)):
        back["children"].append({"name": "Hills%d" % i, "position": [x, FLOOR_TOP + 0.8, 25], "components": [sr("arena_hills", -85, a["mid"])]})
    step = 22 if a["row"] == "arena_tower" else 14
    for i, x in enumerate(range(-int(half) + 6, int(half) - 5, step)):
        back["children"].append({"name": "Row%d" % i, "position": [x, FLOOR_TOP, 20], "scale": [1.0 if i % 2 else -1.0, 1, 1],
                                 "components": [sr(a["row"], -75, a["mid"])]})
    play = [
        {"name": "Floor", "layer": L_ARENA, "position": [0, FLOOR_TOP],
         "components": [{"type": "BoxCollider2D", "offset": [0, -2.0], "size": [span + 40, 4.0], "friction": 0.6}],
         "children": [{"name": "FloorTile%d" % i, "position": [x, 0, 0], "components": [sr("arena_floor", 0, a["ground"])]}
                      for i, x in enumerate(range(-int(half) - 20, int(half) + 21, 10))]},
        {"name": "Ceiling", "layer": L_ARENA, "position": [0, ceil + 0.8],
         "components": [{"type": "BoxCollider2D", "size": [span + 6, 1.6]}],
         "children": [{"name": "Beam%d" % i, "position": [x, 0, 0], "components": [sr("arena_ceiling", 0, a["wall"])]}
                      for i, x in enumerate(range(-int(half), int(half) + 1, 10))]},
    ]
    for side, sx in (("L", -1), ("R", 1)):
        # The wall, and the rock behind it that the camera shows past the wall.
        play.append({"name": "Wall" + side, "layer": L_ARENA, "position": [sx * (half + 1.5), FLOOR_TOP + height / 2],
                     "scale": [1, height / 34.0 + 0.05, 1],
                     "components": [{"type": "BoxCollider2D", "size": [3.0, 34.0]}, sr("arena_wall", 1, a["wall"])],
                     "children": [{"name": "Rock", "position": [sx * 7.5, 0, 1], "scale": [4, 1, 1],
                                   "components": [sr("arena_wall", -2, "#6a6470")]}]})
    plats = {"name": "Platforms", "children": []}
    for i, (x, y) in enumerate(a["plats"]):
        plats["children"].append({"name": "Platform%d" % i, "layer": L_ARENA, "position": [x, y],
                                  "components": [{"type": "BoxCollider2D", "offset": [0, -0.33], "size": [7.0, 0.62], "friction": 0.6},
                                                 sr("arena_platform", 0, a["ground"])]})
    play.append(plats)
    front = {"name": "Front", "children": []}
    for i, x in enumerate(range(-int(half) + 2, int(half) - 1, 5)):
        kind = "arena_rubble" if i % 4 == 3 else "arena_grass"
        front["children"].append({"name": "Tuft%d" % i, "position": [x + (i * 37 % 7) * 0.3, FLOOR_TOP - 0.02, -1],
                                  "components": [sr(kind, 40, a["accent"])]})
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
