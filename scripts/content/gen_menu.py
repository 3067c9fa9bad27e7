#!/usr/bin/env python3
"""Writes the main menu: assets/scenes/MainMenu.json, its sprites (assets/sprites/menu_ui.json)
and its tile prefabs (assets/prefabs/MenuItemTile.json, MenuSkinTile.json).

The menu is one wide scene. The camera stays put; the object "Menu" holds every page
side by side and moves sideways to show one (page at local x = -P shows when Menu sits at x = P).
Inside the items and shop pages the sub-sections sit 100 units apart and a container moves up to
show one. The top bar and the main tabs are roots of their own, so they stay in view.

The menu is laid out in y [-5.4, 5.4], top bar to tab bar. Below the tab bar the view keeps a
strip for the ad banner, which sits at the bottom centre over everything in world space: the
camera shows y [-6.9, 5.4] (orthographic size 6.15, centred at y = -0.75). The banner is 72 px
of a 1280x720 reference scaled by the geometric mean of the width and height ratios, so it takes
1.23 units at 1280x720 and 1.36 units at 2340x1080 of the 1.5-unit strip. 16:9 shows x in
[-10.9, 10.9] and 19.5:9 x in [-13.3, 13.3]. Everything the player needs stays inside
[-9.4, 9.4].
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LAYOUT_TOP = 5.4
BANNER_STRIP = 1.5
VIEW_HALF = (2 * LAYOUT_TOP + BANNER_STRIP) / 2  # 6.15
VIEW_CENTRE_Y = LAYOUT_TOP - VIEW_HALF  # -0.75
UI_LAYER = 5

INK = "#161a26"
PANEL = "#2b3350"
PANEL_DARK = "#20263d"
PANEL_LIGHT = "#3a4469"
GOLD = "#f2c230"
GEM = "#49d6f2"
GREEN = "#3fbf5a"
TEXT = [0.95, 0.96, 1.0, 1]
TEXT_DIM = [0.72, 0.76, 0.86, 1]
TAB_LABEL = [77 / 255, 76 / 255, 76 / 255, 1]
TAB_LABEL_SELECTED = [143 / 255, 20 / 255, 3 / 255, 1]

sprites = []


def sprite(name, size, shapes, pivot=None):
    s = {"name": name, "size": list(size), "shapes": shapes}
    if pivot:
        s["pivot"] = list(pivot)
    sprites.append(s)
    return name


def panel_sprite(name, w, h, fill, radius=0.22, outline=INK, ow=0.06):
    return sprite(name, (w, h), [{"kind": "roundedRect", "center": [w / 2, h / 2], "size": [w - ow, h - ow],
                                  "radius": radius, "fill": fill, "outline": {"color": outline, "width": ow}}])


def shadow_panel_sprite(name, w, h, fill, radius=0.25):
    """A panel with a soft drop shadow below it (two translucent layers)."""
    pad = 0.16
    W, H = w + pad, h + pad
    return sprite(name, (W, H), [
        {"kind": "roundedRect", "center": [W / 2 + 0.02, H / 2 - 0.07], "size": [w, h], "radius": radius + 0.04, "fill": "#00000040"},
        {"kind": "roundedRect", "center": [W / 2, H / 2 + 0.04], "size": [w - 0.06, h - 0.06], "radius": radius, "fill": fill,
         "outline": {"color": INK, "width": 0.06}},
        {"kind": "roundedRect", "center": [W / 2, H / 2 + 0.04 + (h - 0.2) / 2 - 0.06], "size": [w - 0.36, 0.06], "radius": 0.03,
         "fill": "#ffffff1c"},
    ])


def button_sprite(name, w, h, fill, shade):
    """A raised button: a darker lip under the face and a light line along the top."""
    ow = 0.06
    return sprite(name, (w, h), [
        {"kind": "roundedRect", "center": [w / 2, h / 2 - 0.04], "size": [w - ow, h - ow - 0.06], "radius": 0.2, "fill": shade,
         "outline": {"color": INK, "width": ow}},
        {"kind": "roundedRect", "center": [w / 2, h / 2 + 0.03], "size": [w - 0.14, h - 0.2], "radius": 0.16, "fill": fill},
        {"kind": "roundedRect", "center": [w / 2, h - 0.2], "size": [w - 0.5, 0.06], "radius": 0.03, "fill": "#ffffff55"},
    ])


def make_sprites():
    panel_sprite("menu_topbar", 30, 1.3, PANEL_DARK, radius=0.01)
    panel_sprite("menu_tabbar", 30, 1.6, PANEL_DARK, radius=0.01)
    panel_sprite("menu_balance", 2.95, 0.82, "#141827", radius=0.4)
    button_sprite("menu_tab", 2.45, 1.25, "#4a5682", "#343d5f")
    panel_sprite("menu_tab_highlight", 2.65, 1.42, "#f2c230", radius=0.3, outline="#8a6a10")
    button_sprite("menu_subtab", 3.3, 0.85, "#e8e2d4", "#b9b1a0")
    panel_sprite("menu_subtab_select", 3.5, 1.02, "#f2c230", radius=0.3, outline="#8a6a10")
    button_sprite("menu_btn_green", 4.2, 1.3, "#55d46e", "#2f8f45")
    button_sprite("menu_btn_white", 2.1, 0.95, "#f4f4f4", "#bdbdbd")  # tinted by code (red, grey, green)
    button_sprite("menu_btn_small", 1.0, 0.9, "#4a5682", "#343d5f")
    button_sprite("menu_mode", 4.3, 2.5, "#4a5682", "#343d5f")
    shadow_panel_sprite("menu_card", 10.5, 5.4, PANEL)
    shadow_panel_sprite("menu_stats", 7.9, 5.5, PANEL)
    shadow_panel_sprite("menu_grid", 8.0, 6.3, PANEL)
    shadow_panel_sprite("menu_shop_slot", 3.9, 5.5, PANEL)
    shadow_panel_sprite("menu_page_panel", 17.5, 6.6, PANEL)
    shadow_panel_sprite("menu_dialog", 9.0, 4.6, PANEL_LIGHT)
    shadow_panel_sprite("menu_tutorial", 11.0, 1.5, "#2f6b45")
    panel_sprite("menu_slot", 1.36, 1.36, "#161b2c", radius=0.16, outline="#0c0f18", ow=0.05)
    panel_sprite("menu_tile_glow", 1.3, 1.3, "#ffffff", radius=0.15, outline="#ffffff", ow=0.02)
    panel_sprite("menu_slot_tint", 3.4, 3.0, "#ffffff", radius=0.2, outline="#ffffff", ow=0.02)
    # Selection frame: an open outline.
    sprite("menu_pick", (1.56, 1.56), [{"kind": "roundedRect", "center": [0.78, 0.78], "size": [1.46, 1.46], "radius": 0.2,
                                        "fill": "#00000000", "outline": {"color": "#ffe066", "width": 0.1}}])
    # Equipped badge: a green check in the tile's top-right corner (pivot at the tile centre).
    sprite("menu_equipped", (1.4, 1.4), [
        {"kind": "circle", "center": [1.15, 1.15], "radius": 0.22, "fill": GREEN, "outline": {"color": INK, "width": 0.05}},
        {"kind": "polyline", "points": [[1.04, 1.15], [1.12, 1.06], [1.27, 1.25]], "width": 0.06, "fill": "#ffffff"}])
    sprite("menu_worn", (1.4, 1.4), [
        {"kind": "circle", "center": [1.15, 1.15], "radius": 0.22, "fill": GOLD, "outline": {"color": INK, "width": 0.05}},
        {"kind": "polygon", "points": [[1.15, 1.3], [1.19, 1.19], [1.3, 1.18], [1.21, 1.11], [1.24, 1.0], [1.15, 1.07], [1.06, 1.0],
                                       [1.09, 1.11], [1.0, 1.18], [1.11, 1.19]], "fill": "#ffffff"}])
    sprite("menu_marker", (0.42, 0.42), [{"kind": "circle", "center": [0.21, 0.21], "radius": 0.17, "fill": "#e8332a",
                                          "outline": {"color": "#ffffff", "width": 0.05}}])
    sprite("menu_coin", (0.6, 0.6), [
        {"kind": "circle", "center": [0.3, 0.3], "radius": 0.26, "fill": GOLD, "outline": {"color": "#6b4f0a", "width": 0.05}},
        {"kind": "circle", "center": [0.3, 0.3], "radius": 0.15, "fill": "#e0a91c", "outline": {"color": "#fbe38a", "width": 0.03}}])
    sprite("menu_gem", (0.6, 0.6), [
        {"kind": "polygon", "points": [[0.12, 0.38], [0.22, 0.52], [0.38, 0.52], [0.48, 0.38], [0.3, 0.08]], "fill": GEM,
         "outline": {"color": "#0d4a5a", "width": 0.05}},
        {"kind": "polygon", "points": [[0.22, 0.38], [0.3, 0.5], [0.38, 0.38], [0.3, 0.16]], "fill": "#b8f4ff"}])
    sprite("menu_lock", (0.6, 0.7), [
        {"kind": "polyline", "points": [[0.18, 0.36], [0.18, 0.5], [0.3, 0.62], [0.42, 0.5], [0.42, 0.36]], "width": 0.08,
         "fill": "#c9ced8"},
        {"kind": "roundedRect", "center": [0.3, 0.24], "size": [0.46, 0.36], "radius": 0.06, "fill": "#e0b23c",
         "outline": {"color": INK, "width": 0.05}},
        {"kind": "circle", "center": [0.3, 0.26], "radius": 0.05, "fill": INK}])
    for name, pts in (("menu_arrow_left", [[0.68, 0.2], [0.3, 0.6], [0.68, 1.0]]), ("menu_arrow_right", [[0.32, 0.2], [0.7, 0.6], [0.32, 1.0]])):
        sprite(name, (1.0, 1.2), [{"kind": "polyline", "points": pts, "width": 0.2, "fill": "#ffffff"}])
    sprite("menu_sound", (0.7, 0.6), [
        {"kind": "polygon", "points": [[0.08, 0.22], [0.2, 0.22], [0.36, 0.08], [0.36, 0.52], [0.2, 0.38], [0.08, 0.38]], "fill": "#ffffff"},
        {"kind": "polyline", "points": [[0.46, 0.2], [0.5, 0.3], [0.46, 0.4]], "width": 0.05, "fill": "#ffffff"},
        {"kind": "polyline", "points": [[0.55, 0.12], [0.62, 0.3], [0.55, 0.48]], "width": 0.05, "fill": "#ffffff"}])
    # Mode pictures for the carousel.
    sprite("menu_mode_story", (3.2, 2.6), [
        {"kind": "polygon", "points": [[0.5, 0.4], [2.7, 2.3], [2.85, 2.45], [2.65, 2.15], [0.65, 0.25]], "fill": "#c7d0da",
         "outline": {"color": INK, "width": 0.06}},
        {"kind": "polygon", "points": [[2.7, 0.4], [0.5, 2.3], [0.35, 2.45], [0.55, 2.15], [2.55, 0.25]], "fill": "#c7d0da",
         "outline": {"color": INK, "width": 0.06}},
        {"kind": "capsule", "from": [0.55, 0.75], "to": [1.0, 0.3], "radius": 0.08, "fill": "#e2b53c", "outline": {"color": INK, "width": 0.05}},
        {"kind": "capsule", "from": [2.65, 0.75], "to": [2.2, 0.3], "radius": 0.08, "fill": "#e2b53c", "outline": {"color": INK, "width": 0.05}}])
    sprite("menu_mode_survival", (3.2, 2.6), [
        {"kind": "ellipse", "center": [1.6, 1.45], "radii": [0.95, 0.9], "fill": "#ece6d6", "outline": {"color": INK, "width": 0.07}},
        {"kind": "roundedRect", "center": [1.6, 0.55], "size": [1.0, 0.6], "radius": 0.12, "fill": "#ece6d6", "outline": {"color": INK, "width": 0.07}},
        {"kind": "circle", "center": [1.22, 1.45], "radius": 0.26, "fill": INK},
        {"kind": "circle", "center": [1.98, 1.45], "radius": 0.26, "fill": INK},
        {"kind": "polygon", "points": [[1.6, 1.1], [1.45, 0.85], [1.75, 0.85]], "fill": INK}])
    sprite("menu_mode_training", (3.2, 2.6), [
        {"kind": "rect", "center": [1.6, 0.2], "size": [1.6, 0.2], "fill": "#6b3f24", "outline": {"color": INK, "width": 0.05}},
        {"kind": "rect", "center": [1.6, 0.9], "size": [0.16, 1.3], "fill": "#8a5a34", "outline": {"color": INK, "width": 0.05}},
        {"kind": "ellipse", "center": [1.6, 1.35], "radii": [0.5, 0.6], "fill": "#d8b07a", "outline": {"color": INK, "width": 0.06}},
        {"kind": "circle", "center": [1.6, 2.15], "radius": 0.3, "fill": "#d8b07a", "outline": {"color": INK, "width": 0.06}},
        {"kind": "circle", "center": [1.6, 1.35], "radius": 0.26, "fill": "#e8332a", "outline": {"color": "#ffffff", "width": 0.06}},
        {"kind": "rect", "center": [1.6, 1.55], "size": [1.6, 0.14], "rotation": -12, "fill": "#8a5a34", "outline": {"color": INK, "width": 0.04}}])
    sprite("menu_heart", (0.5, 0.46), [{"kind": "polygon", "points": [[0.25, 0.04], [0.04, 0.26], [0.06, 0.38], [0.15, 0.43], [0.25, 0.36],
                                                                      [0.35, 0.43], [0.44, 0.38], [0.46, 0.26]], "fill": "#e8332a",
                                        "outline": {"color": INK, "width": 0.04}}])
    sprite("menu_floor", (12, 0.3), [{"kind": "ellipse", "center": [6, 0.15], "radii": [5.5, 0.12], "fill": "#00000055"}])


# ---------------------------------------------------------------- scene helpers

def obj(name, pos=(0, 0), children=None, components=None, tag=None, active=None, scale=None, layer=None, rotation=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    o["position"] = list(pos)
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def spr(name, sprite_name, pos=(0, 0), order=10, color=None, children=None, scale=None, **kw):
    c = {"type": "SpriteRenderer", "sprite": sprite_name, "sortingOrder": order}
    if color is not None:
        c["color"] = color
    return obj(name, pos, children=children, components=[c], scale=scale, **kw)


def text(name, value, pos=(0, 0), size=0.4, order=30, color=TEXT, align=1, bold=True, outline=0.0):
    c = {"type": "TextMesh", "text": value, "size": size, "alignment": align, "bold": bold, "color": color, "sortingOrder": order}
    if outline:
        c["outlineWidth"] = outline
        c["outlineColor"] = [0.05, 0.06, 0.1, 1]
    return obj(name, pos, components=[c])


def button(name, sprite_name, pos, size, label=None, label_size=0.36, order=20, color=None, children=None, extra=None,
           label_color=TEXT, tag="Button", scale=None):
    """A world-space button: a sprite with a collider, tagged "Button"; its first child is its label."""
    kids = []
    if label is not None:
        kids.append(text("label", label, (0, 0.03), label_size, order + 2, label_color, outline=0.03 if label_color == TEXT else 0))
    kids += children or []
    comps = [{"type": "SpriteRenderer", "sprite": sprite_name, "sortingOrder": order},
             {"type": "BoxCollider2D", "size": list(size)}]
    if color is not None:
        comps[0]["color"] = color
    comps += extra or []
    return obj(name, pos, children=kids, components=comps, tag=tag, layer=UI_LAYER, scale=scale)


def ref(path):
    return {"ref": path}


def title(label, pos=(0, 3.55)):
    return text("t_title", label, pos, 0.6, 30, TEXT, outline=0.04)


def placeholder(name, label, pos=(0, 0), note=None):
    """An empty page or section that a later part of the game fills: a panel and its title only."""
    kids = [spr("panel", "menu_page_panel", (0, -0.25), 5), title(label, (0, 2.45))]
    if note:
        kids.append(text("t_note", note, (0, 0.2), 0.34, 30, TEXT_DIM, bold=False))
    return obj(name, pos, children=kids)


# ---------------------------------------------------------------- the top bar and tabs

MAIN_TABS = [("b_shop", "Shop"), ("b_story", "Play"), ("b_online", "Online"), ("b_items", "Items"),
             ("b_info", "Info"), ("b_spinMenu", "Wheel"), ("b_achievements", "Awards")]
TAB_Y = -4.6
TAB_STEP = 2.62


def tab_x(i):
    return (i - (len(MAIN_TABS) - 1) / 2) * TAB_STEP


def top_bar():
    return obj("TopBar", (0, 4.75), children=[
        spr("bar", "menu_topbar", (0, 0), 50),
        spr("goldBox", "menu_balance", (4.2, 0), 51),
        spr("goldIcon", "menu_coin", (3.0, 0), 53),
        text("CoinText", "0", (3.4, 0), 0.42, 54, [1, 0.92, 0.55, 1], align=0),
        spr("gemBox", "menu_balance", (7.3, 0), 51),
        spr("gemIcon", "menu_gem", (6.1, 0), 53),
        text("DiamondText", "0", (6.5, 0), 0.42, 54, [0.7, 0.95, 1, 1], align=0),
        button("b_shopRew", "menu_btn_small", (9.15, 0), (0.62, 0.62), "+", 0.42, 55, children=[], extra=[]),
        button("b_sound", "menu_btn_small", (1.2, 0), (0.9, 0.82), None, order=55,
               children=[spr("icon", "menu_sound", (0, 0.02), 57)]),
    ])


def main_tabs():
    kids = [spr("bar", "menu_tabbar", (0, 0), 49),
            spr("bg_buttonMain", "menu_tab_highlight", (tab_x(1), 0.02), 50)]
    for i, (name, label) in enumerate(MAIN_TABS):
        extra_children = []
        if name == "b_items":
            # The marker shows at the tab's corner when placed at (2.71, 2.16) in this anchor.
            extra_children.append(obj("markerAnchor", (0.95 - 2.71, 0.45 - 2.16), children=[
                spr("redMarkerItems", "menu_marker", (2.71, 999), 58)]))
        if name == "b_online":
            extra_children.append(spr("redMarkerOnline", "menu_marker", (0.95, 0.45), 58))
        if name == "b_achievements":
            # An achievement waiting to be claimed puts the marker at (1.7, -0.66) in this anchor.
            extra_children.append(obj("markerAnchor", (0.95 - 1.7, 0.45 + 0.66), children=[
                spr("redMarkerAchi", "menu_marker", (-9999, 9999), 58)]))
        if name == "b_spinMenu":
            # The wheel takes its notice down as soon as it starts.
            extra_children.append(spr("redMarkerSpin", "menu_marker", (0.95, 0.45), 58))
        kids.append(button(name, "menu_tab", (tab_x(i), 0), (2.4, 1.2), label, 0.34, 52, children=extra_children))
    return obj("MainTabs", (0, TAB_Y), children=kids)


# ---------------------------------------------------------------- pages

def story_page():
    cards = []
    for name, label, blurb, pic, y in (("bb_story", "Story", "Fight your way up, level by level", "menu_mode_story", 0),
                                       ("bb_training", "Training room", "Practise your swings on dummies and bots", "menu_mode_training", 100),
                                       ("bb_survival", "Survival", "Endless waves: how many can you take?", "menu_mode_survival", 200)):
        cards.append(obj(name, (0, y), children=[
            spr("card", "menu_card", (0, 0), 5),
            spr("picture", pic, (0, 0.55), 12),
            text("t_modeName", label, (0, 2.05), 0.62, 30, TEXT, outline=0.04),
            text("t_modeBlurb", blurb, (0, -1.25), 0.34, 30, TEXT_DIM, bold=False),
        ]))
    return obj("StoryPage", (0, 0), children=[
        obj("storyView", (0, 0), children=cards),
        button("b_arrowLeft", "menu_btn_small", (-6.6, 0.55), (1.3, 1.5), None, order=20, scale=[1.3, 1.5, 1],
               children=[spr("icon", "menu_arrow_left", (0, 0), 22, scale=[0.62, 0.55, 1])]),
        button("b_arrowRight", "menu_btn_small", (6.6, 0.55), (1.3, 1.5), None, order=20, scale=[1.3, 1.5, 1],
               children=[spr("icon", "menu_arrow_right", (0, 0), 22, scale=[0.62, 0.55, 1])]),
        button("b_play", "menu_btn_green", (0, -2.95), (4.0, 1.2), "PLAY", 0.55, 20),
    ])


ONLINE_MODES = [("b_1v1", "1 vs 1", -4.6), ("b_5players", "5 players", 0), ("b_5noweapon", "5, no weapons", 4.6)]
LOCK_TEXT = "Win story level 10"


def lock_caption(name):
    return obj(name, (0, -0.72), children=[
        spr("lock", "menu_lock", (-1.45, 0), 24, scale=0.6),
        text("t_lock", LOCK_TEXT, (0.15, 0), 0.24, 26, [1, 0.85, 0.5, 1], bold=True)])


def online_page():
    kids = [title("Online battles"),
            spr("multiplayerSelect", "menu_tab_highlight", (-4.6, 1.2), 18, scale=[1.72, 1.88, 1])]
    for name, label, x in ONLINE_MODES:
        kids.append(button(name, "menu_mode", (x, 1.2), (4.2, 2.4), label, 0.42, 20,
                           children=[lock_caption("lockCaption")],
                           extra=[{"type": "unlockOnline", "texts": ref(f"Menu/OnlinePage/{name}/lockCaption")}]))
    kids.append(button("b_playMultiplayer", "menu_btn_green", (0, -1.25), (4.0, 1.2), "FIGHT", 0.55, 20,
                       children=[lock_caption("lockCaption")],
                       extra=[{"type": "unlockOnline", "texts": ref("Menu/OnlinePage/b_playMultiplayer/lockCaption")}]))
    for i, (name, label) in enumerate((("t_rankPlace", "Rating"), ("t_wins", "Wins"), ("t_lose", "Losses"))):
        x = (i - 1) * 4.6
        kids += [spr(f"statBox{i}", "menu_balance", (x, -3.05), 12, scale=[1.2, 1.05, 1]),
                 text(f"t_{label.lower()}Label", label, (x - 0.35, -3.05), 0.3, 30, TEXT_DIM, align=2, bold=False),
                 text(name, "0", (x - 0.15, -3.05), 0.4, 30, TEXT, align=0)]
    return obj("OnlinePage", (-100, 0), children=kids)


def subtabs(prefix_positions, select_name):
    kids = [spr(select_name, "menu_subtab_select", (prefix_positions[0][2], 3.55), 18)]
    for name, label, x in prefix_positions:
        kids.append(button(name, "menu_subtab", (x, 3.55), (3.2, 0.8), label, 0.32, 20,
                           label_color=TAB_LABEL_SELECTED if x == prefix_positions[0][2] else TAB_LABEL))
    return kids


ITEM_TABS = [("b_weapons", "Weapons", -6.3), ("b_character", "Character", -2.1), ("b_craft", "Crafting", 2.1), ("b_skin", "Skins", 6.3)]
SHOP_TABS = [("b_offerDay", "Daily offers", -6.3), ("b_chests", "Chests", -2.1), ("b_resources", "Resources", 2.1), ("b_other", "Other", 6.3)]

GRID_ORIGIN = (-8.45, 1.95)  # the first tile; 5 columns 1.5 apart, 4 rows down


def slot_backs(name):
    kids = []
    for r in range(4):
        for c in range(5):
            kids.append(spr(f"slot{r * 5 + c}", "menu_slot", (c * 1.5, -r * 1.5), 14))
    return obj(name, (0, 0), children=kids)


STAT_ROWS = [("t_dmg", "Damage"), ("t_crit", "Critical"), ("t_stun", "Stun"), ("t_disarm", "Disarm"),
             ("t_fly", "Drag"), ("t_weight", "Weight"), ("t_fireDmg", "Fire"), ("t_lifeSteal", "Life steal")]


def weapons_section():
    stats = [text("t_weapName", "", (0, 1.85), 0.5, 32, TEXT, outline=0.03),
             text("t_levelLabel", "Level", (-0.2, 1.32), 0.3, 32, TEXT_DIM, align=2, bold=False),
             text("t_weaponLevel", "", (0.0, 1.32), 0.34, 32, [1, 0.85, 0.4, 1], align=0)]
    for i, (name, label) in enumerate(STAT_ROWS):
        col, row = i // 4, i % 4
        x = -3.45 + col * 3.6
        y = 0.75 - row * 0.62
        stats += [text(f"{name}Label", label, (x, y), 0.3, 32, TEXT_DIM, align=0, bold=False),
                  text(name, "", (x + 3.2, y), 0.34, 32, TEXT, align=2)]
    return obj("WeaponsSection", (0, 0), children=[
        spr("gridPanel", "menu_grid", (-5.45, -0.35), 5),
        obj("itemsView", GRID_ORIGIN, children=[slot_backs("empty")]),
        spr("pickItem", "menu_pick", (0, 9999), 40),
        spr("weapSelect", "menu_equipped", (9999, 9999), 41),
        spr("statsPanel", "menu_stats", (4.75, -0.35), 5),
        obj("itemViewAnchor", (4.75, 0.15), children=[
            obj("itemsCharacteristics", (999, 999), components=[{"type": "itemSelected"}], children=stats),
            obj("helpLegend", (0, 0), children=[
                text("t_help", "Tap a weapon to see its stats", (0, 0.6), 0.36, 32, TEXT_DIM, bold=False),
                spr("equippedHint", "menu_equipped", (-2.6, -0.4), 32, scale=1.0),
                text("t_helpEquipped", "your equipped weapon", (0.35, -0.02), 0.3, 32, TEXT_DIM, bold=False)]),
        ]),
        # Delete stays grey and untappable until a tile is picked; picking one sets it.
        button("b_delete", "menu_btn_white", (2.05, -2.3), (2.0, 0.9), "Delete", 0.32, 34, color=[0.5, 0.5, 0.5, 1],
               tag="Untagged"),
        button("b_upgrade", "menu_btn_white", (4.45, -2.3), (2.0, 0.9), "Upgrade", 0.32, 34, color=[0.45, 0.6, 1, 1]),
        obj("equipAnchor", (0.92, -1.45), children=[
            button("b_equip", "menu_btn_white", (5.93, -0.85), (2.0, 0.9), "Equip", 0.32, 34, color=[0, 1, 0, 1])]),
        button("b_additem", "menu_btn_small", (-1.55, 2.55), (0.6, 0.6), "+", 0.36, 34, scale=0.7),
    ])


def skins_section():
    preview_parts = [
        ("leg1Skin", "skin_rookie_leg", (-0.12, -0.45), -8, 1),
        ("leg2Skin", "skin_rookie_leg", (0.12, -0.45), 8, 3),
        ("hand1Skin", "skin_rookie_hand", (-0.05, 0.4), -18, 1),
        ("bodySkin", "skin_rookie_body", (0, 0), 0, 2),
        ("hand2Skin", "skin_rookie_hand", (0.05, 0.4), 22, 3),
        ("headSkin", "skin_rookie_head", (0, 0.95), 0, 4),
    ]
    figure = [spr("shadow", "menu_floor", (0, -1.5), 30, scale=[0.16, 1, 1])]
    for name, s, pos, rot, order in preview_parts:
        o = spr(name, s, pos, 31 + order)
        o["rotation"] = rot
        figure.append(o)
    return obj("SkinsSection", (0, -300), children=[
        spr("gridPanel", "menu_grid", (-5.45, -0.35), 5),
        obj("skinsView", GRID_ORIGIN, components=[{"type": "SelectSkin", "itemPrefab": {"prefab": "MenuSkinTile"}}],
            children=[slot_backs("empty")]),
        spr("pickSkin", "menu_pick", (0, 9999), 40),
        spr("currentSkin", "menu_worn", (9999, 9999), 41),
        spr("statsPanel", "menu_stats", (4.75, -0.35), 5),
        obj("preview", (3.2, 0.45), scale=1.45, children=figure),
        spr("hpIcon", "menu_heart", (6.0, 1.9), 32),
        text("t_hpLabel", "Health", (6.35, 1.9), 0.3, 32, TEXT_DIM, align=0, bold=False),
        text("t_hpSkinBonus", "+0", (6.35, 1.35), 0.5, 32, [0.6, 1, 0.6, 1], align=0),
        button("b_buySkin", "menu_btn_white", (6.3, -0.35), (2.3, 0.95), None, order=34, color=[0, 1, 0, 1],
               scale=[1.1, 1, 1], children=[
                   text("label", "Buy", (-0.55, 0.03), 0.32, 36, [0.1, 0.12, 0.16, 1]),
                   spr("coin", "menu_coin", (0.02, 0), 36, scale=0.6),
                   text("t_priceSkin", "", (0.25, 0.02), 0.3, 36, [0.1, 0.12, 0.16, 1], align=0)]),
        button("b_useSkin", "menu_btn_white", (6.3, -1.6), (2.3, 0.95), "Wear", 0.32, 34, color=[0.45, 0.6, 1, 1]),
    ])


def items_page():
    return obj("ItemsPage", (-200, 0), children=subtabs(ITEM_TABS, "itemButtonSelect") + [
        obj("ItemMenus", (0, 0), children=[
            weapons_section(),
            {"prefab": "PageCharacter", "position": [0, -100]},
            {"prefab": "PageCrafting", "position": [0, -200]},
            skins_section(),
        ]),
        # Where the weapon upgrade panel opens.
        obj("0.weapon", (0, 0, -1)),
    ])


SHOP_SLOTS_X = [-6.45, -2.15, 2.15, 6.45]


def shop_slot(i, x):
    return obj(f"shopSlot{i + 1}", (x, -0.35), children=[
        spr("card", "menu_shop_slot", (0, 0), 5),
        obj("weaponSlot", (0, 0.7), scale=1.7, components=[
            {"type": "SpriteRenderer", "sprite": "", "sortingOrder": 14},
            {"type": "itemShopWeapon", "prefsName": f"weaponShop{i + 1}", "textPrice": ref(f"Menu/ShopPage/ShopMenu/OffersSection/shopSlot{i + 1}/weaponSlot/t_price")}],
            children=[
                spr("bgWeapon", "menu_slot_tint", (0, 0.02), 12, color=[1, 1, 1, 0.05], scale=[0.6, 0.6, 1]),
                spr("gem", "menu_gem", (-0.3, -1.05), 16, scale=0.55),
                text("t_price", "", (-0.1, -1.05), 0.24, 16, [0.7, 0.95, 1, 1], align=0),
                button("b_buyWeap", "menu_btn_green", (0, -1.6), (4.0, 1.2), "BUY", 0.5, 16, scale=[0.6, 0.6, 1]),
            ]),
    ])


# Where gems and materials come from. The menu sends a player here when a purchase or a spin
# lacks gems, so the section says how to earn them (the game sells nothing).
EARNING = [("icon_gem", 0.75, "Story victories", "gold, gems, materials and runes, more on every level"),
           ("icon_gold", 0.75, "Daily reward", "a package every day; watch a video to get it twice"),
           ("prog_chest", 0.45, "Free daily chest", "under Chests, once a day"),
           ("wheel_disc", 0.12, "Prize wheel", "a free spin for a short video, or 12 gems a spin"),
           ("prog_chest_gold", 0.45, "Awards", "gold and gems for milestones in story and survival")]


def resources_section():
    kids = [spr("panel", "menu_page_panel", (0, -0.25), 5), title("Getting gems and materials", (0, 2.45))]
    for i, (pic, size, head, line) in enumerate(EARNING):
        y = 1.45 - i * 0.9
        kids += [spr(f"i_earn{i}", pic, (-5.6, y), 30, scale=size),
                 text(f"t_earn{i}", head, (-4.95, y + 0.17), 0.34, 30, TEXT, align=0),
                 text(f"t_earnNote{i}", line, (-4.95, y - 0.22), 0.26, 30, TEXT_DIM, align=0, bold=False)]
    return obj("ResourcesSection", (0, -200), children=kids)


def other_section():
    return obj("OtherSection", (0, -300), children=[
        spr("panel", "menu_page_panel", (0, -0.25), 5), title("Other", (0, 2.45)),
        text("t_rateNote", "Enjoying Ragblade? A rating helps other fighters find it.", (0, 1.0), 0.34, 30, TEXT, bold=False),
        button("b_rateIt", "menu_btn_green", (0, -0.3), (4.1, 1.25), "RATE THE GAME", 0.36, 20),
        text("t_version", "Thank you for playing!", (0, -2.0), 0.28, 30, TEXT_DIM, bold=False)])


def shop_page():
    return obj("ShopPage", (100, 0), children=subtabs(SHOP_TABS, "shopButtonSelect") + [
        obj("ShopMenu", (0, 0), children=[
            obj("OffersSection", (0, 0), components=[{"type": "ShopMainMenu"}],
                children=[text("t_offersNote", "New weapons every day", (0, 2.55), 0.34, 30, TEXT_DIM, bold=False)] +
                [shop_slot(i, x) for i, x in enumerate(SHOP_SLOTS_X)]),
            {"prefab": "ShopChests", "name": "ChestsSection", "position": [0, -100]},
            resources_section(),
            other_section(),
        ]),
    ])


INFO_TEXT = [
    "Steer your fighter with the stick or the arrow keys.",
    "Your weapon swings on its chain: the faster it hits, the more it hurts.",
    "Release it to throw it, then pick up another one.",
    "Buy weapons with gems in the shop and equip them under Items.",
    "Win story level 10 to open the online battles.",
]


def info_page():
    kids = [spr("panel", "menu_page_panel", (0, -0.25), 5), title("How to fight", (0, 2.45))]
    for i, line in enumerate(INFO_TEXT):
        kids.append(text(f"t_info{i}", line, (0, 1.5 - i * 0.62), 0.34, 30, TEXT, bold=False))
    kids.append(button("b_insta", "menu_btn_green", (0, -2.4), (4.1, 1.25), None, order=20, children=[
        text("label", "Visit our community", (0, 0.22), 0.3, 22, TEXT, outline=0.02),
        spr("coin", "menu_coin", (-1.15, -0.25), 22, scale=0.6),
        text("t_goldReward", "+3000", (-0.9, -0.25), 0.28, 22, [1, 0.92, 0.55, 1], align=0),
        spr("gem", "menu_gem", (0.45, -0.25), 22, scale=0.6),
        text("t_gemReward", "+40", (0.7, -0.25), 0.28, 22, [0.7, 0.95, 1, 1], align=0)]))
    # The privacy policy opens in the browser ("url.privacy").
    kids.append(button("b_privacy", "menu_btn_white", (6.3, -2.55), (2.1, 0.95), "Privacy policy", 0.22, 20,
                       color=[0.55, 0.6, 0.75, 1]))
    return obj("InfoPage", (-300, 0), children=kids)


TUTORIAL_PANEL_Y = 3.35
FADE_ORDER = 30000  # over the menu's world and its name field; the ad banner and ad card stay above


def tutorial_panel():
    """The first visit's welcome card. Its fade waits 3 s, darkens the whole screen over one second
    and then opens story level 1; PLAY before that starts the same fight at once. The menu removes
    the panel on every later visit, so the fade runs only on the very first start."""
    return obj("tutrialPanel", (0, TUTORIAL_PANEL_Y, -1), children=[
        spr("panel", "menu_tutorial", (0, 0), 70),
        text("t_tutorial", "Welcome, fighter! Your first fight starts in a moment.", (0, 0.22), 0.36, 72, TEXT,
             outline=0.03),
        text("t_tutorialPlay", "Can't wait? Tap PLAY.", (0, -0.3), 0.3, 72, [1, 0.92, 0.55, 1], outline=0.03),
        # A screen layer of its own so that it also covers the name field; it takes no presses, so
        # PLAY stays tappable while it darkens.
        obj("fade", (0, 0), components=[{"type": "Canvas", "sortOrder": FADE_ORDER}], children=[
            obj("image", (0, 0), components=[
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "UIImage", "color": [0, 0, 0, 0], "raycastTarget": False},
                {"type": "firstBattleOff"}])]),
    ])


def quit_panel():
    return obj("QuitPanel", (0, 10000, -2), children=[
        spr("panel", "menu_dialog", (0, 0), 90),
        text("t_quit", "Leave the game?", (0, 1.0), 0.5, 92, TEXT, outline=0.03),
        button("b_quitYes", "menu_btn_white", (-1.8, -0.8), (2.0, 0.9), "Quit", 0.34, 92, color=[1, 0.35, 0.3, 1]),
        button("b_quitNo", "menu_btn_white", (1.8, -0.8), (2.0, 0.9), "Stay", 0.34, 92, color=[0.4, 0.9, 0.4, 1]),
    ])


def rate_panel():
    """The rating prompt waits far out of view: nothing in the menu brings it in; answering it
    removes it."""
    return obj("RateItPanel", (0, 10000, -2), children=[
        spr("panel", "menu_dialog", (0, 0), 90),
        text("t_rate", "Enjoying the fights? Rate us!", (0, 1.0), 0.44, 92, TEXT, outline=0.03),
        button("b_rateIt", "menu_btn_white", (-1.8, -0.8), (2.0, 0.9), "Rate", 0.34, 92, color=[0.4, 0.9, 0.4, 1]),
        button("b_notNow", "menu_btn_white", (1.8, -0.8), (2.0, 0.9), "Not now", 0.34, 92, color=[0.8, 0.8, 0.8, 1]),
    ])


def name_field():
    """The player's name, top left, in a screen-space canvas (the interface layer's canvases are
    screen layers today)."""
    return obj("NameCanvas", (0, 0), components=[{"type": "Canvas", "sortOrder": 5, "referenceResolution": [1280, 720],
                                                   "matchWidthOrHeight": 1}], children=[
        obj("InputField", (0, 0), components=[
            {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
             "anchoredPosition": [14, -12], "sizeDelta": [300, 52]},
            {"type": "UIImage", "color": [0.08, 0.09, 0.15, 1], "cornerRadius": 14, "raycastTarget": True},
            {"type": "InputField", "placeholder": "Your name", "characterLimit": 16, "fontSize": 26, "padding": 14,
             "textColor": [1, 1, 1, 1], "placeholderColor": [0.6, 0.63, 0.72, 1]}]),
    ])


def menu_scene():
    btns_main = ["MainTabs/b_shop", "MainTabs/b_online", "MainTabs/b_items", "MainTabs/b_info", "MainTabs/b_spinMenu",
                 "MainTabs/b_achievements", "TopBar/b_shopRew", "Menu/StoryPage/b_arrowLeft", "Menu/StoryPage/b_arrowRight"]
    menu = obj("Menu", (0, 0), components=[
        {"type": "Menu", "itemPrefab": {"prefab": "MenuItemTile"}, "upgradeWeaponPanel": {"prefab": "weaponUpgradePanel"},
         "pickItem": ref("Menu/ItemsPage/ItemMenus/WeaponsSection/pickItem"),
         "bg_buttonMain": ref("MainTabs/bg_buttonMain"),
         "weapSelect": ref("Menu/ItemsPage/ItemMenus/WeaponsSection/weapSelect"),
         "tutrialPanel": ref("tutrialPanel"),
         "btnsMain": [ref(p) for p in btns_main],
         "pressBtns": [ref(f"Menu/ItemsPage/{n}") for n, _, _ in ITEM_TABS],
         "pressBtnshop": [ref(f"Menu/ShopPage/{n}") for n, _, _ in SHOP_TABS],
         "volSprite": ["menu_sound", "menu_sound"]},
        {"type": "AudioSource", "clip": "click", "volume": 0.6, "playOnAwake": False}],
        children=[shop_page(), story_page(), online_page(), items_page(), info_page(),
                  {"prefab": "PageWheel", "position": [-400, 0]},
                  {"prefab": "PageAchievements", "name": "AchievementsPage", "position": [-500, 0]}])
    objects = [
        {"name": "_Analytics", "components": [{"type": "Analytics"}]},
        # The menu's ads: the free spin's and the daily reward's videos, and the no-connection toast.
        {"name": "_Ads", "components": [{"type": "AdsInitialization"}, {"type": "WatchVideo"}, {"type": "ToastMessage"}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, VIEW_CENTRE_Y, -10], "components": [
            {"type": "Camera", "orthographicSize": VIEW_HALF, "backgroundColor": "#1b2033"},
            {"type": "AudioSource", "clip": "music_menu", "loop": True, "playOnAwake": True, "volume": 0.3}]},
        {"prefab": "_WeaponCollector"},
        {"prefab": "_SkinCollector"},
        {"name": "s_click", "components": [{"type": "AudioSource", "clip": "click", "volume": 0.6, "playOnAwake": False}]},
        {"name": "s_skillUpgrade", "components": [{"type": "AudioSource", "clip": "upgrade", "volume": 0.7, "playOnAwake": False}]},
        top_bar(),
        main_tabs(),
        menu,
        # The progression popups wait out of view; on a new day they open at the origin.
        {"prefab": "WeeklyCalendar"},
        {"prefab": "DailyReward"},
        tutorial_panel(),
        quit_panel(),
        rate_panel(),
        name_field(),
    ]
    return {"objects": objects}


def tile_prefabs():
    item = {"name": "MenuItemTile", "tag": "Item", "layer": UI_LAYER, "components": [
        {"type": "SpriteRenderer", "sprite": "", "sortingOrder": 33},
        {"type": "BoxCollider2D", "size": [1.32, 1.32]}],
        "children": [{"name": "tierGlow", "components": [
            {"type": "SpriteRenderer", "sprite": "menu_tile_glow", "sortingOrder": 31, "color": [1, 1, 1, 0.06]}]}]}
    skin = {"name": "MenuSkinTile", "tag": "Skin", "layer": UI_LAYER, "scale": 1.0, "components": [
        {"type": "SpriteRenderer", "sprite": "", "sortingOrder": 33},
        {"type": "BoxCollider2D", "size": [1.32, 1.32]},
        {"type": "skinOne", "skinNames": {"ref": "t_name"}, "skinCost": {"ref": "t_cost"}}],
        "children": [
            {"name": "t_name", "position": [0, -0.5], "components": [
                {"type": "TextMesh", "text": "", "size": 0.17, "bold": True, "color": TEXT, "sortingOrder": 35,
                 "outlineWidth": 0.02, "outlineColor": [0.05, 0.06, 0.1, 1], "maxWidth": 1.24}]},
            {"name": "t_cost", "position": [0, 0.5], "components": [
                {"type": "TextMesh", "text": "", "size": 0.19, "bold": True, "color": [1, 0.88, 0.4, 1], "sortingOrder": 35,
                 "outlineWidth": 0.02, "outlineColor": [0.05, 0.06, 0.1, 1]}]}]}
    return {"MenuItemTile": item, "MenuSkinTile": skin}


def write(path, data):
    with open(os.path.join(ROOT, path), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    make_sprites()
    write("assets/sprites/menu_ui.json", {"sprites": sprites})
    for name, data in tile_prefabs().items():
        write(f"assets/prefabs/{name}.json", data)
    write("assets/scenes/MainMenu.json", menu_scene())


if __name__ == "__main__":
    main()
