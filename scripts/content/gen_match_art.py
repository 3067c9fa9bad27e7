"""Art of the fight's interface: result panels, buttons, reward icons, chests, the pause
menu, the revive and weapon offers. Writes assets/sprites/match_ui.json."""
import os
import sys

from spritelib import *

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
INK = "#1b1b24"
OL = lambda w=0.06: outline(INK, w)


def dim():
    # One unit square, stretched over the view by its object: a full-view raster would be huge.
    return sprite("ui_dim", [rect((0, 0), (1, 1), "#ffffff")], box=(-0.5, -0.5, 0.5, 0.5))


def box_bg(name, w, h):
    # White so the reveal's tint decides its colour; a lighter band on top keeps it from
    # reading as a flat hole once tinted dark.
    return sprite(name, [rrect((0, 0), (w, h), 0.6, "#ffffff"),
                         rrect((0, h / 2 - 0.5), (w - 0.5, 0.5), 0.25, "#ffffff")],
                  box=(-w / 2 - 0.05, -h / 2 - 0.05, w / 2 + 0.05, h / 2 + 0.05))


def frame(name, w, h, rim, glow):
    # The rim around the rewards box: transparent inside, a bold coloured edge, a soft glow.
    return sprite(name, [rrect((0, 0), (w + 0.5, h + 0.5), 0.85, "#00000000", outline(glow, 0.3)),
                         rrect((0, 0), (w, h), 0.6, "#00000000", outline(rim, 0.16)),
                         rrect((0, 0), (w + 0.22, h + 0.22), 0.7, "#00000000", outline(INK, 0.06))])


def shadow(name, w, h):
    return sprite(name, [rrect((0, 0), (w + 0.6, h + 0.6), 0.9, "#00000055"),
                         rrect((0, 0), (w + 0.3, h + 0.3), 0.75, "#00000044")])


def button(name, base, shade, light, w=4.6, h=1.5):
    r = h / 2.6
    return sprite(name, [rrect((0, -0.1), (w, h), r, shade, OL(0.07)),
                         rrect((0, 0.02), (w - 0.16, h - 0.3), r * 0.85, base),
                         rrect((0, h / 2 - 0.36), (w - 0.6, 0.2), 0.1, light)])


def play_icon():
    return sprite("ui_icon_video", [rrect((0, 0), (0.9, 0.64), 0.14, "#ffffff", OL(0.05)),
                                    poly([(-0.12, -0.18), (-0.12, 0.18), (0.2, 0)], "#e0562c")])


def coin():
    return sprite("icon_gold", [circle((0, 0), 0.42, "#d49a1e", OL()), circle((0, 0), 0.31, "#f2c33c"),
                                rect((0, 0), (0.1, 0.34), "#d49a1e"), circle((-0.12, 0.14), 0.06, "#fff2b0")])


def gem():
    pts = [(0, -0.42), (0.42, 0.08), (0.24, 0.34), (-0.24, 0.34), (-0.42, 0.08)]
    return sprite("icon_gem", [poly(pts, "#2fb6d8", OL()), poly([(0, -0.42), (0.42, 0.08), (-0.42, 0.08)], "#1f8fb5"),
                               poly([(-0.24, 0.34), (0, 0.08), (0.24, 0.34)], "#8fe6f7")])


def scroll():
    return sprite("icon_scroll", [rrect((0, 0), (0.56, 0.7), 0.06, "#efe0b8", OL()),
                                  capsule((-0.36, 0.36), (0.36, 0.36), 0.1, "#c9a66b", OL(0.05)),
                                  capsule((-0.36, -0.36), (0.36, -0.36), 0.1, "#c9a66b", OL(0.05)),
                                  line([(-0.16, 0.1), (0.16, 0.1)], 0.05, "#8b6a3a"),
                                  line([(-0.16, -0.08), (0.12, -0.08)], 0.05, "#8b6a3a")])


def rune(name, base, light, mark):
    return sprite(name, [poly([(0, 0.44), (0.4, 0.12), (0.3, -0.4), (-0.3, -0.4), (-0.4, 0.12)], base, OL()),
                         poly([(0, 0.3), (0.25, 0.1), (-0.25, 0.1)], light)] + mark)


def runes():
    return [
        rune("icon_fireRune", "#b8452a", "#e5774a", [poly([(0, 0.2), (0.13, -0.05), (0.06, -0.25), (-0.06, -0.25), (-0.13, -0.05)], "#ffd066")]),
        rune("icon_starRune", "#6b4bb0", "#9a7ee0", [poly([(0, 0.2), (0.06, 0.02), (0.2, 0.0), (0.08, -0.1), (0.12, -0.26), (0, -0.16), (-0.12, -0.26), (-0.08, -0.1), (-0.2, 0.0), (-0.06, 0.02)], "#fff3a0")]),
        rune("icon_sunRune", "#c9861c", "#f0b844", [circle((0, -0.04), 0.13, "#fff1a6")]),
        rune("icon_lightningRune", "#3a5fb8", "#6f93e6", [poly([(0.06, 0.2), (-0.1, -0.04), (0.0, -0.04), (-0.06, -0.26), (0.12, 0.02), (0.02, 0.02)], "#fff7a0")]),
        rune("icon_waterRune", "#1f8f9c", "#4fc2cc", [ellipse((0, -0.08), (0.11, 0.15), "#c9f6ff")]),
    ]


def materials():
    return [
        sprite("icon_wood", [capsule((-0.34, -0.16), (0.34, 0.1), 0.17, "#8a5a32", OL()), circle((0.34, 0.1), 0.13, "#c89a62", OL(0.04)),
                             capsule((-0.3, 0.2), (0.3, 0.34), 0.13, "#7a4e2a", OL())]),
        sprite("icon_rock", [poly([(-0.42, -0.3), (-0.3, 0.16), (0.02, 0.36), (0.36, 0.18), (0.42, -0.3)], "#7f8490", OL()),
                             poly([(-0.2, 0.12), (0.02, 0.28), (0.2, 0.14), (0.0, 0.02)], "#a3a8b3")]),
        sprite("icon_iron", [poly([(-0.42, -0.26), (-0.26, 0.14), (0.26, 0.14), (0.42, -0.26)], "#8e9aa8", OL()),
                             poly([(-0.2, 0.06), (0.2, 0.06), (0.16, 0.0), (-0.16, 0.0)], "#d5dde6")]),
        sprite("icon_powder", [ellipse((0, -0.16), (0.4, 0.22), "#4b4b55", OL()), ellipse((0, 0.02), (0.26, 0.16), "#6a6a76"),
                               circle((0.14, 0.22), 0.06, "#d9d9e0"), circle((-0.12, 0.3), 0.05, "#d9d9e0")]),
        sprite("icon_lava", [poly([(-0.38, -0.3), (-0.28, 0.1), (0.0, 0.34), (0.3, 0.12), (0.4, -0.3)], "#3b2424", OL()),
                             line([(-0.2, -0.2), (-0.06, 0.04), (0.1, -0.08), (0.22, 0.12)], 0.08, "#ff7a22")]),
        sprite("icon_diamond", [poly([(0, -0.42), (0.34, 0.04), (0.18, 0.3), (-0.18, 0.3), (-0.34, 0.04)], "#e8f4ff", OL()),
                                poly([(0, -0.42), (0.34, 0.04), (0, 0.04)], "#b7d6f2")]),
    ]


def burst():
    shapes = []
    import math
    for i in range(16):
        a = math.radians(i * 22.5)
        b = math.radians(i * 22.5 + 8)
        shapes.append(poly([(0, 0), (6 * math.cos(a), 2.4 * math.sin(a)), (6 * math.cos(b), 2.4 * math.sin(b))], "#ffd56a40"))
    return sprite("ui_title_burst", shapes, box=(-6.1, -2.5, 6.1, 2.5))


def chest(name, wood, band, lock):
    return sprite(name, [rrect((0, -0.5), (3.2, 1.9), 0.2, wood, OL(0.08)),
                         rrect((0, 0.75), (3.2, 1.0), 0.45, wood, OL(0.08)),
                         rect((0, 0.28), (3.2, 0.16), band),
                         rect((-1.1, -0.1), (0.3, 2.7), band), rect((1.1, -0.1), (0.3, 2.7), band),
                         rrect((0, 0.1), (0.55, 0.7), 0.1, lock, OL(0.05)),
                         circle((0, 0.16), 0.09, INK)])


def glow():
    return sprite("ui_prize_glow", [circle((0, 0), 2.4, "#fff2a022"), circle((0, 0), 1.8, "#fff2a033"), circle((0, 0), 1.2, "#fff6c044")])


def heart():
    return sprite("ui_icon_heart", [circle((-0.32, 0.16), 0.36, "#e33b4f", OL()), circle((0.32, 0.16), 0.36, "#e33b4f", OL()),
                                    poly([(-0.66, 0.06), (0.66, 0.06), (0, -0.66)], "#e33b4f", OL()),
                                    circle((-0.32, 0.16), 0.33, "#e33b4f"), circle((0.32, 0.16), 0.33, "#e33b4f"),
                                    rect((0, 0.1), (1.2, 0.16), "#e33b4f"), circle((-0.4, 0.28), 0.1, "#ff9aa6")])


def ring():
    return sprite("ui_count_ring", [circle((0, 0), 0.9, "#00000000", outline("#ffffff", 0.14))])


def pause_icon():
    return sprite("ui_pause_button", [circle((0, 0), 0.6, "#ffffff30", outline("#ffffffb0", 0.08)),
                                      rrect((-0.18, 0), (0.16, 0.56), 0.06, "#ffffff"), rrect((0.18, 0), (0.16, 0.56), 0.06, "#ffffff")])


def marker():
    return sprite("ui_weapon_here", [poly([(-0.5, 0.6), (0.5, 0.6), (0, -0.2)], "#ffd23c", OL(0.07)),
                                     rect((0, 0.95), (0.36, 0.7), "#ffd23c", OL(0.07)), rect((0, 0.82), (0.26, 0.7), "#ffd23c")])


def main():
    s = [dim(), box_bg("ui_rewards_box", 21, 6.6), frame("ui_rewards_frame", 21, 6.6, "#ffffff", "#ffffff40"),
         shadow("ui_panel_shadow", 21, 6.6), box_bg("ui_card", 12, 7.4), frame("ui_card_frame", 12, 7.4, "#ffffff", "#ffffff40"),
         button("ui_button_green", "#4cc35a", "#2f8a3c", "#9ef0a5"),
         button("ui_button_blue", "#4a86d6", "#2f5c9e", "#a8c8f5"),
         button("ui_button_grey", "#8a93a3", "#5f6775", "#c3cad6"),
         button("ui_button_orange", "#f08a2c", "#b85e16", "#ffd09a", w=6.2),
         button("ui_button_red", "#d9534a", "#9c342d", "#f5a49e"),
         play_icon(), coin(), gem(), scroll()] + runes() + materials() + [
         burst(), chest("chest_weapon", "#9a5f30", "#d6a640", "#e8c050"), chest("chest_scroll", "#4f5fa8", "#c8d2e8", "#e8c050"),
         glow(), heart(), ring(), pause_icon(), marker()]
    write(ROOT + "/sprites/match_ui.json", s)


if __name__ == "__main__":
    main()
