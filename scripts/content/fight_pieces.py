"""The pieces every fight scene is made of: the kept singletons, the fight scaffold with its
overrides, the arena, the player and the opponents. Used by gen_fight_scenes.py (survival and
match scenes) and story_levels.py (the story levels)."""
import json
import os

from gen_arenas import FLOOR_TOP, bounds

STAND_Y = FLOOR_TOP + 1.75   # a standing fighter's body centre
RELEASE_BUTTON = "FightCanvas/Canvas/ButtonReleaseWeap/releaseButton"
ENEMY_BAR = [0.95, 0.22, 0.2, 1]


def singletons():
    return [{"name": "_Analytics", "components": [{"type": "Analytics"}]},
            {"name": "_GameManager", "components": [{"type": "GameManager"}]}]


def scaffold(arena, hero_x, mode, players, death_for_win=0, main_extra=None, camera_children=None):
    b = bounds(arena)
    cam_x = min(max(hero_x, b["minX"]), b["maxX"])
    mc = {mode: True, "players": [{"ref": p} for p in players], "deathForWin": death_for_win, "startFight": True}
    camera = {"position": [cam_x, STAND_Y + 0.6, -10],
              "CameraMovement": {"hero": {"ref": "HERO/_BodyMain"}, "minX": b["minX"], "maxX": b["maxX"],
                                 "minY": b["minY"], "maxY": b["maxY"]}}
    if camera_children:
        camera["children"] = camera_children
    overrides = {"_MainConfig": {"MainConfig": mc}, "FightCamera": camera,
                 RELEASE_BUTTON: {"UIButton": {"onClick": [{"target": {"ref": "HERO/_BodyMain"}, "component": "Controll",
                                                            "op": "ReleaseWeapon"}]}}}
    if main_extra:
        overrides["_MainConfig"]["components"] = main_extra
    return {"prefab": "FightScaffold", "overrides": overrides}


def hero(x, y=STAND_Y, armed=True):
    objs = [{"prefab": "Fighter", "name": "HERO", "position": [x, y],
             "overrides": {"_BodyMain/HpBar/Panel": {"children": [
                 {"name": "PlayerMarker", "position": [0, 0.36, 0],
                  "components": [{"type": "SpriteRenderer", "sprite": "fighter_player_marker", "sortingOrder": 47}]}]}}}]
    if armed:
        objs.append({"name": "WeaponSpawn", "position": [x, y - 0.2], "components": [{"type": "weaponRespawn"}]})
    return objs


def opponent(name, x, y=STAND_Y, difficulty=0, setup=None, hp=100, skin=0, throws=False, weapon=None, active=True,
             weapon_stats=None):
    """A computer fighter. `setup` is a line-up component ({"type": "SetBotParams", ...}) or None
    for a fighter whose strength is all scene data; `weapon` a weapon prefab name it holds."""
    comps = [{"type": "BOT", "Difficult": difficulty, "movePivot": {"prefab": "BotMovePivot"}, "CanDropWeapon": throws,
              "skinNum": skin}]
    if setup:
        comps.append(setup)
    body = {"Controll": {"bot": True}, "children": [{"prefab": "EnemyArrow"}], "components": comps}
    objs = []
    if weapon:
        body["Controll"]["weapon"] = {"ref": name + "Weapon"}
        w = {"tag": "Weapon", "WeaponMain": {"player": {"ref": name + "/_BodyMain"}, "lastPlayer": {"ref": name + "/_BodyMain"}},
             "DistanceJoint2D": {"enabled": True, "connectedBody": {"ref": name + "/_BodyMain"}}}
        if weapon_stats:
            w["WeaponMain"].update(weapon_stats)
        objs.append({"prefab": "Weapon_" + weapon, "name": name + "Weapon", "position": [x + 0.6, y - 1.0], "rotation": 20,
                     "active": active, "overrides": {".": w}})
    fighter = {"prefab": "Fighter", "name": name, "position": [x, y],
               "overrides": {"_BodyMain": body, ".": {"Stats": {"maxHp": hp, "hp": hp}},
                             "_BodyMain/HpBar/Panel/Fill/levelbar_shkala": {"SpriteRenderer": {"color": ENEMY_BAR}}}}
    if not active:
        fighter["active"] = False
    return [fighter] + objs


def write_scene(name, objects):
    path = os.path.join("assets", "scenes", name + ".json")
    with open(path, "w") as f:
        json.dump({"objects": objects}, f, indent=1)
        f.write("\n")
    return path


def add_to_scene_list(names):
    path = os.path.join("assets", "scenes.json")
    with open(path) as f:
        data = json.load(f)
    for n in names:
        if n not in data["scenes"]:
            data["scenes"].append(n)
    with open(path, "w") as f:
        json.dump(data, f, indent=2)
        f.write("\n")
