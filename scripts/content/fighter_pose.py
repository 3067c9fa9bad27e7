"""The fighter's rest pose. Each limb is one rigid piece hung on a hinge at the shoulder or
hip, drawn as two segments with a fixed bend at the elbow or knee."""
import math

SEG = 0.55
SHOULDER = (0.0, 0.4)
HIP = (0.0, -0.45)
NECK = (0.0, 0.62)
HEAD_CENTRE = (0.0, 0.95)
BODY_ORDER = 2
HEAD_ORDER = 4


def down(deg, length=SEG):
    a = math.radians(deg)
    return (math.sin(a) * length, -math.cos(a) * length)


# (group, key, joint point, upper angle, bend of the lower segment, sorting order)
LIMBS = [
    ("HAND", "ArmB", SHOULDER, -16, 22, 1),
    ("FOOT", "LegB", HIP, -9, -10, 1),
    ("FOOT", "LegF", HIP, 10, -14, 3),
    ("HAND", "ArmF", SHOULDER, 24, 38, 3),
]
