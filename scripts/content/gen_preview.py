"""Art sheets for looking at the sprites: every skin as a standing fighter, every weapon and
its icon. Written to the preview assets folder only (not part of the game)."""
import json
import sys
from fighter_pose import *
from gen_skins import SKINS
import gen_weapons

out = sys.argv[1]


def sr(sprite, order=0, color=None, flip=False):
    c = {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": order}
    if color: c["color"] = color
    if flip: c["flipX"] = True
    return c


def fighter(name, key, x, y):
    ch = [{"name": "_BodyMain", "components": [sr("skin_%s_body" % key, BODY_ORDER)]},
          {"name": "HEAD", "position": list(HEAD_CENTRE), "components": [sr("skin_%s_head" % key, HEAD_ORDER)]}]
    for group, k, joint, up, bend, order in LIMBS:
        spr = "skin_%s_%s" % (key, "hand" if group == "HAND" else "leg")
        ch.append({"name": group, "position": list(joint), "rotation": up, "children": [
            {"name": "Up", "components": [sr(spr, order)]},
            {"name": "Low", "position": [0, -SEG], "rotation": bend, "components": [sr(spr, order)]}]})
    return {"name": name, "position": [x, y], "children": ch}


def label(text, x, y, size=0.3):
    return {"name": "t_" + text, "position": [x, y], "components": [
        {"type": "TextMesh", "text": text, "size": size, "color": "#ffffff", "bold": True, "outlineWidth": 0.04, "outlineColor": "#000000", "sortingOrder": 9}]}


cam = {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "orthographicSize": 7, "backgroundColor": "#5a6478"}]}

objs = [cam]
for i, s in enumerate(SKINS):
    row, col = divmod(i, 7)
    x = -10.5 + col * 3.5
    y = 3.2 - row * 7
    objs.append(fighter("F%d" % i, s[0], x, y))
    objs.append(label("%d %s" % (i, s[1]), x, y - 2.3))
json.dump({"objects": objs}, open(out + "/scenes/ArtSkins.json", "w"), indent=1)

sprites, meta = gen_weapons.build()
for part in (0, 1):
    objs = [cam]
    sel = meta[part * 18:(part + 1) * 18]
    for j, m in enumerate(sel):
        row, col = divmod(j, 9)
        x = -11 + col * 2.75
        y = 6.2 - row * 7
        objs.append({"name": "W%d" % m["index"], "position": [x, y], "components": [sr(m["sprite"], 5)]})
        objs.append({"name": "I%d" % m["index"], "position": [x, y - 5.0], "components": [sr(m["icon"], 5)]})
        objs.append(label("%d" % m["index"], x, y - 4.1))
    json.dump({"objects": objs}, open(out + "/scenes/ArtWeapons%d.json" % part, "w"), indent=1)

json.dump({"scenes": ["ArtSkins", "ArtWeapons0", "ArtWeapons1"]}, open(out + "/scenes.json", "w"))

for part in (0, 1):
    objs = [cam]
    for j, s in enumerate(SKINS[part * 7:(part + 1) * 7]):
        x = -10.5 + j * 3.5
        f = fighter("B%d" % j, s[0], x, 0.5)
        f["scale"] = 2.0
        objs.append(f)
        objs.append(label(s[1], x, -5.6, 0.4))
    json.dump({"objects": objs}, open(out + "/scenes/ArtSkinsBig%d.json" % part, "w"), indent=1)
json.dump({"scenes": ["ArtSkins", "ArtWeapons0", "ArtWeapons1", "ArtSkinsBig0", "ArtSkinsBig1"]}, open(out + "/scenes.json", "w"))
