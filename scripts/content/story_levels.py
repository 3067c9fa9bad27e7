"""The story levels "1".."22", each designed on its own below (arena, opponents, weapons,
health, a second opponent, trigger chains). It writes them once; the committed scenes are the
source of truth. Run from the repository root: python3 scripts/content/story_levels.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from fight_pieces import STAND_Y, add_to_scene_list, hero, opponent, scaffold, singletons, write_scene  # noqa: E402

CAPTION_Y = 3.7  # above the camera's centre; the wide view reaches 5
FAR_ABOVE = 200  # a second opponent waits switched off out of everyone's reach


def caption():
    def layer(name, dx, dy, color, order):
        return {"name": name, "position": [dx, dy, 0],
                "components": [{"type": "TextMesh", "text": "", "size": 0.9, "bold": True, "color": color, "sortingOrder": order}]}
    # levelTextNum puts this object at the camera's centre: the caption itself sits in the top
    # band, above the fighters' bars, inside the closer view of a wide phone too.
    return {"name": "LevelText", "position": [0, 0, 0],
            "components": [{"type": "levelTextNum", "texts": {"ref": "LevelText/Caption"},
                            "texts1": {"ref": "LevelText/Shadow"}, "texts2": {"ref": "LevelText/Glow"}}],
            "children": [layer("Glow", 0, CAPTION_Y + 0.03, [1, 1, 1, 0.35], 88),
                         layer("Shadow", 0.06, CAPTION_Y - 0.06, [0, 0, 0, 0.7], 89),
                         layer("Caption", 0, CAPTION_Y, [1, 0.9, 0.5, 1], 90)]}


def zone(name, x, y, next_obj, off=False):
    return {"name": name, "position": [x, y],
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [3, 3]},
                           {"type": "triggerAction", "nextObject": {"ref": next_obj} if next_obj else None, "falseActive": off}]}


def hint(name, x, y, text):
    return {"name": name, "position": [x, y, -1], "active": False,
            "components": [{"type": "TextMesh", "text": text, "size": 0.6, "bold": True, "outlineWidth": 0.05,
                            "color": [1, 1, 0.8, 1], "sortingOrder": 80}]}


def cache(name, weapon, x, y):
    return {"prefab": "Weapon_" + weapon, "name": name, "position": [x, y], "active": False}


def level(n, arena, hero_x, first, second=None, extras=(), spawns=("resp1", "resp2")):
    """first/second: keyword arguments of opponent(); the second comes when the first falls."""
    a = "Arena_" + arena
    bodies = ["HERO/_BodyMain", "Enemy1/_BodyMain"]
    objs = singletons()
    lineup = opponent("Enemy1", **first)
    if second:
        bodies.append("Enemy2/_BodyMain")
        objs.append({"name": "_StorySpawn", "components": [
            {"type": "StorySpawnEnemy", "Enemys": [{"ref": "Enemy1/_BodyMain"}, {"ref": "Enemy2/_BodyMain"}],
             "spawn1": {"ref": a + "/" + spawns[0]}, "spawn2": {"ref": a + "/" + spawns[1]}}]})
        lineup += opponent("Enemy2", y=FAR_ABOVE, **second)
    objs += [scaffold(arena, hero_x, "StoryMode", bodies), {"prefab": a}, caption()]
    objs += hero(hero_x) + lineup + list(extras)
    return write_scene(str(n), objs)


def main():
    # Chapter 1, dawn fields: first steps; "1" and "2" leave the player room to learn the stick.
    level(1, "Fields", -16, dict(x=8, difficulty=0, hp=50), extras=[{"prefab": "Weapon_OakStaff", "name": "FreeStaff", "position": [-4, -9.2]}])
    level(2, "Fields", -16, dict(x=10, difficulty=1, hp=60, weapon="WoodenClub"))
    level(3, "Fields", -10, dict(x=14, difficulty=2, hp=70, weapon="Hatchet", skin=1))
    # Chapter 2, forest: a second opponent, a weapon cache behind a trigger.
    level(4, "Forest", -6, dict(x=14, difficulty=2, hp=70, weapon="OakStaff", skin=1),
          dict(x=0, difficulty=2, hp=70, weapon="WoodenClub", skin=2))
    level(5, "Forest", -12, dict(x=16, difficulty=3, hp=100, weapon="IronSword", skin=2))
    level(6, "Forest", -20, dict(x=20, difficulty=3, hp=110, weapon="SpikedClub", skin=2),
          extras=[zone("Zone1", -20, 4.5, "Cache"), cache("Cache", "IronMace", -20, 5.0),
                  {"name": "HintUp", "position": [-20, 7.5, -1],
                   "components": [{"type": "TextMesh", "text": "A mace waits up here", "size": 0.5, "bold": True,
                                   "color": [1, 1, 0.8, 0.9], "sortingOrder": 80}]}])
    # Chapter 3, desert fort: stronger swings, a thrower.
    level(7, "DesertFort", -10, dict(x=14, difficulty=4, hp=110, weapon="HuntingSpear", skin=3))
    level(8, "DesertFort", 0, dict(x=16, difficulty=4, hp=100, weapon="Sledgehammer", skin=3),
          dict(x=0, difficulty=3, hp=90, weapon="Pitchfork", skin=2))
    level(9, "DesertFort", -14, dict(x=18, difficulty=5, hp=120, weapon="Cleaver", skin=4, throws=True))
    # Chapter 4, snow peaks: a two-link trigger chain up the platforms.
    level(10, "SnowPeaks", -8, dict(x=16, difficulty=5, hp=130, weapon="WoodcutterAxe", skin=4),
          extras=[zone("Zone1", -16, 3.5, "Zone2"), zone("Zone2", 8, 13.5, "Cache", off=True),
                  hint("Hint", -16, 6.0, "Climb higher!"), cache("Cache", "SteelKatana", 8, 14.0)])
    level(11, "SnowPeaks", -12, dict(x=18, difficulty=6, hp=130, weapon="BallAndChain", skin=5))
    level(12, "SnowPeaks", 0, dict(x=18, difficulty=6, hp=120, weapon="Pike", skin=5),
          dict(x=0, difficulty=5, hp=120, weapon="IronMace", skin=4, throws=True))
    # Chapter 5, volcano: burning weapons.
    level(13, "Volcano", -12, dict(x=18, difficulty=7, hp=140, weapon="WarPick", skin=6, weapon_stats={"fireDamage": 8}))
    level(14, "Volcano", 0, dict(x=18, difficulty=7, hp=130, weapon="Halberd", skin=6),
          dict(x=0, difficulty=6, hp=130, weapon="MorningStar", skin=5, weapon_stats={"fireDamage": 6}))
    level(15, "Volcano", -14, dict(x=20, difficulty=8, hp=150, weapon="BattleAxe", skin=7, throws=True))
    # Chapter 6, night castle: duels before the endless late levels.
    level(16, "NightCastle", 0, dict(x=20, difficulty=8, hp=150, weapon="Trident", skin=7),
          dict(x=0, difficulty=8, hp=150, weapon="Warhammer", skin=8))
    level(17, "NightCastle", -16, dict(x=22, difficulty=9, hp=180, weapon="AmethystScythe", skin=9, throws=True),
          extras=[zone("Zone1", 8, 4.5, "Cache"), cache("Cache", "CrystalFlail", 8, 5.0)])
    # The late levels: strength from the story level through SetBotStoryMode.
    story = {"type": "SetBotStoryMode"}
    level(18, "Fields", -10, dict(x=16, setup=story, throws=True))
    level(19, "Forest", -12, dict(x=18, setup=story))
    level(20, "DesertFort", 0, dict(x=18, setup=story), dict(x=0, setup=story))
    level(21, "SnowPeaks", -12, dict(x=18, setup=story, throws=True))
    level(22, "NightCastle", 0, dict(x=20, setup=story), dict(x=0, setup=story, throws=True))
    add_to_scene_list([str(n) for n in range(1, 23)])
    print("wrote 22 story levels")


if __name__ == "__main__":
    main()
