#!/usr/bin/env python3
"""Writes the progression pages and panels (crafting, weapon upgrades, character, daily panel,
reward calendar, shop chest offers, prize wheel, achievements), their interface sprites and the
ProgressionDemo scene. Recipes, wheel sectors and achievement entries are the tables below.

A component that another folder owns (GetResources, ChestAnimOpen) is written into a prefab
only when its registration exists in src/, so every file loads in the tree it is generated in;
run this again once those land."""
import json
import math
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parents[2]
PREFABS = ROOT / "assets" / "prefabs"
SPRITES = ROOT / "assets" / "sprites"
SCENES = ROOT / "assets" / "scenes"


def registered(type_name):
    pattern = re.compile(r"RB_REGISTER\(\s*" + re.escape(type_name) + r"\s*\)")
    return any(pattern.search(p.read_text()) for p in (ROOT / "src").rglob("*.cpp"))


# ---- tables ----------------------------------------------------------------------------

RESOURCES = ["wood", "iron", "rock", "powder", "lava", "diamond"]

# (name, identificator, itsResource, costs, page). Page 0 starters, page 1 runes and scrolls, page 2 rare steel.
RECIPES = [
    ("Recipe_Hatchet", "3", False, {"wood": 60, "rock": 20, "gold": 1500}, 0),
    ("Recipe_Sledgehammer", "8", False, {"wood": 40, "iron": 60, "rock": 40, "gold": 3000}, 0),
    ("Recipe_Cleaver", "12", False, {"wood": 80, "iron": 90, "powder": 30, "gold": 6000, "targetFirst": True}, 0),
    ("Recipe_Halberd", "16", False, {"iron": 150, "powder": 60, "lava": 20, "gold": 12000, "gem": 10}, 0),
    ("Recipe_FireRune", "fireRune", True, {"lava": 40, "powder": 20, "gold": 1000}, 1),
    ("Recipe_StarRune", "starRune", True, {"diamond": 15, "rock": 30, "gold": 1000}, 1),
    ("Recipe_LightningRune", "lightningRune", True, {"iron": 40, "diamond": 10, "gold": 1000}, 1),
    ("Recipe_SunRune", "sunRune", True, {"powder": 40, "lava": 15, "gold": 1000}, 1),
    ("Recipe_WaterRune", "waterRune", True, {"rock": 40, "diamond": 10, "gold": 1000}, 1),
    ("Recipe_Scroll", "scrollUpgrade", True, {"wood": 100, "iron": 100, "diamond": 40, "gold": 8000, "gem": 15}, 1),
    ("Recipe_Trident", "19", False, {"iron": 220, "diamond": 40, "lava": 60, "gold": 20000, "gem": 20}, 2),
    ("Recipe_VoidLance", "22", False, {"iron": 300, "diamond": 80, "lava": 120, "gold": 35000, "gem": 35}, 2),
    ("Recipe_DragonBlade", "25", False, {"iron": 400, "diamond": 150, "lava": 200, "powder": 150, "gold": 60000, "gem": 60}, 2),
    ("Recipe_ShadowGreatsword", "24", False, {"wood": 200, "iron": 350, "rock": 200, "gold": 45000, "gem": 45}, 2),
]

RUNES = [("rune_fire", "fireRune", "#ff5a1f"), ("rune_star", "starRune", "#ffd23a"),
         ("rune_lightning", "lightningRune", "#7fb2ff"), ("rune_sun", "sunRune", "#ffa62b"),
         ("rune_water", "waterRune", "#3fc2ff"), ("scroll_upgrade", "scrollUpgrade", "#ff00ba")]

SKILLS = [("maxHp", "Health"), ("stunLess", "Stun resistance"), ("lifeSteal", "Life steal"), ("speed", "Speed"),
          ("backDamage", "Back damage"), ("chanceRevive", "Revive chance"), ("regenHp", "Regeneration"),
          ("critDamage", "Critical damage")]

# The wheel's prizes in draw order with their angle sectors [a, b) and colours.
WHEEL = [("scroll", 5, 40, "#ff3fc8"), ("wood", 50, 85, "#b07a45"), ("iron", 95, 130, "#9aa6b4"),
         ("lava", 138, 175, "#ff6a2a"), ("rock", 185, 220, "#7d7d78"), ("diamond", 225, 265, "#5fe0ff"),
         ("powder", 275, 310, "#efe6cc"), ("gold", 320, 355, "#ffc933")]

ACHIEVEMENTS = [(1, "Win 20 story levels", 5000, 20), (2, "Win 35 story levels", 10000, 30),
                (3, "Win 50 story levels", 20000, 40), (4, "Win 65 story levels", 34000, 55),
                (5, "Win 80 story levels", 50000, 75), (6, "Win 100 story levels", 100000, 100),
                (7, "Defeat 5 in survival", 3000, 10), (8, "Defeat 10 in survival", 6000, 15),
                (9, "Defeat 15 in survival", 10000, 20), (10, "Defeat 20 in survival", 15000, 30),
                (11, "Defeat 25 in survival", 30000, 50), (12, "Defeat 35 in survival", 50000, 70)]

# Shop chest offers: (name, chestType, chestAmount, priceGems, caption)
CHEST_OFFERS = [("FreeChest", -1, 0, 0, "Free daily chest"), ("SteelChest", -2, 0, 60, "Steel chest"),
                ("ResourceChest", 1, 0, 25, "Resource chest"), ("RuneChest", 2, 0, 40, "Rune chest")]

# ---- sprites ---------------------------------------------------------------------------


def rounded(w, h, r, fill, outline="#1c1f26"):
    return {"name": None, "size": [w, h], "pivot": [0.5, 0.5], "shapes": [
        {"kind": "roundedRect", "center": [w / 2, h / 2 - 0.04], "size": [w, h], "radius": r, "fill": "#00000055"},
        {"kind": "roundedRect", "center": [w / 2, h / 2], "size": [w - 0.02, h - 0.02], "radius": r, "fill": fill,
         "outline": {"color": outline, "width": 0.05}}]}


def sprite(name, body):
    body = dict(body)
    body["name"] = name
    return body


def sector(cx, cy, r, a0, a1, fill):
    pts = [[cx, cy]] + [[round(cx + r * math.cos(math.radians(a)), 4), round(cy + r * math.sin(math.radians(a)), 4)]
                        for a in [a0 + (a1 - a0) * i / 12 for i in range(13)]]
    return {"kind": "polygon", "points": pts, "fill": fill, "outline": {"color": "#2a1a10", "width": 0.03}}


def wheel_disc():
    r, c = 3.0, 3.3  # the rim reaches 3.25 from the centre
    shapes = [{"kind": "circle", "center": [c, c], "radius": r + 0.25, "fill": "#4a2c18",
               "outline": {"color": "#1a0f08", "width": 0.07}},
              {"kind": "circle", "center": [c, c], "radius": r, "fill": "#3a3f4a"}]
    # Turned by theta, the wheel shows local angle 90 - theta under the pointer at the top.
    for _, a, b, fill in WHEEL:
        shapes.append(sector(c, c, r, 90 - b, 90 - a, fill))
    for _, a, b, _ in WHEEL:
        mid = math.radians(90 - (a + b) / 2)
        shapes.append({"kind": "circle", "center": [round(c + 2.1 * math.cos(mid), 4), round(c + 2.1 * math.sin(mid), 4)],
                       "radius": 0.32, "fill": "#ffffffcc", "outline": {"color": "#1c1f26", "width": 0.04}})
    shapes.append({"kind": "circle", "center": [c, c], "radius": 0.45, "fill": "#ffd23a",
                   "outline": {"color": "#6b4a10", "width": 0.06}})
    return {"size": [6.6, 6.6], "pivot": [0.5, 0.5], "shapes": shapes}


def star(n, r0, r1, fill, outline):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r0
        a = math.pi * i / n
        pts.append([round(1 + r * math.cos(a), 4), round(1 + r * math.sin(a), 4)])
    return {"size": [2, 2], "pivot": [0.5, 0.5], "shapes": [
        {"kind": "polygon", "points": pts, "fill": fill, "outline": {"color": outline, "width": 0.04}}]}


def sprites():
    out = [sprite("ui_panel", rounded(1, 1, 0.08, "#2d3442")), sprite("ui_button", rounded(1, 1, 0.18, "#ffffff")),
           sprite("ui_slot", rounded(1, 1, 0.14, "#ffffff")), sprite("ui_select", {
               "size": [1, 1], "pivot": [0.5, 0.5], "shapes": [
                   {"kind": "roundedRect", "center": [0.5, 0.5], "size": [0.98, 0.98], "radius": 0.14,
                    "fill": "#00000000", "outline": {"color": "#ffe14a", "width": 0.06}}]}),
           sprite("wheel_disc", wheel_disc()),
           sprite("wheel_pointer", {"size": [1, 1.2], "pivot": [0.5, 0.8], "shapes": [
               {"kind": "polygon", "points": [[0.5, 0.0], [1.0, 1.0], [0.0, 1.0]], "fill": "#ff3b30",
                "outline": {"color": "#3a0a08", "width": 0.06}}]}),
           sprite("fx_burst", star(12, 0.45, 1.0, "#fff3a0", "#ffb020")),
           sprite("fx_ring", {"size": [2, 2], "pivot": [0.5, 0.5], "shapes": [
               {"kind": "circle", "center": [1, 1], "radius": 0.95, "fill": "#00000000",
                "outline": {"color": "#ffe680", "width": 0.08}}]}),
           sprite("ui_lock", {"size": [1, 1.2], "pivot": [0.5, 0.5], "shapes": [
               {"kind": "capsule", "from": [0.3, 0.7], "to": [0.7, 0.7], "radius": 0.22, "fill": "#00000000",
                "outline": {"color": "#c9ced8", "width": 0.09}},
               {"kind": "roundedRect", "center": [0.5, 0.4], "size": [0.8, 0.6], "radius": 0.08, "fill": "#c9a23a",
                "outline": {"color": "#4a3a10", "width": 0.05}}]})]
    return {"sprites": out}

# ---- object helpers --------------------------------------------------------------------


def kind_icon(kind):
    """The picture of a reward kind: the result panels' own, so gold, a rune or a material looks
    the same wherever it is paid or spent."""
    return "icon_scroll" if kind == "scrollUpgrade" else "icon_" + kind


# ---- object helpers --------------------------------------------------------------------
# The pages share the main menu's look: its sprites (assets/sprites/menu_ui.json), its text style
# and its view (orthographic size 5.4: 16:9 shows x in [-9.6, 9.6], y in [-5.4, 5.4]; the top bar
# covers y > 4.1 and the main tabs y < -3.8). A page sits at its place in the menu with scale 1, so
# positions the components set in world units (the wheel's price plate, the popups at the origin)
# land where the layout puts them.

import sys
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import gen_menu as m  # noqa: E402

TEXT = m.TEXT
DIM = m.TEXT_DIM
DARK = [0.1, 0.12, 0.16, 1]
GOLD_TEXT = [1, 0.92, 0.55, 1]
GEM_TEXT = [0.7, 0.95, 1, 1]
YELLOW = [1, 0.88, 0.29, 1]

# Draw orders: pages 5..41 (as the menu's); the upgrade panel and the calendar 42..47 over the
# page and under the menu's bars (which they do not overlap), the daily panel 46..51 over the
# calendar; a modal popup dims the main tabs (49..58) at 59.
POPUP = 42
DAILY = 46
TAB_SHADE = 59


WHITE_TEXT = [1, 1, 1, 1]


def obj(name, at=(0, 0), components=None, children=None, tag=None, scale=None, z=None):
    o = {"name": name, "position": [at[0], at[1]] + ([z] if z is not None else [])}
    if tag:
        o["tag"] = tag
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def art(sprite_name, order=5, colour=None):
    c = {"type": "SpriteRenderer", "sprite": sprite_name, "sortingOrder": order}
    if colour:
        c["color"] = colour
    return c


def label(name, at, text="", size=0.36, colour=TEXT, align=1, order=30, outline=0.0, bold=True):
    return m.text(name, text, at, size, order, colour, align=align, bold=bold, outline=outline)


def icon(name, sprite_name, at, size=0.6, order=32):
    """A 1-unit icon sprite shown at the given size."""
    return obj(name, at, [art(sprite_name, order)], scale=size)


def button(name, at, size, caption="", tag="Button", colour=None, order=20, caption_colour=DARK, caption_size=0.36,
           children=None, z=None):
    """A tappable control at scale 1 (the menu's press animation scales all axes alike): a white
    face that the components tint, a collider of the face's size and a dark caption."""
    w, h = size
    kids = [label("caption", (0, 0.03), caption, caption_size, caption_colour, order=order + 2)] if caption else []
    kids += children or []
    comps = [art(button_sprite(w, h), order, colour), {"type": "BoxCollider2D", "size": [w, h]}]
    o = obj(name, at, comps, kids, tag, z=z)
    o["layer"] = m.UI_LAYER
    return o


def blocker(name, order, z, modal):
    """Catches taps before the controls behind it (the nearest z wins) and dims what it covers.
    A modal one takes every tap and dims the main tabs too; the top bar always stays bright."""
    page = [obj("shade", (0, 0.15), [art("prog_shade", order)], scale=[30, 7.9, 1])]
    if modal:
        page.append(obj("tabShade", (0, -4.6), [art("prog_shade", TAB_SHADE)], scale=[30, 1.6, 1]))
    catch = {"type": "BoxCollider2D", "size": [30, 14] if modal else [30, 7.9]}
    return obj(name, (0, 0 if modal else 0.15), [catch], [dict(c, position=[c["position"][0], c["position"][1] -
                                                                          (0 if modal else 0.15)]) for c in page], z=z)


def sound(name, clip):
    return obj(name, (0, 0), [{"type": "AudioSource", "clip": clip}])


# ---- sprites of the pages --------------------------------------------------------------

_BUTTONS = {}


def button_sprite(w, h):
    name = "prog_btn_%gx%g" % (w, h)
    _BUTTONS[name] = (w, h)
    return name


def page_sprites():
    """The pages' panels, rows, cards and buttons, drawn like the menu's own."""
    saved, m.sprites = m.sprites, []
    m.shadow_panel_sprite("prog_popup", 18.4, 7.8, m.PANEL_LIGHT)
    m.shadow_panel_sprite("prog_daily", 10.0, 5.2, m.PANEL_LIGHT)
    m.shadow_panel_sprite("prog_page", 18.4, 6.7, m.PANEL)
    m.shadow_panel_sprite("prog_page_tall", 18.4, 7.2, m.PANEL)
    m.panel_sprite("prog_card", 2.8, 2.3, "#39436a", radius=0.2)
    m.panel_sprite("prog_row", 5.5, 1.0, "#222943", radius=0.2, ow=0.04)
    m.panel_sprite("prog_entry", 8.9, 1.02, "#303a5c", radius=0.22, ow=0.04)
    m.panel_sprite("prog_lock", 8.9, 1.02, "#0b0d16d0", radius=0.22, outline="#0b0d16", ow=0.02)
    m.panel_sprite("prog_slot", 2.6, 2.3, "#ffffff", radius=0.25, outline="#2a2f44", ow=0.06)
    m.panel_sprite("prog_chip", 0.5, 0.5, "#ffffff", radius=0.1, outline=m.INK, ow=0.05)
    m.sprite("prog_shade", (1, 1), [{"kind": "rect", "center": [0.5, 0.5], "size": [1, 1], "fill": "#05070ea0"}])
    m.sprite("prog_frame", (1, 1), [{"kind": "roundedRect", "center": [0.5, 0.5], "size": [0.94, 0.94], "radius": 0.12,
                                      "fill": "#00000000", "outline": {"color": "#ffe066", "width": 0.06}}])
    for name, wood, band in (("prog_chest", "#a8682f", "#e2b53c"), ("prog_chest_steel", "#6f7f95", "#d9e2ee"),
                             ("prog_chest_gold", "#c99a2e", "#fff1a8")):
        m.sprite(name, (1.6, 1.3), [
            {"kind": "roundedRect", "center": [0.8, 0.45], "size": [1.4, 0.8], "radius": 0.08, "fill": wood,
             "outline": {"color": m.INK, "width": 0.06}},
            {"kind": "roundedRect", "center": [0.8, 0.95], "size": [1.4, 0.5], "radius": 0.2, "fill": wood,
             "outline": {"color": m.INK, "width": 0.06}},
            {"kind": "rect", "center": [0.8, 0.7], "size": [1.4, 0.12], "fill": band, "outline": {"color": m.INK, "width": 0.04}},
            {"kind": "rect", "center": [0.8, 0.65], "size": [0.26, 0.34], "fill": band, "outline": {"color": m.INK, "width": 0.04}}])
    for name, (w, h) in sorted(_BUTTONS.items()):
        m.button_sprite(name, w, h, "#ffffff", "#b8bcc8")
    out, m.sprites = m.sprites, saved
    return out


# ---- weapons by catalogue index ----------------------------------------------------------

def _find(o, name):
    if o.get("name") == name:
        return o
    for c in o.get("children", []):
        r = _find(c, name)
        if r:
            return r
    return None


def catalogue_weapon(index):
    """(name, picture) of a catalogue weapon, read from the committed weapon prefabs."""
    weapons = json.loads((PREFABS / "_WeaponCollector.json").read_text())["components"][0]["Weapons"]
    prefab = json.loads((PREFABS / (weapons[index]["prefab"] + ".json")).read_text())
    name = next(c.get("weaponName", "") for c in prefab["components"] if c["type"] == "WeaponMain")
    pic = _find(prefab, "weap2")
    sprite_name = next(c["sprite"] for c in pic["components"] if c["type"] == "SpriteRenderer")
    return name, sprite_name


RESOURCE_NAMES = {"fireRune": "Fire rune", "starRune": "Star rune", "lightningRune": "Lightning rune",
                  "sunRune": "Sun rune", "waterRune": "Water rune", "scrollUpgrade": "Scroll"}

# ---- pages -----------------------------------------------------------------------------


def crafting_page():
    """Items page, crafting section: recipes on the left (three pages of up to six), the selected
    recipe's costs and the craft control on the right."""
    view = []
    for page in range(3):
        recipes = [r for r in RECIPES if r[4] == page]
        for slot, (name, ident, is_res, costs, _) in enumerate(recipes):
            # The container moves by +20 per page, so page p sits 20 × p to the left.
            at = (-20 * page - 7.2 + (slot % 3) * 3.0, 1.55 - (slot // 3) * 2.45)
            fields = {"type": "craftItem", "identificator": ident, "itsResource": is_res}
            fields.update(costs)
            if is_res:
                caption, pic, size = RESOURCE_NAMES[ident], kind_icon(ident), 0.9
            else:
                caption, pic = catalogue_weapon(int(ident))
                size = 1.15
            view.append(obj(name, at, [{"type": "BoxCollider2D", "size": [2.8, 2.3]}, art("prog_card", 14), fields],
                            [icon("icon", pic, (0, 0.25), size, 16),
                             label("t_title", (0, -0.78), caption, 0.26, TEXT, order=18, outline=0.02)], "CraftItem"))
    costs = []
    for j, res in enumerate(RESOURCES + ["gold", "gem"]):
        col, row = j // 4, j % 4
        x, y = 1.3 + col * 3.9, 2.2 - row * 0.82
        name = "t_" + res if res in RESOURCES else ("t_goldNeed" if res == "gold" else "t_gemNeed")
        pic = kind_icon(res) if res in RESOURCES else ("menu_coin" if res == "gold" else "menu_gem")
        costs += [icon("row_" + res, pic, (x, y), 0.5 if res in RESOURCES else 1.0, 20),
                  label(name, (x + 0.45, y), "0 / 0", 0.34, TEXT, align=0, order=30)]
    return obj("200.Craft", (0, 0), [{"type": "mainCraftSystem", "createEffect": {"prefab": "CraftBurst"}}], [
        m.spr("panel", "prog_page", (0, -0.25), 5),
        obj("_CraftView", (0, 0), children=view),
        obj("selectCraft", (-7.2, 1.55), [art("prog_frame", 17)], scale=[3.0, 2.5, 1]),
        label("t_costTitle", (4.9, 2.62), "Costs: yours / needed", 0.3, DIM, order=30, bold=False),
        *costs,
        button("b_craftItem", (4.9, -1.6), (4.2, 1.3), "CRAFT", colour=[0.5, 0.5, 0.5, 1], caption_size=0.46),
        label("t_craftHint", (4.9, -2.75), "Pick a recipe, gather what it needs", 0.28, DIM, order=30, bold=False),
        button("b_craftListL", (-7.2, -2.85), (1.2, 0.8), "<", colour=[0.8, 0.84, 0.92, 1], caption_size=0.44),
        button("b_craftListR", (-1.2, -2.85), (1.2, 0.8), ">", colour=[0.8, 0.84, 0.92, 1], caption_size=0.44),
        label("t_craftListNum", (-4.2, -2.85), "1 / 3", 0.38, TEXT, order=30),
        sound("s_click", "click"), sound("s_blacksmith", "blacksmith")])


def upgrade_panel():
    """The weapon upgrade popup, made under "0.weapon" over the weapons section."""
    kids = [blocker("blocker", POPUP, 0.2, False),
            m.spr("bg", "prog_popup", (0, 0.1), POPUP + 1),
            label("t_title", (-6.6, 3.15), "Upgrade", 0.5, YELLOW, order=POPUP + 5, outline=0.03),
            obj("weaponIconUpgrade", (-6.6, 1.35), [art(kind_icon("iron"), POPUP + 4)], scale=1.9),
            label("t_pickRune", (-6.6, -0.25), "Tap a rune", 0.3, DIM, order=POPUP + 5, bold=False),
            obj("runeSelectBg", (0, 999), [art("prog_frame", POPUP + 3)], scale=[1.9, 2.6, 1])]
    for i, (name, counter, _) in enumerate(RUNES):
        x = -3.55 + i * 2.2
        kids.append(obj(name, (x, 1.5), [{"type": "BoxCollider2D", "size": [1.9, 2.5]}, art(kind_icon(counter), POPUP + 4)],
                        tag="Rune", scale=1.1, z=-0.1))
        kids.append(label("t_name_" + counter, (x, 2.55), RESOURCE_NAMES[counter].replace(" rune", ""), 0.26, DIM,
                          order=POPUP + 5, bold=False))
        kids.append(label("t_" + counter, (x, 0.5), "0/2", 0.34, TEXT, order=POPUP + 5))
    kids += [button("b_close", (8.45, 3.45), (0.9, 0.9), "X", tag="Rune", colour=[1, 0.42, 0.35, 1], order=POPUP + 4,
                    z=-0.1),
             obj("upgradeButtonPanel", (0, 999), children=[
                 button("bb_upgrade", (-1.35, -1.65), (4.2, 1.2), "UPGRADE", tag="Untagged", colour=[0.5, 0.5, 0.5, 1],
                        order=POPUP + 4, z=-0.1, caption_size=0.42),
                 icon("goldIcon", "menu_coin", (-2.3, -2.75), 1.0, POPUP + 5),
                 label("t_runeCost", (-1.9, -2.75), "2000", 0.36, TEXT, align=0, order=POPUP + 5),
                 button("bb_upgradeScroll", (4.35, -1.65), (4.2, 1.2), "", tag="Untagged", order=POPUP + 4, z=-0.1,
                        children=[icon("bb_upgradeScrollIco", kind_icon("scrollUpgrade"), (-1.35, 0), 0.6, POPUP + 5),
                                  label("caption", (0.35, 0.03), "USE SCROLL", 0.36, DARK, order=POPUP + 5)]),
                 label("t_scrollHint", (4.35, -2.75), "+5 damage, +1 critical", 0.28, DIM, order=POPUP + 5, bold=False)]),
             sound("s_upgradeWeapon", "upgrade")]
    return obj("weaponUpgradePanel", (0, 0), [{"type": "weaponUpgradePanel"}], kids, z=-2)


def character_page():
    """Items page, character section: level and level-up on the left, eight skill rows."""
    kids = [m.spr("panel", "prog_page", (0, -0.25), 5),
            label("t_levelCaption", (-6.3, 2.3), "Level", 0.36, DIM, order=30, bold=False),
            label("t_charLevel", (-6.3, 1.25), "1", 1.0, YELLOW, order=30, outline=0.05),
            button("b_skillLevelUp", (-6.3, -0.55), (4.2, 1.3), "LEVEL UP", tag="Untagged", colour=[0.5, 0.5, 0.5, 1],
                   caption_size=0.44),
            icon("gemIcon", "menu_gem", (-6.75, -1.75), 1.0, 30),
            label("t_costGemUpgrade", (-6.4, -1.75), "32", 0.38, GEM_TEXT, align=0, order=30),
            label("t_levelHint", (-6.3, -2.75), "Each level raises a random skill", 0.26, DIM, order=30, bold=False)]
    for i, (key, caption) in enumerate(SKILLS):
        col, row = i // 4, i % 4
        x, y = -0.85 + col * 5.85, 2.1 - row * 1.25
        kids += [obj(key, (x, y), [art("prog_row", 14)]),
                 label("t_caption_" + key, (x - 2.45, y), caption, 0.32, TEXT, align=0, order=30, bold=False),
                 label("t_s_" + key, (x + 2.45, y), "0", 0.4, [0.61, 1, 0.61, 1], align=2, order=30)]
    kids.append(sound("s_skillSound", "upgrade"))
    return obj("100.Character", (0, 0), [{"type": "characterUpgrade", "upgradeEffect": {"prefab": "SkillBurst"}}], kids)


def burst(name, colour, scale=1.0, count=30, lifetime=1.2, star=1.0, ring=1.4):
    """A reward moment: a star of the prize's colour, a ring and sparks that pop and fade."""
    return obj(name, (0, 0), [{"type": "RewardBurst", "lifetime": lifetime}], [
        obj("star", (0, 0), [art("fx_burst", 45, colour)], scale=star),
        obj("ring", (0, 0), [art("fx_ring", 46)], scale=ring),
        obj("sparks", (0, 0), [{"type": "ParticleSystem", "bursts": [{"time": 0, "count": count}], "rate": 0,
                                "lifetime": 1.0, "speed": [2.0, 5.0], "size": [0.35, 0.05],
                                "colorStart": colour, "colorEnd": [1, 1, 1, 0], "sprite": "fx_spark",
                                "gravity": -3.0, "spread": 360, "duration": 0.2, "loop": False,
                                "playOnAwake": True, "maxParticles": 80, "sortingOrder": 47}], z=-0.2)],
        scale=scale, z=-1)


def daily_package(name, with_daily):
    """The daily panel (and the calendar's package copy): it opens at the origin over everything."""
    comps = []
    # The package's fourteen amounts, two rows of seven: the reward component writes each cell's
    # text as it pays; a kind that pays nothing shows a dim 0, as on the result panels.
    kinds = [("gold", "gold"), ("gem", "gem"), ("fire", "fireRune"), ("star", "starRune"), ("sun", "sunRune"),
             ("lightning", "lightningRune"), ("water", "waterRune"), ("scroll", "scrollUpgrade"), ("wood", "wood"),
             ("rock", "rock"), ("iron", "iron"), ("powder", "powder"), ("lava", "lava"), ("diamond", "diamond")]
    cells = []
    for i, (field, pic) in enumerate(kinds):
        at = (-4.2 + (i % 7) * 1.45, 0.35 - (i // 7) * 0.95)
        cells.append(obj("c_" + field, at, None, [
            icon("i_" + field, kind_icon(pic), (-0.34, 0), 0.46, DAILY + 3),
            label("t_" + field, (-0.06, 0), "0", 0.26, DIM, align=0, order=DAILY + 3)]))
    texts = {field: {"ref": "rewards/c_" + field + "/t_" + field} for field, _ in kinds}
    # Without the reward component the panel would have nothing to pay: it then waits, inert,
    # for this script to run again once GetResources exists.
    if registered("GetResources"):
        comps.append({"type": "GetResources", **texts})
        if with_daily:
            comps.append({"type": "dailyReward"})
    video = button("b_receive2dailyRew", (0, -1.6), (4.2, 1.1), "WATCH: x2", colour=[0.55, 1, 0.55, 1],
                   order=DAILY + 2, z=-0.6)
    video["components"].append({"type": "RewardedVideoAdCaller", "isdailyreward": True})
    return obj(name, (0, 999), comps, [
        blocker("blocker", DAILY, -0.5, True),
        m.spr("bg", "prog_daily", (0, 0), DAILY + 1),
        label("t_title", (0, 1.8), "Daily reward!", 0.55, YELLOW, order=DAILY + 3, outline=0.03),
        label("t_note", (0, 1.15), "Come back tomorrow for more", 0.28, DIM, order=DAILY + 3, bold=False),
        obj("rewards", (0, 0), None, cells),
        video,
        # A direct child: it closes its parent, the panel.
        button("b_destroyParent2", (4.45, 2.0), (0.9, 0.9), "X", colour=[1, 0.42, 0.35, 1], order=DAILY + 2, z=-0.6)],
        z=-4)


def chest_template():
    # The chest sequence is its own prefab, made with the chests; the calendar and offers use it by name.
    path = PREFABS / "ChestOpen.json"
    return {"prefab": "ChestOpen"} if path.exists() else None


def weekly_calendar():
    """The ten-slot reward calendar: opens at the origin over the page, under the daily panel."""
    slots = []
    for k in range(1, 11):
        at = (-6.4 + ((k - 1) % 5) * 3.2, 1.5 - ((k - 1) // 5) * 2.55)
        chest = k in (5, 10)
        slots.append(obj("d" + str(k), at, [art("prog_slot", POPUP + 2)], [
            label("t_day", (0, 0.75), "Day " + str(k), 0.3, DARK, order=POPUP + 3),
            obj("icon", (0, -0.2), [art("prog_chest_gold" if k == 10 else "prog_chest" if chest else kind_icon("wood"),
                                        POPUP + 3)], scale=0.9 if chest else 0.8)]))
    return obj("WeekReward", (0, 999), [{"type": "weeklyReward",
                                         "dailyReward": {"prefab": "DailyRewardPackage"},
                                         "ChestOpen": chest_template()}], [
        blocker("blocker", POPUP, -0.3, True),
        m.spr("bg", "prog_popup", (0, 0.1), POPUP + 1),
        label("t_title", (0, 3.35), "Reward calendar", 0.5, YELLOW, order=POPUP + 3, outline=0.03),
        label("t_note", (0, -2.45), "A reward for every day you come back; chests on days 5 and 10", 0.26, DIM,
              order=POPUP + 3, bold=False),
        *slots,
        obj("daySelecter", (0, 999), [art("prog_frame", POPUP + 3)], scale=[2.85, 2.55, 1]),
        button("b_getRewards", (0, -3.2), (4.2, 1.0), "COLLECT", colour=[0.33, 0.83, 0.43, 1], order=POPUP + 2, z=-0.4),
        # Closing without collecting gives today's slot up, as leaving the menu would.
        button("b_destroyParent2", (8.45, 3.45), (0.9, 0.9), "X", colour=[1, 0.42, 0.35, 1], order=POPUP + 2, z=-0.4)],
        z=-3)


def chest_offers():
    """Shop page, chests section: four offers side by side like the weapon slots."""
    kids = []
    pictures = {0: "prog_chest", 60: "prog_chest_steel", 25: "prog_chest", 40: "prog_chest_gold"}
    for i, (name, ctype, amount, price, caption) in enumerate(CHEST_OFFERS):
        x = -6.45 + i * 4.3
        # The control rests at local x = 0 in its holder: any sideways move of it claims the offer.
        offer = button("b_shopItem", (0, -2.0), (3.2, 1.0), "FREE" if not price else "", order=20,
                       colour=[0.55, 1, 0.55, 1] if not price else [1, 0.82, 0.48, 1])
        offer["components"].append({"type": "dailyRewardOnButton", "prefsName": name, "ChestOpen": chest_template(),
                                    "chestType": ctype, "chestAmount": amount, "priceGems": price})
        if price:
            offer.setdefault("children", [])
            offer["children"] += [icon("gem", "menu_gem", (-0.45, 0), 1.0, 22),
                                  label("t_priceWeap", (-0.1, 0.02), str(price), 0.36, DARK, align=0, order=22)]
        kids.append(obj(name, (x, -0.35), children=[
            m.spr("card", "menu_shop_slot", (0, 0), 5),
            label("t_caption", (0, 1.95), caption, 0.3, TEXT, order=30, outline=0.02),
            icon("picture", pictures.get(price, "prog_chest"), (0, 0.35), 1.5, 14),
            label("t_note", (0, -1.1), "once a day" if not price else "open any time", 0.24, DIM, order=30, bold=False),
            offer]))
    return obj("ShopChests", (0, 0), children=kids)


PRIZE_LABELS = {"scroll": "1 scroll", "gold": "4000 gold"}


def wheel_prize_icons():
    """Each prize's picture on the white disc of its segment, turning with the wheel."""
    out = []
    for prize, a, b, _ in WHEEL:
        mid = math.radians(90 - (a + b) / 2)
        at = (round(2.1 * math.cos(mid), 4), round(2.1 * math.sin(mid), 4))
        out.append(icon("prize_" + prize, kind_icon(prize), at, 0.5, 13))
    return out


def wheel_page():
    """The prize wheel page: the prizes on the left, the wheel in the middle (where the wheel's
    celebration opens), the prize shown and the spin controls on the right. The price plate rests
    at (0, -2.2), where the wheel puts it back after a spin."""
    legend = [label("t_prizes", (-7.0, 3.1), "Prizes", 0.4, YELLOW, order=30, outline=0.03)]
    for i, (prize, _, _, colour) in enumerate(WHEEL):
        y = 2.3 - i * 0.68
        legend += [obj("chip_" + prize, (-8.3, y), [art("prog_chip", 30, colour)]),
                   label("t_prize_" + prize, (-7.9, y), PRIZE_LABELS.get(prize, "50 " + prize), 0.28, TEXT, align=0,
                         order=30, bold=False)]
    video = {"type": "RewardedVideoAdCaller", "isSpin": True}
    free = button("b_freeSpin", (6.3, -2.2), (4.2, 1.25), "FREE SPIN", colour=[0.55, 1, 0.55, 1], order=20,
                  caption_size=0.42, children=[label("t_video", (0, -0.85), "watch a short video", 0.24, DIM, order=30,
                                                     bold=False)])
    free["components"].append(video)
    return obj("400.Ruletka", (0, 0), [{"type": "Spin", "EffectSpin": {"prefab": "EffectSpin"}}], [
        m.spr("panel", "prog_page_tall", (0, 0.1), 5),
        obj("spinCircle", (0, 0.0), [art("wheel_disc", 12), {"type": "AudioSource", "clip": "prize"}],
            wheel_prize_icons(), scale=1.0),
        obj("pointer", (0, 3.05), [art("wheel_pointer", 16)], scale=0.75),
        *legend,
        label("t_spinTitle", (6.3, 2.4), "Spin to win!", 0.42, YELLOW, order=30, outline=0.03),
        label("t_spinPrize", (6.3, 0.6), "", 0.46, YELLOW, order=30, outline=0.03),
        free,
        # Over the free spin while a spin costs gems; the wheel moves it away to offer the free one.
        obj("spinCostPlane", (0, -2.2), children=[
            m.spr("plate", button_sprite(4.6, 1.6), (6.3, 0), 22, color=[0.2, 0.24, 0.37, 1]),
            button("b_spin", (6.3, 0), (4.2, 1.25), "SPIN", colour=[1, 0.82, 0.3, 1], order=24, caption_size=0.42,
                   z=-0.1, children=[icon("gemIcon", "menu_gem", (1.05, 0), 1.0, 27),
                                     label("t_price", (1.4, 0.02), "12", 0.34, DARK, align=0, order=27)])]),
        obj("blockBottons", (0, 999, -3), [{"type": "BoxCollider2D", "size": [40, 30]}])])


def achievements_page():
    kids = [m.spr("panel", "prog_page_tall", (0, 0.1), 5)]
    for n, caption, gold, gems in ACHIEVEMENTS:
        col, row = (n - 1) // 6, (n - 1) % 6
        at = (-4.6 + col * 9.2, 3.05 - row * 1.17)
        path = "entry_ach%d" % n
        kids.append(obj(path, at, [
            {"type": "BoxCollider2D", "size": [8.9, 1.02]}, art("prog_entry", 14),
            {"type": "AudioSource", "clip": "prize"},
            {"type": "buttonAchivements", "pref": "ach" + str(n), "locks": {"ref": path + "/lock"},
             "buttn": {"ref": path + "/claim"}, "img_reward": {"ref": path + "/picture"}}], [
            label("t_caption", (-4.2, 0.2), caption, 0.3, TEXT, align=0, order=30),
            icon("coin", "menu_coin", (-4.05, -0.22), 0.7, 30),
            label("t_gold", (-3.8, -0.22), str(gold), 0.26, GOLD_TEXT, align=0, order=30),
            icon("gem", "menu_gem", (-2.4, -0.22), 0.7, 30),
            label("t_gems", (-2.15, -0.22), str(gems), 0.26, GEM_TEXT, align=0, order=30),
            obj("claim", (3.3, 0), [art(button_sprite(2.0, 0.8), 20, [0.5, 0.5, 0.5, 1])],
                [label("caption", (0, 0.02), "CLAIM", 0.3, DARK, order=22)]),
            obj("picture", (1.55, 0), [art("prog_chest_gold", 22)], scale=0.5),
            obj("lock", (0, 0), [art("prog_lock", 34)], [
                # Padlock and word between the amounts and the prize, clear of the chest and of
                # the dimmed CLAIM it stands for.
                icon("padlock", "menu_lock", (-0.15, 0), 0.6, 36),
                label("t_locked", (0.2, 0), "locked", 0.26, DIM, align=0, order=36, bold=False)], z=-0.1)]))
    return obj("PageAchievements", (0, 0), children=kids)


PAGES = {
    "PageCrafting": crafting_page, "weaponUpgradePanel": upgrade_panel, "PageCharacter": character_page,
    "DailyReward": lambda: daily_package("DailyReward", True),
    "DailyRewardPackage": lambda: daily_package("DailyRewardPackage", False),
    "WeeklyCalendar": weekly_calendar, "ShopChests": chest_offers, "PageWheel": wheel_page,
    "PageAchievements": achievements_page,
    "EffectSpin": lambda: burst("EffectSpin", [1.0, 0.85, 0.3, 0.8], 1.0, 40, 1.6, star=0.35, ring=1.45),
    "CraftBurst": lambda: burst("CraftBurst", [1.0, 0.6, 0.2, 1], 0.9),
    "SkillBurst": lambda: burst("SkillBurst", [0.5, 1.0, 0.5, 1], 0.5, 16),
}

# The demo scene: every page side by side, 30 units apart, with the camera on the wheel.
DEMO_X = {"PageCrafting": -60, "PageCharacter": -30, "PageWheel": 0, "PageAchievements": 30, "ShopChests": 60,
          "weaponUpgradePanel": 90}


def demo_scene():
    objects = [{"name": "_Analytics", "components": [{"type": "Analytics"}]},
               obj("Main Camera", (0, 0), [{"type": "Camera", "orthographicSize": 5.4,
                                          "backgroundColor": "#1b2033"}], tag="MainCamera", z=-10)]
    for name, x in DEMO_X.items():
        inst = {"prefab": name, "position": [x, 0]}
        if name == "weaponUpgradePanel":
            objects.append(obj("0.weapon", (x, 0), children=[dict(inst, position=[0, 0])]))
        else:
            objects.append(inst)
    objects.append({"prefab": "WeeklyCalendar"})
    objects.append({"prefab": "DailyReward"})
    return {"objects": objects}


def write(path, data):
    path.write_text(json.dumps(data, indent=1) + "\n")


def main():
    pages = {name: make() for name, make in PAGES.items()}
    data = sprites()
    data["sprites"] += page_sprites()
    write(SPRITES / "progression_ui.json", data)
    for name, page in pages.items():
        write(PREFABS / (name + ".json"), page)
    write(SCENES / "ProgressionDemo.json", demo_scene())


if __name__ == "__main__":
    main()
