"""The training room: a walled training ground at dusk, the player, three opponents and
free weapons."""
import json
import os

# Arena: inside from x = -48 to 48, floor top at y = -9.5, ceiling underside at y = 20.
X_IN = 48.0
FLOOR_TOP = -9.5
CEIL = 20.0
BODY_ABOVE_FLOOR = 1.75  # the body's centre above the floor when a fighter stands
L_FIGHTER, L_WEAPON, L_ARENA = 1, 2, 3

PLATFORMS = [(-34, -3.5), (-18, 2.5), (0, -2.5), (18, 3.0), (34, -3.0), (-8, 10.0), (12, 12.0), (-30, 13.5), (32, 14.0)]


def sr(sprite, order=0, color=None):
    c = {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": order}
    if color:
        c["color"] = color
    return c


def arena():
    objs = []
    # Back and middle layers: far mountains, hills, towers, trees, a few dummies and banners.
    back = {"name": "Background", "children": []}
    for i, x in enumerate((-60, -20, 20, 60)):
        back["children"].append({"name": "Mountains%d" % i, "position": [x, FLOOR_TOP + 1.5, 30], "scale": [1.0 if i % 2 == 0 else -1.0, 1, 1],
                                 "components": [sr("arena_mountains", -90)]})
    for i, x in enumerate((-45, -15, 15, 45)):
        back["children"].append({"name": "Hills%d" % i, "position": [x, FLOOR_TOP + 0.8, 25], "components": [sr("arena_hills", -85)]})
    for i, (x, s) in enumerate(((-40, 1.0), (22, 0.85), (44, 1.1))):
        back["children"].append({"name": "Tower%d" % i, "position": [x, FLOOR_TOP, 20], "scale": s, "components": [sr("arena_tower", -80)]})
    for i, x in enumerate((-26, -4, 8, 30)):
        back["children"].append({"name": "Trees%d" % i, "position": [x, FLOOR_TOP, 18], "scale": [1.0 if i % 2 else -1.0, 1, 1],
                                 "components": [sr("arena_trees", -75)]})
    for i, x in enumerate((-44, -37, -10, 3, 25, 40)):
        back["children"].append({"name": "Dummy%d" % i, "position": [x, FLOOR_TOP, 10], "components": [sr("arena_dummy", -60)]})
    for i, x in enumerate((-40, -24, -8, 8, 24, 40)):
        back["children"].append({"name": "Banner%d" % i, "position": [x, CEIL - 1.0, 9], "components": [sr("arena_banner", -58)]})
    objs.append(back)

    # Play layer: floor, walls, ceiling and platforms, each with its collider.
    floor = {"name": "Floor", "layer": L_ARENA, "position": [0, FLOOR_TOP],
             "components": [{"type": "BoxCollider2D", "offset": [0, -2.0], "size": [2 * X_IN + 6, 4.0], "friction": 0.6}],
             "children": [{"name": "FloorTile%d" % i, "position": [x, 0, 0], "components": [sr("arena_floor", 0)]}
                          for i, x in enumerate(range(-50, 51, 10))]}
    objs.append(floor)
    for side, sx in (("L", -1), ("R", 1)):
        objs.append({"name": "Wall" + side, "layer": L_ARENA, "position": [sx * (X_IN + 1.5), (FLOOR_TOP + CEIL) / 2 + 1.5],
                     "components": [{"type": "BoxCollider2D", "size": [3.0, 34.0]}, sr("arena_wall", 1)]})
    objs.append({"name": "Ceiling", "layer": L_ARENA, "position": [0, CEIL + 0.8],
                 "components": [{"type": "BoxCollider2D", "size": [2 * X_IN + 6, 1.6]}],
                 "children": [{"name": "Beam%d" % i, "position": [x, 0, 0], "components": [sr("arena_ceiling", 0)]}
                              for i, x in enumerate(range(-50, 51, 10))]})
    plats = {"name": "Platforms", "children": []}
    for i, (x, y) in enumerate(PLATFORMS):
        plats["children"].append({"name": "Platform%d" % i, "layer": L_ARENA, "position": [x, y],
                                  "components": [{"type": "BoxCollider2D", "offset": [0, -0.33], "size": [7.0, 0.62], "friction": 0.6},
                                                 sr("arena_platform", 0)]})
    objs.append(plats)

    # Front layer: thin grass and stones along the floor's edge.
    front = {"name": "Foreground", "children": []}
    x = -47.0
    i = 0
    while x < 47:
        kind = "arena_rubble" if i % 5 == 3 else "arena_grass"
        front["children"].append({"name": "Tuft%d" % i, "position": [x, FLOOR_TOP - 0.02, -1], "scale": [1.0 if i % 2 else -1.0, 0.9 if i % 3 else 1.1, 1],
                                  "components": [sr(kind, 8, [0.9, 0.95, 0.9, 1])]})
        x += 2.3 + (i * 7 % 5) * 0.55
        i += 1
    objs.append(front)
    return objs


def weapon_instance(prefab, pos, rot=0, name=None, held_by=None):
    o = {"prefab": prefab, "position": list(pos)}
    if rot:
        o["rotation"] = rot
    if name:
        o["name"] = name
    if held_by:
        body = held_by + "/_BodyMain"
        o["overrides"] = {".": {"tag": "Weapon",
                                "WeaponMain": {"player": {"ref": body}, "lastPlayer": {"ref": body}},
                                "DistanceJoint2D": {"enabled": True, "connectedBody": {"ref": body}}}}
    return o


def write_training_room(folder, meta, skin_overrides, prefab_name):
    W = {m["index"]: prefab_name(m) for m in meta}
    stand = FLOOR_TOP + BODY_ABOVE_FLOOR
    objs = [{"name": "_Analytics", "components": [{"type": "Analytics"}]}]
    # The fight scaffold (camera, catalogues, effects, controls, panels); the room's own parts
    # are overrides on it, filled in below once the line-up is known.
    scaffold = {"prefab": "FightScaffold", "overrides": {"FightCamera": {"position": [-24, stand + 0.6, -10], "CameraMovement": {
        "hero": {"ref": "HERO/_BodyMain"}, "minX": -X_IN + 12.5, "maxX": X_IN - 12.5, "minY": -6, "maxY": CEIL - 7.0}}}}
    objs.append(scaffold)
    objs += arena()

    # Fighters: the player on the left, three opponents spread over the room.
    hero = {"prefab": "Fighter", "name": "HERO", "position": [-24, stand],
            "overrides": {"_BodyMain/HpBar/Panel": {"children": [
                {"name": "PlayerMarker", "position": [0, 0.36, 0], "components": [sr("fighter_player_marker", 47)]}]}}}
    objs.append(hero)
    # name, position, skin, held weapon, difficulty, may throw: an easy one close by, a middling
    # thrower on the platform, a hard unarmed one far off that first runs for a weapon.
    enemies = [("Enemy1", (-4, stand), "bandit", 1, 2, False), ("Enemy2", (18, 3.0 + BODY_ABOVE_FLOOR), "knight", 15, 5, True),
               ("Enemy3", (32, stand), "ninja", None, 8, False)]
    for name, pos, skin, weapon, difficulty, drop in enemies:
        ov = skin_overrides(skin, face_left=True)
        ov["_BodyMain"]["Controll"] = {"bot": True}
        ov["_BodyMain"]["components"] = [{"type": "BOT", "Difficult": difficulty, "movePivot": {"prefab": "BotMovePivot"},
                                          "CanDropWeapon": drop, "skinNum": 0}]
        ov["_BodyMain"]["children"] = [{"prefab": "EnemyArrow"}]
        ov["."] = {"Stats": {"maxHp": 100, "hp": 100}}
        ov["_BodyMain/HpBar/Panel/Fill/levelbar_shkala"] = {"SpriteRenderer": {"color": [0.95, 0.22, 0.2, 1]}}
        objs.append({"prefab": "Fighter", "name": name, "position": list(pos), "overrides": ov})
    for name, pos, skin, weapon, _, _ in enemies:
        if weapon is not None:
            wname = name + "Weapon"
            objs.append(weapon_instance(W[weapon], (pos[0] + 0.6, pos[1] - 1.0), 20, wname, held_by=name))
            for o in objs:
                if o.get("name") == name:
                    o["overrides"]["_BodyMain"]["Controll"]["weapon"] = {"ref": wname}

    # The player's equipped weapon appears here; free weapons lie about the room.
    objs.append({"name": "WeaponSpawn", "position": [-24, stand - 0.2], "components": [{"type": "weaponRespawn"}]})
    free = [(3, (-14, FLOOR_TOP + 0.3), 90), (17, (6, FLOOR_TOP + 0.45), -90), (19, (-18, 2.5 + 0.3), 90), (22, (26, FLOOR_TOP + 0.35), 90),
            (27, (-8, 10.0 + 0.6), -90), (10, (40, FLOOR_TOP + 0.3), 90)]
    for idx, pos, rot in free:
        objs.append(weapon_instance(W[idx], pos, rot))

    # The room is replayed, not followed by a story level: its victory panel offers a restart.
    scaffold["overrides"]["_MainConfig"] = {"MainConfig": {
        "players": [{"ref": "HERO/_BodyMain"}] + [{"ref": e[0] + "/_BodyMain"} for e in enemies],
        "startFight": True, "deathForWin": 0, "victoryMainPrefab": {"prefab": "VictoryPanelReplay"}}}
    scaffold["overrides"]["FightCanvas/Canvas/ButtonReleaseWeap/releaseButton"] = {"UIButton": {"onClick": [
        {"target": {"ref": "HERO/_BodyMain"}, "component": "Controll", "op": "ReleaseWeapon"}]}}
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "TrainingRoom.json"), "w") as f:
        json.dump({"objects": objs}, f, indent=1)
        f.write("\n")
