"""Prefabs and the training room scene."""
import json
import math
import os
import sys

import gen_weapons
from fighter_pose import *
from gen_skins import SKINS

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
PREFABS = ROOT + "/prefabs"
SCENES = ROOT + "/scenes"

L_DEFAULT, L_FIGHTER, L_WEAPON, L_ARENA, L_EFFECT, L_UI = 0, 1, 2, 3, 4, 5

# ------------------------------------------------------------------ tuning
FIGHTER = dict(
    maxHp=100, stunResist=0, chanceRevive=0, regenHp=0,
    speed=60, limitVelocity=18,
    body_mass=0.5, body_drag=0.6, body_angular_drag=3.0, gravity=1.0,
    head_mass=0.12, arm_mass=0.08, leg_mass=0.12, limb_drag=0.4, limb_angular_drag=1.5,
)
WEAPON = dict(joint_distance=1.25, angular_drag=0.4, gravity=1.0)
PIVOT_OFFSET = 2.0  # the attack pull: 2 units ahead at speed 60 gives 24, capped at 18; decisive duels (sim)


def ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def sr(sprite, order=0, color=None, flip=False, enabled=True):
    c = {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": order}
    if color:
        c["color"] = color
    if flip:
        c["flipX"] = True
    if not enabled:
        c["enabled"] = False
    return c


def rb(mass, drag=0.0, angular=0.05, gravity=1.0, own=False, bullet=False, body_type=None):
    c = {"type": "RigidBody2D", "mass": mass, "linearDrag": drag, "angularDrag": angular, "gravityScale": gravity}
    if own:
        c["ignoreOwnRoot"] = True
    if bullet:
        c["bullet"] = True
    if body_type is not None:
        c["bodyType"] = body_type
    return c


def save(folder, name, obj):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name + ".json"), "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def rounded(v):
    if isinstance(v, float):
        return round(v, 4)
    if isinstance(v, list):
        return [rounded(x) for x in v]
    if isinstance(v, tuple):
        return [rounded(x) for x in v]
    if isinstance(v, dict):
        return {k: rounded(x) for k, x in v.items()}
    return v


# ------------------------------------------------------------------ fighter
def limb_object(group, key, joint, up, bend, order, skin):
    spr = "skin_%s_%s" % (skin, "hand" if group == "HAND" else "leg")
    mass = FIGHTER["arm_mass"] if group == "HAND" else FIGHTER["leg_mass"]
    # Colliders: the upper segment as a capsule, the lower one as a quad turned by the bend.
    a = math.radians(bend)
    d = (math.sin(a), -math.cos(a))
    n = (-d[1], d[0])
    hw = 0.1
    p0 = (0.0 + d[0] * 0.05, -SEG + d[1] * 0.05)
    p1 = (0.0 + d[0] * (SEG + 0.06), -SEG + d[1] * (SEG + 0.06))
    quad = [[p0[0] + n[0] * hw, p0[1] + n[1] * hw], [p1[0] + n[0] * hw, p1[1] + n[1] * hw],
            [p1[0] - n[0] * hw, p1[1] - n[1] * hw], [p0[0] - n[0] * hw, p0[1] - n[1] * hw]]
    limits = (-70, 70) if group == "FOOT" else None
    hinge = {"type": "HingeJoint2D", "connectedBody": ref("_BodyMain"), "anchor": [0, 0]}
    if limits:
        hinge.update(useLimits=True, lowerAngle=limits[0], upperAngle=limits[1])
    return {"name": group, "tag": "Hero", "layer": L_FIGHTER, "position": list(joint), "rotation": up,
            "components": [rb(mass, FIGHTER["limb_drag"], FIGHTER["limb_angular_drag"], FIGHTER["gravity"], own=True),
                           {"type": "CapsuleCollider2D", "offset": [0, -SEG / 2], "size": [0.22, SEG + 0.2]},
                           {"type": "PolygonCollider2D", "points": quad},
                           hinge],
            "children": [{"name": key + "Up", "components": [sr(spr, order)]},
                         {"name": key + "Low", "position": [0, -SEG], "rotation": bend, "components": [sr(spr, order)]}]}


def fighter_prefab():
    skin = "rookie"
    star_r = 0.36
    stars = [{"name": "Star%d" % i, "position": [star_r * math.cos(math.radians(i * 120)), star_r * math.sin(math.radians(i * 120)) * 0.45],
              "components": [sr("fx_star", 40)]} for i in range(3)]
    bash = {"name": "bashEffect", "active": False, "position": [0, 1.55, -0.5],
            "components": [{"type": "rotatePingPongZ", "maxTime": 0.6, "speed": 160}],
            "children": stars}
    hpbar = {"name": "HpBar", "components": [{"type": "hpBar", "hpbar": ref("_BodyMain/HpBar/Panel/Fill")}],
             "children": [{"name": "Panel", "position": [0, 2.05, -0.5], "children": [
                 {"name": "Back", "components": [sr("fighter_hpbar_back", 44)]},
                 {"name": "Trail", "position": [-0.69, 0], "children": [
                     {"name": "TrailFill", "components": [sr("fighter_hpbar_fill", 45, [1, 1, 1, 0.55])]}],
                  "components": [{"type": "lerpVector3", "mainHpBar": ref("_BodyMain/HpBar/Panel/Fill")}]},
                 {"name": "Fill", "position": [-0.69, 0], "children": [
                     {"name": "levelbar_shkala", "components": [sr("fighter_hpbar_fill", 46, [0.3, 0.86, 0.36, 1])]}]}]}]}
    body = {"name": "_BodyMain", "tag": "Hero", "layer": L_FIGHTER,
            "components": [rb(FIGHTER["body_mass"], FIGHTER["body_drag"], FIGHTER["body_angular_drag"], FIGHTER["gravity"], own=True),
                           {"type": "CapsuleCollider2D", "size": [0.48, 1.18]},
                           {"type": "Controll", "limitVelocity": FIGHTER["limitVelocity"], "speed": FIGHTER["speed"], "stun": 0},
                           sr("skin_%s_body" % skin, BODY_ORDER)],
            "children": [bash, hpbar]}
    head = {"name": "HEAD", "tag": "ForHit", "layer": L_FIGHTER, "position": list(HEAD_CENTRE),
            "components": [rb(FIGHTER["head_mass"], FIGHTER["limb_drag"], FIGHTER["limb_angular_drag"], FIGHTER["gravity"], own=True),
                           {"type": "CircleCollider2D", "radius": 0.35},
                           {"type": "HingeJoint2D", "connectedBody": ref("_BodyMain"), "anchor": [0, NECK[1] - HEAD_CENTRE[1]],
                            "useLimits": True, "lowerAngle": -40, "upperAngle": 40}],
            "children": [{"name": "HeadArt", "components": [sr("skin_%s_head" % skin, HEAD_ORDER)]}]}
    children = [body, head] + [limb_object(*l, skin=skin) for l in LIMBS]
    root = {"name": "Fighter",
            "components": [{"type": "Stats", "maxHp": FIGHTER["maxHp"], "hp": FIGHTER["maxHp"], "stunResist": FIGHTER["stunResist"],
                            "chanceRevive": FIGHTER["chanceRevive"], "regenHp": FIGHTER["regenHp"]},
                           {"type": "AudioSource", "clip": "hit", "volume": 0.9}],
            "children": children}
    return root


def skin_overrides(skin, face_left=False):
    """Overrides that dress a placed fighter in a skin (what Controll.SetSkin does at run time)."""
    o = {"_BodyMain": {"SpriteRenderer": {"sprite": "skin_%s_body" % skin}},
         "HEAD/HeadArt": {"SpriteRenderer": {"sprite": "skin_%s_head" % skin, "flipX": face_left}}}
    for group, key, *_ in LIMBS:
        part = "hand" if group == "HAND" else "leg"
        for seg in ("Up", "Low"):
            o["%s/%s%s" % (group, key, seg)] = {"SpriteRenderer": {"sprite": "skin_%s_%s" % (skin, part)}}
    return o


# ------------------------------------------------------------------ weapons
TIER_LINE = {0: [0.16, 0.13, 0.12, 0.9], 1: [0.25, 0.55, 1.0, 0.9], 2: [0.78, 0.45, 1.0, 0.9], 3: [1.0, 0.78, 0.3, 0.95]}
TIER_SMOKE = {1: ([0.45, 0.75, 1.0, 0.35], [0.45, 0.75, 1.0, 0]), 2: ([0.8, 0.5, 1.0, 0.4], [0.8, 0.5, 1.0, 0]),
              3: ([1.0, 0.7, 0.3, 0.45], [1.0, 0.3, 0.1, 0])}


def collider_components(cols):
    out = []
    for c in cols:
        if c[0] == "box":
            out.append({"type": "BoxCollider2D", "offset": list(c[1]), "size": list(c[2]), "friction": 0.3, "bounciness": 0.1})
        elif c[0] == "circle":
            out.append({"type": "CircleCollider2D", "offset": list(c[1]), "radius": c[2], "friction": 0.3, "bounciness": 0.1})
        else:
            out.append({"type": "PolygonCollider2D", "points": [list(p) for p in c[1]], "friction": 0.3, "bounciness": 0.1})
    return out


def prefab_name(meta):
    return "Weapon_" + "".join(w.capitalize() for w in meta["key"].split("_"))


def weapon_prefab(meta, entry):
    (name, fn, L, kw, damage, crit, critDamage, stun, disarm, lifeSteal, fire, back, mass, drag, price) = entry
    tier = gen_weapons.tier_of(meta["index"])
    mid = -L * 0.55
    children = [
        {"name": "freeWeapon", "position": [0, mid, 0.1],
         "components": [sr("fx_free_ring", 5), {"type": "ButtonZfix", "scale": 1.25, "speed": 0.5}]},
        {"name": "effectHitWeapon", "active": False, "scale": 0.1,
         "components": [{"type": "TweenScaleHelper", "EaseType": 5, "toTransform": 1, "EndPoint": [1, 1, 1], "time": 0.3}],
         "children": [{"name": "Flash", "scale": 0.1, "position": [0, 0, -0.2],
                       "components": [sr("fx_hit_flash", 30),
                                      {"type": "TweenScaleHelper", "EaseType": 2, "toTransform": 1, "EndPoint": [1.35, 1.35, 1], "time": 0.3}]}]},
        {"name": "weap2", "components": [sr(meta["icon"], 7, enabled=False)]},
    ]
    if tier >= 1:
        cs, ce = TIER_SMOKE[tier]
        children.append({"name": "Smoke", "position": [0, mid, 0.05], "components": [
            {"type": "ParticleSystem", "rate": 10 + 4 * tier, "lifetime": 0.45, "speed": [0.1, 0.5], "size": [0.9, 0.5],
             "colorStart": cs, "colorEnd": ce, "spread": 360, "duration": 0, "loop": True, "maxParticles": 30, "sortingOrder": 5}]})
    comps = [
        {"type": "WeaponMain", "weaponName": name, "damage": damage, "chanceDisarm": disarm, "chanceCrit": crit, "critDamage": critDamage,
         "stunCoeficient": stun, "lifeSteal": lifeSteal, "backDamage": back, "fireDamage": fire},
        rb(mass, drag, WEAPON["angular_drag"], WEAPON["gravity"], bullet=True),
    ] + collider_components(meta["colliders"]) + [
        {"type": "DistanceJoint2D", "enabled": False, "distance": WEAPON["joint_distance"], "anchor": [0, 0],
         "connectedAnchor": [0, 0], "autoConnectedAnchor": False},
        {"type": "LineRenderer", "enabled": False, "width": 0.06, "color": TIER_LINE[tier], "points": [[0, 0, 0], [0, 0, 0]], "sortingOrder": 5},
        {"type": "AudioSource", "clip": "hit", "volume": 1},
        sr(meta["sprite"], 6),
        {"type": "OnWeapon"},
    ]
    return {"name": prefab_name(meta), "tag": "WeaponFree", "layer": L_WEAPON, "components": comps, "children": children}


# ------------------------------------------------------------------ effects and helpers
def text_template(name, text, color, size, order):
    return {"name": name, "components": [
        {"type": "TextMesh", "text": text, "color": color, "size": size, "bold": True, "outlineWidth": 0.07, "outlineColor": "#1b1b24",
         "sortingOrder": order},
        {"type": "dmgTextEffect", "enabled": False}]}


def particles(**kw):
    c = {"type": "ParticleSystem"}
    c.update(kw)
    return c


def effects():
    out = {}
    out["dmgText"] = text_template("dmgText", "", "#fff1c4", 0.85, 60)
    out["restoreHp"] = text_template("restoreHp", "+", "#7dff7a", 0.75, 60)
    out["ReviveBurst"] = {"name": "ReviveBurst", "children": [
        {"name": "Ring", "scale": 0.1, "position": [0, 0, -0.3], "components": [
            sr("fx_revive_ring", 35), {"type": "TweenScaleHelper", "EaseType": 5, "EndPoint": [1.6, 1.6, 1], "time": 0.6}, {"type": "rotateZ"}]},
        {"name": "Sparks", "position": [0, -0.5, -0.3], "components": [
            particles(rate=18, bursts=[{"time": 0, "count": 24}], lifetime=1.1, speed=[1.0, 3.0], size=[0.45, 0.05],
                      colorStart=[0.6, 1.0, 0.55, 1], colorEnd=[1.0, 1.0, 0.6, 0], sprite="fx_plus", spread=80, duration=3.5,
                      loop=False, maxParticles=80, sortingOrder=34)]}]}
    out["effectRevive"] = {"name": "effectRevive", "components": [{"type": "InstantiatePrefab", "prefabs": {"prefab": "ReviveBurst"}}]}
    out["flameEffect"] = {"name": "flameEffect", "components": [
        particles(rate=22, lifetime=0.55, speed=[0.6, 1.6], size=[0.55, 0.1], colorStart=[1.0, 0.85, 0.3, 1], colorEnd=[1.0, 0.25, 0.05, 0],
                  sprite="fx_flame", gravity=-1.5, spread=40, duration=0, loop=True, maxParticles=40, sortingOrder=32)]}
    out["fireWeapon"] = {"name": "fireWeapon", "components": [
        particles(rate=16, lifetime=0.5, speed=[0.4, 1.2], size=[0.5, 0.08], colorStart=[1.0, 0.8, 0.25, 0.95], colorEnd=[1.0, 0.2, 0.05, 0],
                  sprite="fx_flame", gravity=-1.2, spread=70, duration=0, loop=True, maxParticles=30, sortingOrder=31)]}
    out["electicWeapon"] = {"name": "electicWeapon", "components": [
        particles(rate=9, lifetime=0.22, speed=[0.5, 1.5], size=[0.5, 0.3], colorStart=[0.7, 0.95, 1.0, 1], colorEnd=[0.3, 0.6, 1.0, 0],
                  sprite="fx_bolt", spread=360, duration=0, loop=True, maxParticles=20, sortingOrder=31)]}
    out["sunWeapon"] = {"name": "sunWeapon", "position": [0, 0, 0.1], "components": [sr("fx_sun_rays", 4, [1, 1, 1, 0.85]), {"type": "rotateZ"}]}
    return out


def bot_pivot():
    return {"name": "BotMovePivot", "components": [{"type": "BotMovePivot", "pivot": ref("pivot")}],
            "children": [{"name": "pivot", "position": [0, 0, PIVOT_OFFSET]}]}


def enemy_arrow():
    return {"name": "EnemyArrow", "components": [{"type": "arrowEnemy"}],
            "children": [{"name": "ArrowArt", "position": [3.4, 0, -0.6], "scale": 0.85, "components": [sr("fighter_enemy_arrow", 50)]}]}


def fight_camera():
    return {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
            "components": [{"type": "Camera", "orthographicSize": 7, "backgroundColor": "#2c3a58"},
                           {"type": "CameraSetting"}, {"type": "CameraMovement"}, {"type": "CameraShake"},
                           {"type": "AudioSource", "clip": "music_fight", "loop": True, "playOnAwake": True, "volume": 0.35}],
            "children": [{"name": "Sky", "position": [0, 0, 40], "components": [sr("arena_sky", -100)]}]}


def fight_canvas():
    joystick = {"name": "Joystick", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5], "anchoredPosition": [210, 200], "sizeDelta": [320, 320]},
        {"type": "Joystick", "radius": 110, "stickRadius": 50, "hideOnRelease": False,
         "baseColor": [1, 1, 1, 0.14], "rimColor": [1, 1, 1, 0.45], "stickColor": [0.96, 0.97, 1, 0.6]}]}
    release = {"name": "ButtonReleaseWeap", "components": [
        {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [0.5, 0.5], "anchoredPosition": [-160, 160], "sizeDelta": [130, 130]}],
        "children": [{"name": "releaseButton", "components": [
            {"type": "UIImage", "sprite": "fighter_release_button", "preserveAspect": True},
            {"type": "UIButton", "onClick": [{"target": None, "component": "Controll", "op": "ReleaseWeapon"}]}]}]}
    return {"name": "Canvas", "layer": L_UI, "components": [{"type": "Canvas", "sortOrder": 10, "referenceResolution": [1280, 720], "matchWidthOrHeight": 1}],
            "children": [joystick, release]}


def collectors():
    sprites, meta = gen_weapons.build()
    wc = {"name": "_WeaponCollector", "components": [{"type": "WeaponCollector",
                                                      "Weapons": [{"prefab": prefab_name(m)} for m in meta],
                                                      "weaponPrice": [e[14] for e in gen_weapons.CATALOGUE]}]}
    sc = {"name": "_SkinCollector", "components": [{"type": "SkinCollector",
                                                    "skinPrice": [s[2] for s in SKINS],
                                                    "head": ["skin_%s_head" % s[0] for s in SKINS],
                                                    "body": ["skin_%s_body" % s[0] for s in SKINS],
                                                    "hand": ["skin_%s_hand" % s[0] for s in SKINS],
                                                    "leg": ["skin_%s_leg" % s[0] for s in SKINS],
                                                    "skinName": [s[1] for s in SKINS],
                                                    "hpBonus": [s[3] for s in SKINS]}]}
    return wc, sc, meta


def main():
    save(PREFABS, "Fighter", rounded(fighter_prefab()))
    wc, sc, meta = collectors()
    save(PREFABS, "_WeaponCollector", wc)
    save(PREFABS, "_SkinCollector", sc)
    for m, e in zip(meta, gen_weapons.CATALOGUE):
        save(PREFABS, prefab_name(m), rounded(weapon_prefab(m, e)))
    for name, obj in effects().items():
        save(PREFABS, name, rounded(obj))
    save(PREFABS, "BotMovePivot", bot_pivot())
    save(PREFABS, "EnemyArrow", enemy_arrow())
    save(PREFABS, "FightCamera", fight_camera())
    save(PREFABS, "FightCanvas", fight_canvas())
    import gen_scene
    gen_scene.write_training_room(SCENES, meta, skin_overrides, prefab_name)


if __name__ == "__main__":
    main()
