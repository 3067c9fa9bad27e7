"""The survival arenas "1Survival".."5Survival" and the match scenes "<n>multiplayer1v1",
"<n>multiplayer5" and "<n>multiplayer5nw" (n = 1..5), from the two short tables below, so that
they cannot drift apart. Run from the repository root: python3 scripts/content/gen_fight_scenes.py"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from fight_pieces import STAND_Y, add_to_scene_list, hero, opponent, scaffold, singletons, write_scene  # noqa: E402

# Arena number n: the arena and where the player starts.
ARENAS = {1: ("Fields", 6), 2: ("Forest", -8), 3: ("DesertFort", 10), 4: ("SnowPeaks", 0), 5: ("Volcano", -4)}
# A survival arena never ends in victory: the run ends when the player falls.
SURVIVAL_NEVER_WON = 9999
# Mode name: opponents, five-player flag, without weapons.
MODES = {"multiplayer1v1": (1, False, False), "multiplayer5": (4, True, False), "multiplayer5nw": (4, True, True)}
# Where the opponents of a match stand, from the player outward.
OPPONENT_OFFSETS = [14, -14, 26, -26]


def kill_counter():
    return [{"name": "t_death", "position": [0, 4.3, 1],
             "components": [{"type": "TextMesh", "text": "0", "size": 1.1, "bold": True, "outlineWidth": 0.08,
                             "color": [1, 0.92, 0.6, 1], "sortingOrder": 90}]}]


def survival(n):
    arena, x = ARENAS[n]
    template = opponent("SurvivalBot", 0, STAND_Y, setup={"type": "SetBotSurvival"}, active=False)
    respawn = [{"type": "survivalRespawn", "botPrefab": {"ref": "SurvivalBot"}}]
    return (singletons() +
            [scaffold(arena, x, "survival", ["HERO/_BodyMain"], SURVIVAL_NEVER_WON, respawn, kill_counter()),
             {"prefab": "Arena_" + arena}] +
            hero(x) + template)


def match(n, mode):
    arena, x = ARENAS[n]
    count, five, bare = MODES[mode]
    objs = singletons()
    bodies = ["HERO/_BodyMain"]
    lineup = []
    for i in range(count):
        name = "Enemy%d" % (i + 1)
        setup = {"type": "SetBotParams", "mode5": five, "noweapon": bare}
        lineup += opponent(name, x + OPPONENT_OFFSETS[i], setup=setup)
        bodies.append(name + "/_BodyMain")
    frame = scaffold(arena, x, "multiplayerMode", bodies)
    # A won match offers the same match again: NEXT LEVEL would lead into the story.
    frame["overrides"]["_MainConfig"]["MainConfig"]["victoryMainPrefab"] = {"prefab": "VictoryPanelReplay"}
    objs += [frame, {"prefab": "Arena_" + arena}]
    return objs + hero(x, armed=not bare) + lineup


def main():
    names = []
    for n in ARENAS:
        names.append("%dSurvival" % n)
        write_scene(names[-1], survival(n))
    for mode in MODES:
        for n in ARENAS:
            names.append("%d%s" % (n, mode))
            write_scene(names[-1], match(n, mode))
    add_to_scene_list(names)
    print("wrote", len(names), "scenes")


if __name__ == "__main__":
    main()
