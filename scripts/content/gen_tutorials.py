#!/usr/bin/env python3
"""Writes the tutorial art (assets/sprites/tutorial_ui.json) and lays the tutorials into story
levels "1" and "2": hints, signs, sounds and the sequence objects. Running it again replaces
what it laid in before, and leaves the rest of each level as it is."""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
SPRITES = ROOT / "assets" / "sprites" / "tutorial_ui.json"
SCENES = ROOT / "assets" / "scenes"
INK = "#1b1b24"
GOLD = "#ffd23c"

# Objects this script owns in a level; removed before they are laid in again.
OWNED = {"Tutorial", "ARROW_move", "tutorial1", "tutorial2", "tutorial3", "tapToContin", "tapContin1",
         "tapContin2", "tapReleaseHand", "weaponArrow", "TutorSword", "MarkedSword", "s_dialog", "s_click", "s_ambient",
         "s_agressive"}


def sprites():
    bubble = {"name": "tut_bubble", "size": [9.2, 2.3], "pivot": [0.5, 0.5], "shapes": [
        {"kind": "roundedRect", "center": [4.6, 1.09], "size": [9.0, 2.05], "radius": 0.45, "fill": "#00000055"},
        {"kind": "roundedRect", "center": [4.6, 1.21], "size": [9.0, 2.05], "radius": 0.45, "fill": "#fffdf4",
         "outline": {"color": INK, "width": 0.07}},
        {"kind": "roundedRect", "center": [0.55, 1.21], "size": [0.22, 1.4], "radius": 0.11, "fill": GOLD}]}
    arrow = {"name": "tut_arrow_down", "size": [1.6, 2.2], "pivot": [0.5, 0.0], "shapes": [
        {"kind": "polygon", "points": [[0.05, 0.95], [1.55, 0.95], [0.8, 0.05]], "fill": GOLD,
         "outline": {"color": INK, "width": 0.07}},
        {"kind": "rect", "center": [0.8, 1.55], "size": [0.6, 1.2], "fill": GOLD,
         "outline": {"color": INK, "width": 0.07}},
        {"kind": "rect", "center": [0.8, 1.3], "size": [0.46, 1.0], "fill": GOLD}]}
    ring = {"name": "tut_mark", "size": [3.0, 1.0], "pivot": [0.5, 0.5], "shapes": [
        {"kind": "ellipse", "center": [1.5, 0.5], "radii": [1.45, 0.45], "fill": "#ffd23c66",
         "outline": {"color": GOLD, "width": 0.09}}]}
    hand = {"name": "tut_hand", "size": [1.4, 1.8], "pivot": [0.5, 1.0], "shapes": [
        {"kind": "capsule", "from": [0.7, 1.7], "to": [0.7, 0.95], "radius": 0.2, "fill": "#ffe2c4",
         "outline": {"color": INK, "width": 0.06}},
        {"kind": "roundedRect", "center": [0.7, 0.55], "size": [1.1, 0.95], "radius": 0.35, "fill": "#ffe2c4",
         "outline": {"color": INK, "width": 0.06}}],
        "rotation_note": "points up at the control above it"}
    hand.pop("rotation_note")
    return {"sprites": [bubble, arrow, ring, hand]}


def text(name, value, at, size=0.55, color=INK, order=92, active=True):
    return {"name": name, "position": at, "active": active, "components": [
        {"type": "TextMesh", "text": value, "size": size, "bold": True, "color": color, "sortingOrder": order}]}


def bubble(name, lines, at, extra_components=(), active=True):
    """A hint bubble: a panel with its text, placed under the fight camera at local `at`."""
    return {"name": name, "position": at, "active": active,
            "components": [{"type": "SpriteRenderer", "sprite": "tut_bubble", "sortingOrder": 90}, *extra_components],
            "children": [text(name + "Text", "\n".join(lines), [0.25, 0.2, 0], size=0.42)]}


def sign(name, value, at):
    return {"name": name, "position": at, "components": [
        {"type": "TextMesh", "text": value, "size": 0.34, "bold": True, "color": "#b07a00", "sortingOrder": 93}]}


def sound(name, clip, loop=False, play=False, volume=1.0):
    return {"name": name, "components": [
        {"type": "AudioSource", "clip": clip, "loop": loop, "playOnAwake": play, "volume": volume}]}


def overrides_of(scene):
    for o in scene["objects"]:
        if o.get("prefab") == "FightScaffold":
            return o.setdefault("overrides", {})
    raise SystemExit("no FightScaffold instance")


def find(scene, name):
    for o in scene["objects"]:
        if o.get("name") == name:
            return o
    raise SystemExit("no object " + name)


def clear(scene):
    scene["objects"] = [o for o in scene["objects"] if o.get("name") not in OWNED]
    cam = overrides_of(scene).setdefault("FightCamera", {})
    cam["children"] = [c for c in cam.get("children", []) if c.get("name") not in OWNED]
    cam["components"] = [c for c in cam.get("components", []) if c.get("type") != "TUTORIAL2"]
    if not cam["children"]:
        cam.pop("children")
    if not cam["components"]:
        cam.pop("components")
    return cam


def level_one():
    path = SCENES / "1.json"
    scene = json.loads(path.read_text())
    cam = clear(scene)
    # The hero starts at the far left; the arrow marks a place up and to the right, past x = -25
    # and above y = 2, from where the opponent on the platform ahead comes into view.
    find(scene, "HERO")["position"] = [-34, -7.75]
    find(scene, "WeaponSpawn")["position"] = [-34, -7.95]
    find(scene, "Enemy1")["position"] = [-10, 2.1]
    cam["position"] = [-34, -7.15, -10]
    cam.setdefault("children", []).extend([
        bubble("tutorial1", ["Fly to the arrow:", "drag the stick, or W A S D"], [0, 1.9, 10]),
        bubble("tutorial2", ["Your first opponent!", "Swing your weapon into him:", "speed makes damage."],
               [0, 1.9, 10]),
        sign("tapToContin", "tap to continue >", [2.9, 1.12, 10]),
    ])
    scene["objects"].extend([
        {"name": "ARROW_move", "position": [-22.5, 3.5], "components": [
            {"type": "SpriteRenderer", "sprite": "tut_arrow_down", "sortingOrder": 80},
            {"type": "rotatePingPongZ"}],
         "children": [{"name": "Mark", "position": [0, -0.2, 0], "components": [
             {"type": "SpriteRenderer", "sprite": "tut_mark", "sortingOrder": 79}]}]},
        {"name": "TutorSword", "position": [-13, 5.2], "rotation": -35, "components": [
            {"type": "SpriteRenderer", "sprite": "sword", "sortingOrder": 60},
            {"type": "AudioSource", "clip": "blacksmith"}]},
        sound("s_dialog", "dialog"), sound("s_click", "click"),
        sound("s_ambient", "music_menu", loop=True, play=True, volume=0.5),
        {"name": "Tutorial", "components": [
            {"type": "TUTORIAL1new", "HeroBody": {"ref": "HERO/_BodyMain"}, "botBody": {"ref": "Enemy1"},
             "weapSword": {"ref": "TutorSword"}}]},
    ])
    path.write_text(json.dumps(scene, indent=1) + "\n")


def level_two():
    path = SCENES / "2.json"
    scene = json.loads(path.read_text())
    cam = clear(scene)
    # The opponent is "BOT": the sequence shows it once the marked weapon is picked up. The level
    # as first made calls it "Enemy1"; on a second run it is "BOT" already.
    if any(o.get("name") == "Enemy1" for o in scene["objects"]):
        find(scene, "Enemy1")["name"] = "BOT"
        text_ = json.dumps(scene).replace('"Enemy1/', '"BOT/').replace('{"ref": "Enemy1"}', '{"ref": "BOT"}')
        scene = json.loads(text_)
    find(scene, "BOT")
    cam = overrides_of(scene)["FightCamera"]
    cam.setdefault("components", []).append({"type": "TUTORIAL2"})
    cam.setdefault("children", []).extend([
        bubble("tutorial1", ["Let go of your weapon:", "tap the release button (right-click)"], [0, 1.9, 10]),
        sign("tapContin1", "tap to continue >", [2.9, 1.12, 10]),
        {"name": "tapReleaseHand", "position": [9.6, -3.4, 10], "components": [
            {"type": "SpriteRenderer", "sprite": "tut_hand", "sortingOrder": 95}]},
        bubble("tutorial3", ["A better weapon lies ahead.", "Fly into it to pick it up!"], [0, 1.9, 10]),
        sign("tapContin2", "tap to continue >", [2.9, 1.12, 10]),
    ])
    scene["objects"].extend([
        {"prefab": "Weapon_IronSword", "name": "MarkedSword", "position": [2, -8.6]},
        {"name": "weaponArrow", "position": [2, -6], "components": [
            {"type": "weaponArrow", "weapon": {"ref": "MarkedSword"}}],
         "children": [{"name": "Pointer", "position": [0, 1.2, 0], "components": [
             {"type": "SpriteRenderer", "sprite": "tut_arrow_down", "sortingOrder": 80}]}]},
        sound("s_dialog", "dialog"), sound("s_click", "click"),
        sound("s_ambient", "music_menu", loop=True, play=True, volume=0.5),
        sound("s_agressive", "music_fight", loop=True, volume=0.5),
    ])
    path.write_text(json.dumps(scene, indent=1) + "\n")


if __name__ == "__main__":
    SPRITES.write_text(json.dumps(sprites(), indent=1) + "\n")
    level_one()
    level_two()
