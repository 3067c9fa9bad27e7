"""The fight scaffold every fight scene instantiates, and the panels it shows: the result
panels with their rewards box, the pause menu, the revive and weapon offers, the bonus
dialogs and the two chests. Writes assets/prefabs/FightScaffold.json and the panel prefabs.

Panels are world objects attached to the fight camera (its view is 14 units tall; at 16:9 it
is 24.9 wide, so everything stays within 22 x 13 around the centre). Buttons are sprites with
a trigger collider on the UI layer, tagged "Button", found by the match controller's tap."""
import copy
import json
import os
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
L_UI = 5
INK = [0.106, 0.106, 0.141, 1]
GOLD = [1.0, 0.82, 0.24, 1]
RED = [0.92, 0.33, 0.29, 1]
GREEN = [0.36, 0.9, 0.42, 1]
MUTED = [0.55, 0.58, 0.66, 1]

# Sorting orders: panels above every fight drawing (which stays below 100).
O_PANEL, O_PAUSE, O_DIALOG, O_CHEST = 1000, 1300, 1150, 1200


def ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def obj(name, pos=(0, 0), components=(), children=(), active=True, scale=None, **extra):
    o = {"name": name}
    if pos != (0, 0):
        o["position"] = list(pos)
    if not active:
        o["active"] = False
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    o.update(extra)
    return o


def sr(sprite, order, color=None):
    c = {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": order}
    if color:
        c["color"] = color
    return c


def text(value, order, size=0.5, color=(1, 1, 1, 1), bold=True, outline=0.05):
    return {"type": "TextMesh", "text": value, "sortingOrder": order, "size": size, "color": list(color),
            "bold": bold, "outlineWidth": outline, "outlineColor": INK}


def label(name, value, pos, order, **kw):
    return obj(name, pos, [text(value, order, **kw)])


def button(name, caption, pos, order, sprite="ui_button_green", size=(4.6, 1.5), extra=(), icon=None):
    kids = [label("Label", caption, (0.35 if icon else 0, 0.02), order + 2, size=0.52, outline=0.06)]
    if icon:
        kids.append(obj("Icon", (-size[0] / 2 + 0.75, 0.02), [sr(icon, order + 2)]))
    return obj(name, pos,
               [sr(sprite, order), {"type": "BoxCollider2D", "size": list(size), "isTrigger": True}] + list(extra),
               kids, tag="Button", layer=L_UI)


FIT = {"type": "fitToView"}


def dim(order, alpha=0.62):
    return obj("Dim", components=[sr("ui_dim", order, [0.04, 0.06, 0.1, alpha])], scale=[64, 34, 1])


# ------------------------------------------------------------------ rewards box
ROW_A = ["gold", "gem", "scroll", "fire", "star", "sun", "lightning", "water"]
ROW_B = ["wood", "rock", "iron", "powder", "lava", "diamond"]
ICON = {"gold": "icon_gold", "gem": "icon_gem", "scroll": "icon_scroll", "fire": "icon_fireRune",
        "star": "icon_starRune", "sun": "icon_sunRune", "lightning": "icon_lightningRune", "water": "icon_waterRune",
        "wood": "icon_wood", "rock": "icon_rock", "iron": "icon_iron", "powder": "icon_powder", "lava": "icon_lava",
        "diamond": "icon_diamond"}
STEP = 2.45


def cells(order, top):
    out = []
    for row, kinds in ((top, ROW_A), (top - 1.95, ROW_B)):
        x0 = -STEP * (len(kinds) - 1) / 2
        for i, k in enumerate(kinds):
            out.append(obj("Cell_" + k, (round(x0 + i * STEP, 3), row), children=[
                obj("Icon", (0, 0.42), [sr(ICON[k], order)], scale=1.15),
                label(k, "0", (0, -0.34), order + 1, size=0.46, color=MUTED),
                label(k + "2", "", (0, -0.78), order + 1, size=0.38, color=GREEN, outline=0.04)]))
    return out


def rewards_fields(prefix):
    f = {}
    for k in ROW_A + ROW_B:
        row = "Cell_" + k
        f[k] = ref(prefix + "Rows/" + row + "/" + k)
    return f


def rewards_box(order, rim, with_video=True, caption="REWARDS", name="GetResourcesPlayMode"):
    kids = [obj("Shadow", (0, -0.15), [sr("ui_panel_shadow", order)]),
            obj("BoxBg", components=[sr("ui_rewards_box", order + 1, [0, 0, 0.08, 0])]),
            obj("Frame", components=[sr("ui_rewards_frame", order + 3, rim)]),
            label("Caption", caption, (0, 2.75), order + 4, size=0.46, color=rim, outline=0.04),
            obj("Rows", components=[], children=cells(order + 4, 1.55))]
    gr = {"type": "GetResources", "ShowReward": with_video}
    gr.update(rewards_fields(name + "/"))
    if with_video:
        kids.append(button("b_receive2", "GET x3", (0, -2.45), order + 6, "ui_button_orange", (6.2, 1.5),
                           [{"type": "RewardedVideoAdCaller", "Double": True}], icon="ui_icon_video"))
        gr["buttonReward"] = ref(name + "/b_receive2")
    return obj(name, components=[gr], children=kids)


def result_panel(name, title, title_color, rim, defeat, buttons, online=False):
    o = O_PANEL
    title_kids = [obj("Burst", components=[sr("ui_title_burst", o + 2, [title_color[0], title_color[1], title_color[2], 0.9])])] if not defeat else []
    title_kids.append(label("Text", title, (0, 0), o + 4, size=1.55, color=title_color, outline=0.09))
    # Above the ad banner strip at the bottom centre (about 1.55 of the 14 units at 19.5:9).
    board_kids = [obj("Buttons", (0, -4.5), children=buttons)]
    if online:
        board_kids.append(obj("OnlineCaption", (0, 3.55), children=[
            label("t_onlineUnlocked", "ONLINE MODES UNLOCKED!", (0, 9999), o + 20, size=0.62, color=GREEN, outline=0.06)]))
    kids = [dim(o), obj("textVictory", (0, 4.75), children=title_kids), rewards_box(o + 5, rim), obj("Board", children=board_kids)]
    reveal = {"type": "victoryMainPrefab", "resurces": ref("GetResourcesPlayMode"), "resurcesBg": ref("GetResourcesPlayMode/BoxBg"),
              "resurcesContain": ref("GetResourcesPlayMode/Rows"), "textVictory": ref("textVictory"), "defeat": defeat}
    return obj(name, components=[reveal, FIT], children=kids)


def panels():
    o = O_PANEL + 30
    exit_b = lambda x: button("b_exit", "MENU", (x, 0), o, "ui_button_grey")
    return {
        "VictoryPanel": result_panel("VictoryPanel", "VICTORY!", GOLD, GOLD, False,
                                     [exit_b(-2.9), button("b_nextLevel", "NEXT LEVEL", (2.9, 0), o)], online=True),
        "VictoryPanelReplay": result_panel("VictoryPanelReplay", "VICTORY!", GOLD, GOLD, False,
                                           [exit_b(-2.9), button("b_restart", "PLAY AGAIN", (2.9, 0), o)]),
        "DefeatPanel": result_panel("DefeatPanel", "DEFEAT", RED, RED, True,
                                    [exit_b(-2.9), button("b_restart", "TRY AGAIN", (2.9, 0), o)]),
    }


# ------------------------------------------------------------------ offers and menus
def card(order, title, title_color, y=0, size="ui_card"):
    return [obj("Shadow", (0, y - 0.15), [sr("ui_panel_shadow", order)], scale=[12 / 21, 7.4 / 6.6, 1]),
            obj("Card", (0, y), [sr(size, order + 1, [0.09, 0.11, 0.2, 0.97])]),
            obj("CardFrame", (0, y), [sr("ui_card_frame", order + 2, title_color)]),
            label("Title", title, (0, y + 2.75), order + 4, size=0.8, color=title_color, outline=0.07)]


def pause_menu():
    o = O_PAUSE
    kids = [dim(o, 0.55)] + card(o + 1, "PAUSED", GOLD) + [
        label("Hint", "Esc resumes", (0, 1.4), o + 5, size=0.42, color=MUTED, outline=0.03),
        button("b_play", "RESUME", (0, 0.0), o + 8),
        button("b_exit", "MENU", (0, -1.9), o + 8, "ui_button_grey")]
    return obj("pauseMenu", (0, 999), [FIT], kids)


def revive_panel():
    o = O_DIALOG + 20
    kids = card(o, "REVIVE?", RED, y=0.6) + [
        obj("Heart", (-3.9, 3.35), [sr("ui_icon_heart", o + 6)]),
        obj("Count", (0, 1.35), children=[
            obj("Ring", components=[sr("ui_count_ring", o + 5, GOLD)]),
            obj("t_count", components=[text("4", o + 6, size=0.95, color=GOLD, outline=0.06), {"type": "offerCountdown", "seconds": 4}])]),
        label("Hint", "Get back up at full health", (0, -0.05), o + 5, size=0.45, outline=0.03),
        obj("Buttons", (0, -1.75), children=[
            button("b_notNeedRevive", "GIVE UP", (-3.3, 0), o + 8, "ui_button_grey", (4.2, 1.5)),
            button("b_receiveRevive", "REVIVE", (2.6, 0), o + 8, "ui_button_orange", (6.2, 1.5),
                   [{"type": "RewardedVideoAdCaller"}, {"type": "ReviveReward"}], icon="ui_icon_video")])]
    return obj("RevivePanel", components=[{"type": "rewardRevive"}, FIT], children=kids)


def weapon_offer():
    o = O_DIALOG
    kids = [dim(o)] + card(o + 1, "STRONGER WEAPON!", GOLD) + [
        obj("Glow", (0, 0.55), [sr("ui_prize_glow", o + 5)]),
        obj("Icon", (0, 0.55), [sr("weapon_iron_sword_icon", o + 6)], scale=2.2),
        obj("Buttons", (0, -2.05), children=[
            button("b_notNeedWeap", "NO THANKS", (-2.9, 0), o + 8, "ui_button_grey", (4.4, 1.5)),
            button("b_receiveWeapon", "TAKE IT", (2.6, 0), o + 8, "ui_button_orange", (5.0, 1.5),
                   [{"type": "RewardedVideoAdCaller", "isweaponRewarded": True}], icon="ui_icon_video")])]
    return obj("rewardWeapon", (0, -500), [{"type": "rewardWeaponInGame", "weapon_icon": ref("rewardWeapon/Icon")}, FIT], kids)


def bonus_dialog(holder, component, title):
    o = O_DIALOG
    d = obj("Dialog", components=[component, FIT], children=[dim(o, 0.5), label("Title", title, (0, 4.75), o + 4, size=1.2, color=GOLD, outline=0.08)],
            active=component["type"] == "NewWeaponBonusScroll")
    return obj(holder, children=[d])


def rate_panel():
    o = O_PAUSE + 50
    kids = [dim(o, 0.5)] + card(o + 1, "ENJOYING RAGBLADE?", GOLD) + [
        label("Hint", "A rating helps the game grow", (0, 1.3), o + 5, size=0.45, outline=0.03),
        obj("Stars", (0, 0.2), children=[obj("Star%d" % i, ((i - 2) * 1.1, 0), [sr("icon_starRune", o + 6)], scale=0.9) for i in range(5)]),
        button("b_ratebad", "NOT NOW", (-2.9, -2.0), o + 8, "ui_button_grey", (4.4, 1.5)),
        button("b_rateIt", "RATE IT", (2.9, -2.0), o + 8, "ui_button_green", (4.4, 1.5))]
    return obj("RateItPanel", components=[FIT], children=kids)


# ------------------------------------------------------------------ chests
def chest_resource_panel(order):
    box = rewards_box(order, GOLD, with_video=False, caption="YOU GOT", name="GetResorces")
    box["active"] = False
    box["children"].append(button("b_destroyParent", "OK", (0, -2.45), order + 6, "ui_button_green", (4.2, 1.5)))
    box["components"][0]["ShowReward"] = False
    # A result panel fades its box in; a chest's shows at once, opaque, with what it paid. A chest
    # has no tripling video, so its cells lack the green line that announces three times as much.
    for child in box["children"]:
        if child["name"] == "BoxBg":
            child["components"][0]["color"] = [0, 0, 0.08, 1]
        if child["name"] == "Rows":
            for cell in child["children"]:
                cell["children"] = [c for c in cell["children"] if not c["name"].endswith("2")]
    return box


def chest_open(name="ChestOpenInGame", in_menu=False):
    """The chest after a fight (EQUIP or LATER for a weapon, answered by the match controller) or,
    in_menu, the shop's and the reward calendar's chest in the main menu: OK closes it (the menu
    already added and, with none equipped, equipped the weapon), and it takes every tap while
    open so the menu under it stays still."""
    o = O_CHEST
    if in_menu:
        weapon_buttons = [button("b_destroyParent", "OK", (0, -3.6), o + 14)]
    else:
        weapon_buttons = [button("b_destroyParent", "LATER", (-2.9, -3.6), o + 14, "ui_button_grey"),
                          button("b_equip", "EQUIP", (2.9, -3.6), o + 14)]
    # The result panels start hidden, so they never flash up before the chest opens.
    weapon = obj("GetWeapon", active=False, children=[
        obj("WeaponPicture", (0, 0.9), [sr("weapon_iron_sword_icon", o + 12)], scale=2.6),
        obj("Glow", (0, 0.9), [sr("ui_prize_glow", o + 10)]),
        label("Caption", "NEW WEAPON!", (0, 4.0), o + 12, size=1.0, color=GOLD, outline=0.08)] + weapon_buttons)
    # The menu's pages are busier than a fight behind a chest: a darker dim keeps the prize readable.
    kids = [dim(o, 0.78 if in_menu else 0.55), obj("ChestAnim", (0, -0.3), [sr("chest_weapon", o + 2)], scale=1.6,
                              children=[obj("Glow", components=[sr("ui_prize_glow", o + 1)])]),
            chest_resource_panel(o + 4), weapon]
    if in_menu:
        # Behind the chest's buttons (farther from the camera), before everything of the menu.
        kids.insert(0, obj("TapCatcher", position=[0, 0, 0.5], components=[{"type": "BoxCollider2D", "size": [64, 34]}],
                           layer=L_UI))
    comp = {"type": "ChestAnimOpen", "ChestAnim": ref("ChestAnim"), "GetResorces": ref("GetResorces"), "GetWeapon": ref("GetWeapon")}
    return obj(name, components=[comp, FIT], children=kids)


def chest_scroll():
    o = O_CHEST
    prize = obj("GetWeapon", active=False, children=[
        obj("Glow", (0, 0.9), [sr("ui_prize_glow", o + 10)]),
        obj("Scroll", (0, 0.9), [sr("icon_scroll", o + 12)], scale=3.2),
        label("Caption", "AN UPGRADE SCROLL!", (0, 4.0), o + 12, size=0.95, color=GOLD, outline=0.08),
        button("b_destroyParent2", "NO THANKS", (-3.0, -3.6), o + 14, "ui_button_grey"),
        button("b_receiveScroll", "GET IT", (2.9, -3.6), o + 14, "ui_button_orange", (5.2, 1.5),
               [{"type": "RewardedVideoAdCaller", "isScrollreci": True}], icon="ui_icon_video")])
    kids = [dim(o, 0.55), obj("ChestAnim", (0, -0.3), [sr("chest_scroll", o + 2)], scale=1.6,
                              children=[obj("Glow", components=[sr("ui_prize_glow", o + 1)])]), prize]
    comp = {"type": "ChestAnimScrollInGame", "ChestAnim": ref("ChestAnim"), "GetWeapon": ref("GetWeapon")}
    return obj("ChestOpenScrollInGame", components=[comp, FIT], children=kids)


# ------------------------------------------------------------------ the scaffold
def fight_canvas():
    with open(ROOT + "/prefabs/FightCanvas.json") as f:
        canvas = json.load(f)
    canvas = copy.deepcopy(canvas)
    canvas["children"].append(obj("b_pause", components=[
        {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
         "anchoredPosition": [-28, -28], "sizeDelta": [84, 84]},
        {"type": "UIImage", "sprite": "ui_pause_button", "preserveAspect": True},
        {"type": "UIButton", "onClick": [{"target": ref("_MainConfig"), "component": "MainConfig", "op": "PauseStart"}]}]))
    # The survival kill count, top centre; survival scenes switch it on.
    canvas["children"].append(obj("KillCount", active=False, components=[
        {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
         "anchoredPosition": [0, -24], "sizeDelta": [260, 84]},
        {"type": "UIImage", "color": [0.05, 0.07, 0.14, 0.75], "cornerRadius": 20, "shadow": True}], children=[
        obj("Caption", components=[
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.55, 1], "sizeDelta": [0, 0]},
            {"type": "UIText", "text": "KILLS", "fontSize": 26, "color": [1, 0.82, 0.24, 1], "alignment": "Right"}]),
        obj("t_death", components=[
            {"type": "RectTransform", "anchorMin": [0.6, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "UIText", "text": "0", "fontSize": 44, "alignment": "Left", "outlineWidth": 2}])]))
    return obj("FightCanvas", children=[canvas])


def effects():
    kids = [{"prefab": p} for p in ("dmgText", "restoreHp", "effectRevive", "flameEffect", "fireWeapon", "electicWeapon", "sunWeapon")]
    kids.append(obj("weaponHere", components=[sr("ui_weapon_here", 55), {"type": "ButtonZfix", "scale": 1.25, "speed": 0.6}]))
    return obj("_Effects", (0, -300, 0), children=kids)


def scaffold():
    camera = {"prefab": "FightCamera", "name": "FightCamera", "children": [
        obj("reviveHero", components=[{"type": "InstantiatePrefab", "prefabs": {"prefab": "RevivePanel"}}]),
        bonus_dialog("WeaponBonus", {"type": "NewWeaponBonus", "ChestOpen": {"prefab": "ChestOpenInGame"},
                                     "endLevelPref": {"prefab": "VictoryPanel"}, "chestType": -105}, "LEVEL BONUS!"),
        bonus_dialog("ScrollBonus", {"type": "NewWeaponBonusScroll", "ChestOpen": {"prefab": "ChestOpenScrollInGame"},
                                     "endLevelPref": {"prefab": "VictoryPanel"}, "ActiveOnStart": True}, "LEVEL BONUS!")]}
    main = obj("_MainConfig", components=[{"type": "MainConfig", "victoryMainPrefab": {"prefab": "VictoryPanel"},
                                           "defeatMainPrefab": {"prefab": "DefeatPanel"},
                                           "rateItPrefab": {"prefab": "RateItPanel"}}])
    # The fight's ads: interstitials between screens and the videos of the reward buttons.
    ads = obj("_Ads", components=[{"type": "AdsInitialization"}, {"type": "WatchVideo"}, {"type": "ToastMessage"}])
    # The controls come before the controller, which looks them up when it is created.
    return obj("FightScaffold", children=[camera, {"prefab": "_WeaponCollector"}, {"prefab": "_SkinCollector"}, effects(),
                                          fight_canvas(), pause_menu(), weapon_offer(), ads, main])


def write(name, o):
    with open(ROOT + "/prefabs/" + name + ".json", "w") as f:
        json.dump(o, f, indent=1)
        f.write("\n")


def main():
    for name, p in panels().items():
        write(name, p)
    write("RevivePanel", revive_panel())
    write("RateItPanel", rate_panel())
    write("ChestOpenInGame", chest_open())
    write("ChestOpen", chest_open("ChestOpen", in_menu=True))
    write("ChestOpenScrollInGame", chest_scroll())
    write("FightScaffold", scaffold())


if __name__ == "__main__":
    main()
