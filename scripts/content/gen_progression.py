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
RES_COLOURS = {"wood": "#b07a45", "iron": "#9aa6b4", "rock": "#7d7d78", "powder": "#e8e0c8",
               "lava": "#ff6a2a", "diamond": "#5fe0ff"}

# (name, identificator, itsResource, costs, page). Page 0 starters, page 1 runes and scrolls, page 2 rare steel.
RECIPES = [
    ("Recipe_Club", "3", False, {"wood": 60, "rock": 20, "gold": 1500}, 0),
    ("Recipe_Mace", "8", False, {"wood": 40, "iron": 60, "rock": 40, "gold": 3000}, 0),
    ("Recipe_Halberd", "12", False, {"wood": 80, "iron": 90, "powder": 30, "gold": 6000, "targetFirst": True}, 0),
    ("Recipe_Katana", "16", False, {"iron": 150, "powder": 60, "lava": 20, "gold": 12000, "gem": 10}, 0),
    ("Recipe_FireRune", "fireRune", True, {"lava": 40, "powder": 20, "gold": 1000}, 1),
    ("Recipe_StarRune", "starRune", True, {"diamond": 15, "rock": 30, "gold": 1000}, 1),
    ("Recipe_LightningRune", "lightningRune", True, {"iron": 40, "diamond": 10, "gold": 1000}, 1),
    ("Recipe_SunRune", "sunRune", True, {"powder": 40, "lava": 15, "gold": 1000}, 1),
    ("Recipe_WaterRune", "waterRune", True, {"rock": 40, "diamond": 10, "gold": 1000}, 1),
    ("Recipe_Scroll", "scrollUpgrade", True, {"wood": 100, "iron": 100, "diamond": 40, "gold": 8000, "gem": 15}, 1),
    ("Recipe_Trident", "19", False, {"iron": 220, "diamond": 40, "lava": 60, "gold": 20000, "gem": 20}, 2),
    ("Recipe_Greatsword", "22", False, {"iron": 300, "diamond": 80, "lava": 120, "gold": 35000, "gem": 35}, 2),
    ("Recipe_DragonBlade", "25", False, {"iron": 400, "diamond": 150, "lava": 200, "powder": 150, "gold": 60000, "gem": 60}, 2),
    ("Recipe_Anchor", "24", False, {"wood": 200, "iron": 350, "rock": 200, "gold": 45000, "gem": 45}, 2),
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
    r, c = 3.0, 3.0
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
    return {"size": [6, 6], "pivot": [0.5, 0.5], "shapes": shapes}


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
                "outline": {"color": "#4a3a10", "width": 0.05}}]}),
           sprite("icon_gold", {"size": [1, 1], "pivot": [0.5, 0.5], "shapes": [
               {"kind": "circle", "center": [0.5, 0.5], "radius": 0.45, "fill": "#ffc933",
                "outline": {"color": "#7a5a10", "width": 0.06}}]}),
           sprite("icon_gem", {"size": [1, 1], "pivot": [0.5, 0.5], "shapes": [
               {"kind": "polygon", "points": [[0.5, 0.05], [0.95, 0.6], [0.75, 0.9], [0.25, 0.9], [0.05, 0.6]],
                "fill": "#3fe0ff", "outline": {"color": "#0a4a5a", "width": 0.06}}]})]
    for res, colour in list(RES_COLOURS.items()) + [(k, c) for _, k, c in RUNES]:
        out.append(sprite("icon_" + res, {"size": [1, 1], "pivot": [0.5, 0.5], "shapes": [
            {"kind": "circle", "center": [0.5, 0.5], "radius": 0.42, "fill": colour,
             "outline": {"color": "#1c1f26", "width": 0.06}}]}))
    return {"sprites": out}

# ---- object helpers --------------------------------------------------------------------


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


def label(name, at, text="", size=0.45, colour="#ffffff", align="Center"):
    return obj(name, at, [{"type": "TextMesh", "text": text, "size": size, "color": colour, "bold": True,
                           "outlineWidth": 0.03, "sortingOrder": 20, "alignment": {"Left": 0, "Center": 1, "Right": 2}[align]}])


def art(sprite_name, order=5, colour=None):
    c = {"type": "SpriteRenderer", "sprite": sprite_name, "sortingOrder": order}
    if colour:
        c["color"] = colour
    return c


def button(name, at, size, caption="", tag="Button", colour=None, order=10):
    kids = [label("caption", (0, 0), caption, 0.4, "#1c1f26")] if caption else []
    return obj(name, at, [{"type": "BoxCollider2D", "size": [1, 1]}, art("ui_button", order, colour)], kids, tag,
               [size[0], size[1], 1])


def sound(name, clip):
    return obj(name, (0, 0), [{"type": "AudioSource", "clip": clip}])


def panel(w, h, at=(0, 0)):
    return obj("bg", at, [art("ui_panel", 0)], scale=[w, h, 1], z=1)

# ---- pages -----------------------------------------------------------------------------


def crafting_page():
    view = []
    for i, (name, ident, is_res, costs, page) in enumerate(RECIPES):
        slot = [r for r in RECIPES if r[4] == page].index(RECIPES[i])
        # The container moves by +20 per page, so page p sits 20 × p to the left.
        at = (-20 * page - 6 + (slot % 2) * 3.2, 2.4 - (slot // 2) * 2.6)
        fields = {"type": "craftItem", "identificator": ident, "itsResource": is_res}
        fields.update(costs)
        icon = "icon_" + ident if is_res else "icon_iron"
        view.append(obj(name, at, [{"type": "BoxCollider2D", "size": [2.6, 2.2]}, art("ui_slot", 5, "#46506a"), fields],
                        [obj("icon", (0, 0.2), [art(icon, 6)], scale=1.2),
                         label("t_title", (0, -0.75), name.replace("Recipe_", ""), 0.3)], "CraftItem"))
    rows = []
    for j, res in enumerate(RESOURCES):
        rows.append(obj("row_" + res, (3.2, 3.0 - j * 0.85), [art("icon_" + res, 6)], scale=0.6))
        rows.append(label("t_" + res, (5.2, 3.0 - j * 0.85), "0 / 0", 0.42))
    rows += [obj("row_gold", (3.2, -2.1), [art("icon_gold", 6)], scale=0.6), label("t_goldNeed", (5.2, -2.1), "0", 0.42),
             obj("row_gem", (3.2, -2.95), [art("icon_gem", 6)], scale=0.6), label("t_gemNeed", (5.2, -2.95), "0", 0.42)]
    return obj("200.Craft", (0, 0), [{"type": "mainCraftSystem", "createEffect": {"prefab": "CraftBurst"}}], [
        panel(17, 10.5), label("t_pageTitle", (0, 4.6), "Forge", 0.7, "#ffe14a"),
        obj("_CraftView", (0, 0), children=view),
        obj("selectCraft", (-6, 2.4), [art("ui_select", 8)], scale=[2.8, 2.4, 1]),
        *rows,
        button("b_craftItem", (4.6, -4.2), (3.2, 1.2), "Craft"),
        button("b_craftListL", (-7.2, -4.2), (1.3, 1.2), "<", colour="#c9d3e6"),
        button("b_craftListR", (-2.4, -4.2), (1.3, 1.2), ">", colour="#c9d3e6"),
        label("t_craftListNum", (-4.8, -4.2), "1 / 3", 0.45),
        sound("s_click", "click"), sound("s_blacksmith", "blacksmith")])


def upgrade_panel():
    kids = [panel(16, 10), label("t_title", (0, 4.4), "Upgrade", 0.7, "#ffe14a"),
            obj("weaponIconUpgrade", (-5.5, 2.6), [art("icon_iron", 6)], scale=2),
            obj("runeSelectBg", (0, 999), [art("ui_select", 8)], scale=1.6)]
    for i, (name, counter, colour) in enumerate(RUNES):
        at = (-6 + i * 2.4, 0)
        kids.append(obj(name, at, [{"type": "BoxCollider2D", "size": [1.4, 1.4]}, art("icon_" + counter, 6)], tag="Rune",
                        scale=1.2))
        kids.append(label("t_" + counter, (at[0], -1.1), "0/2", 0.38))
    kids += [button("b_close", (7.3, 4.3), (1, 1), "X", tag="Rune", colour="#ff6b5a"),
             obj("upgradeButtonPanel", (0, 999), children=[
                 button("bb_upgrade", (-2.5, -3.4), (3.6, 1.2), "Upgrade", tag="Untagged"),
                 button("bb_upgradeScroll", (2.5, -3.4), (3.6, 1.2), "Scroll", tag="Untagged"),
                 label("t_runeCost", (-2.5, -2.4), "2000", 0.42, "#ffffff")]),
             obj("bb_upgradeScrollIco", (4.9, -3.4), [art("icon_scrollUpgrade", 12)], scale=0.8),
             sound("s_upgradeWeapon", "upgrade")]
    return obj("weaponUpgradePanel", (0, 0, ), [{"type": "weaponUpgradePanel"}, art("ui_panel", -1, "#00000000")], kids, z=-2)


def character_page():
    kids = [panel(16, 10.5), label("t_pageTitle", (0, 4.6), "Character", 0.7, "#ffe14a"),
            label("t_levelCaption", (-5, 3.5), "Level", 0.45), label("t_charLevel", (-3.4, 3.5), "1", 0.55, "#ffe14a")]
    for i, (key, caption) in enumerate(SKILLS):
        y = 2.4 - i * 0.8
        kids += [obj(key, (-1.0, y), [art("ui_slot", 3, "#3a4356")], scale=[11, 0.7, 1]),
                 label("t_caption_" + key, (-6.2, y), caption, 0.36, align="Left"),
                 label("t_s_" + key, (3.8, y), "0", 0.42, "#9cff9c")]
    kids += [button("b_skillLevelUp", (0, -4.3), (4.2, 1.2), "Level up", tag="Untagged"),
             obj("gemIcon", (2.9, -4.3), [art("icon_gem", 12)], scale=0.6),
             label("t_costGemUpgrade", (3.8, -4.3), "32", 0.42), sound("s_skillUpgrade", "upgrade")]
    return obj("100.Character", (0, 0), [{"type": "characterUpgrade", "upgradeEffect": {"prefab": "SkillBurst"}}], kids)


def burst(name, colour, scale=1.0, count=30):
    return obj(name, (0, 0), [{"type": "SpriteRenderer", "sprite": "fx_burst", "sortingOrder": 30, "color": colour}], [
        obj("ring", (0, 0), [art("fx_ring", 31)], scale=1.4),
        obj("sparks", (0, 0, ), [{"type": "ParticleSystem", "bursts": [{"time": 0, "count": count}], "rate": 0,
                                 "lifetime": 1.0, "speed": [2.0, 5.0], "size": [0.35, 0.05],
                                 "colorStart": colour, "colorEnd": [1, 1, 1, 0], "sprite": "fx_spark",
                                 "gravity": -3.0, "spread": 360, "duration": 0.2, "loop": False,
                                 "playOnAwake": True, "maxParticles": 80, "sortingOrder": 32}], z=-0.2)],
        scale=scale, z=-1)


def daily_package(name, with_daily):
    comps = []
    if registered("GetResources"):
        comps.append({"type": "GetResources"})
    if with_daily:
        comps.append({"type": "dailyReward"})
    bg = obj("bg", (0, 0), [art("ui_panel", 40)], scale=[9, 6, 1], z=0.1)
    return obj(name, (0, 999), comps, [
        bg, label("t_title", (0, 2.2), "Daily reward!", 0.6, "#ffe14a"),
        button("b_receive2dailyRew", (0, -2.0), (3.6, 1.1), "Watch: x2", colour="#8cff8c", order=41),
        button("b_destroyParent2", (3.9, 2.4), (0.9, 0.9), "X", colour="#ff6b5a", order=41)], z=-4)


def chest_template():
    # The chest sequence is its own prefab, made with the chests; the calendar and offers use it by name.
    path = PREFABS / "ChestOpen.json"
    return {"prefab": "ChestOpen"} if path.exists() else None


def weekly_calendar():
    slots = []
    for k in range(1, 11):
        at = (-6 + ((k - 1) % 5) * 3, 1.4 - ((k - 1) // 5) * 3)
        chest = k in (5, 10)
        slots.append(obj("d" + str(k), at, [art("ui_slot", 5)], [
            label("t_day", (0, 0.3), "Day " + str(k), 0.32, "#1c1f26"),
            obj("icon", (0, -0.2), [art("icon_gold" if chest else "icon_wood", 6)], scale=0.6)], scale=[2.6, 2.6, 1]))
    return obj("WeekReward", (0, 999), [{"type": "weeklyReward",
                                         "dailyReward": {"prefab": "DailyRewardPackage"},
                                         "ChestOpen": chest_template()}], [
        panel(17, 10), label("t_title", (0, 4.3), "Reward calendar", 0.7, "#ffe14a"), *slots,
        obj("daySelecter", (0, 999), [art("ui_select", 8)], scale=[2.9, 2.9, 1]),
        button("b_getRewards", (0, -4.1), (4, 1.2), "Collect")], z=-3)


def chest_offers():
    kids = [label("t_title", (0, 4.2), "Chests", 0.7, "#ffe14a")]
    for i, (name, ctype, amount, price, caption) in enumerate(CHEST_OFFERS):
        offer = button("b_shopItem", (0, 0), (1, 1), "", colour="#ffd27a" if price else "#8cff8c")
        offer["components"].append({"type": "dailyRewardOnButton", "prefsName": name, "ChestOpen": chest_template(),
                                    "chestType": ctype, "chestAmount": amount, "priceGems": price})
        offer["scale"] = [3.2, 3.2, 1]
        offer["children"] = [label("caption", (0, 0.3), caption, 0.11, "#1c1f26")]
        if price:
            offer["children"].append(label("t_priceWeap", (0, -0.3), str(price), 0.14, "#1c1f26"))
        kids.append(obj(name, (-6 + i * 4, 0), children=[offer]))
    return obj("ShopChests", (0, 0), children=kids)


def wheel_page():
    return obj("400.Ruletka", (0, 0), [{"type": "Spin", "EffectSpin": {"prefab": "EffectSpin"}}], [
        panel(17, 10.5), label("t_pageTitle", (0, 4.6), "Prize wheel", 0.7, "#ffe14a"),
        obj("spinCircle", (0, 0.2), [art("wheel_disc", 5), {"type": "AudioSource", "clip": "prize"}], scale=1.15),
        obj("pointer", (0, 3.95), [art("wheel_pointer", 9)], scale=0.9),
        obj("spinCostPlane", (0, -2.2), children=[
            button("b_spin", (5.8, -1.5), (3.4, 1.2), "Spin  12"),
            obj("gemIcon", (7.0, -1.5), [art("icon_gem", 12)], scale=0.5)]),
        button("b_freeSpin", (-5.8, -3.7), (3.4, 1.2), "Free spin", colour="#8cff8c"),
        label("t_spinPrize", (0, -4.3), "", 0.55, "#ffe14a"),
        obj("blockBottons", (0, 999, -3), [{"type": "BoxCollider2D", "size": [40, 30]}]),
        obj("redMarkerSpin", (8, 4.5), [art("icon_lava", 12)], scale=0.4)])


def achievements_page():
    kids = [panel(17, 11), label("t_pageTitle", (0, 4.9), "Achievements", 0.7, "#ffe14a"),
            obj("redMarkerAchi", (-9999, 9999), [art("icon_lava", 12)], scale=0.4)]
    for n, caption, gold, gems in ACHIEVEMENTS:
        col, row = (n - 1) // 6, (n - 1) % 6
        at = (-4.1 + col * 8.2, 3.6 - row * 1.5)
        kids.append(obj("entry_ach" + str(n), at, [
            {"type": "BoxCollider2D", "size": [7.8, 1.3]}, art("ui_slot", 3, "#3a4356"),
            {"type": "AudioSource", "clip": "prize"},
            {"type": "buttonAchivements", "pref": "ach" + str(n), "locks": {"ref": "entry_ach%d/lock" % n},
             "buttn": {"ref": "entry_ach%d/claim" % n}, "img_reward": {"ref": "entry_ach%d/picture" % n}}], [
            label("t_caption", (-3.6, 0.2), caption, 0.32, align="Left"),
            label("t_reward", (-3.6, -0.3), "%d gold  %d gems" % (gold, gems), 0.28, "#ffe14a", "Left"),
            obj("claim", (2.6, 0), [art("ui_button", 6, "#808080")], [label("caption", (0, 0), "Claim", 0.3, "#1c1f26")],
                scale=[1.0, 1.0, 1]),
            obj("picture", (1.3, 0.15), [art("icon_gold", 7)], scale=0.6),
            obj("lock", (0, 0, ), [art("ui_panel", 9, "#000000aa")], [obj("padlock", (0, 0), [art("ui_lock", 10)],
                                                                          scale=[0.12, 0.8, 1])],
                scale=[7.8, 1.3, 1], z=-0.1)]))
    return obj("PageAchievements", (0, 0), children=kids)


PAGES = {
    "PageCrafting": crafting_page, "weaponUpgradePanel": upgrade_panel, "PageCharacter": character_page,
    "DailyReward": lambda: daily_package("DailyReward", True),
    "DailyRewardPackage": lambda: daily_package("DailyRewardPackage", False),
    "WeeklyCalendar": weekly_calendar, "ShopChests": chest_offers, "PageWheel": wheel_page,
    "PageAchievements": achievements_page,
    "EffectSpin": lambda: burst("EffectSpin", [1.0, 0.85, 0.3, 1], 1.0, 40),
    "CraftBurst": lambda: burst("CraftBurst", [1.0, 0.6, 0.2, 1], 0.9),
    "SkillBurst": lambda: burst("SkillBurst", [0.5, 1.0, 0.5, 1], 0.5, 16),
}

# The demo scene: every page side by side, 30 units apart, with the camera on the wheel.
DEMO_X = {"PageCrafting": -60, "PageCharacter": -30, "PageWheel": 0, "PageAchievements": 30, "ShopChests": 60,
          "weaponUpgradePanel": 90}


def demo_scene():
    objects = [{"name": "_Analytics", "components": [{"type": "Analytics"}]},
               obj("Main Camera", (0, 0, ), [{"type": "Camera", "orthographicSize": 6,
                                             "backgroundColor": [0.12, 0.14, 0.2, 1]}], tag="MainCamera", z=-10)]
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
    write(SPRITES / "progression_ui.json", sprites())
    for name, make in PAGES.items():
        write(PREFABS / (name + ".json"), make())
    write(SCENES / "ProgressionDemo.json", demo_scene())


if __name__ == "__main__":
    main()
