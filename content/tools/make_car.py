#!/usr/bin/env python3
"""Writes the sample car (content/Models/TalvexE.glb) and the three environments
(content/Environments/*.glb) from parametric shapes. Standard library only;
the same run always writes the same bytes.

    python3 content/tools/make_car.py [--out DIR]   (DIR defaults to content/)
"""
import argparse
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gltf import (Document, Mesh, add, box, catmull, clamp, cross, cylinder_x, disc_y, dot, grid,  # noqa: E402
                  hex_color, lathe, lerp, mul, norm, quat_axis, quat_euler, rotate_x, rotate_y,
                  rotate_z, smoothstep, sub, superellipsoid, torus, tube)

GENERATOR = "Talvex make_car.py"

# ------------------------------------------------------------------ the body surface
# +z is forward, +y up, +x the car's left side; the ground is y = 0.

Z_REAR, Z_FRONT = -2.17, 2.17
HALF_WIDTH = 0.915
WHEEL_Z = (1.33, -1.37)
WHEEL_Y = 0.355
WHEEL_X = 0.80
ARCH_R = 0.415

TOP = [(-2.17, 0.66), (-2.15, 0.84), (-2.10, 1.06), (-2.02, 1.30), (-1.85, 1.47), (-1.55, 1.55),
       (-1.00, 1.59), (-0.30, 1.61), (0.15, 1.57), (0.40, 1.47), (0.75, 1.22), (1.05, 1.02),
       (1.50, 0.95), (1.90, 0.88), (2.06, 0.80), (2.14, 0.68), (2.17, 0.56)]
BOTTOM = [(-2.17, 0.44), (-2.12, 0.36), (-1.95, 0.28), (-1.70, 0.21), (1.75, 0.21), (2.00, 0.27),
          (2.12, 0.34), (2.17, 0.42)]
BELT = [(-2.17, 1.00), (-1.60, 1.06), (0.00, 1.02), (1.05, 0.98), (2.17, 0.90)]

# Where each part of the half cross-section starts, bottom centre (0) to roof centre (1).
SEG = [0.0, 0.10, 0.18, 0.40, 0.46, 0.76, 0.84, 1.0]
SEG_POINTS = [3, 5, 9, 3, 9, 5, 6]


def top(z):
    return catmull(TOP, z)


def bottom(z):
    y = catmull(BOTTOM, z)
    for wz in WHEEL_Z:
        dz = z - wz
        if abs(dz) < ARCH_R:
            y = max(y, WHEEL_Y + math.sqrt(ARCH_R * ARCH_R - dz * dz))
    return y


def belt(z):
    return min(catmull(BELT, z), top(z) - 0.05)


def half_width(z):
    u = z / Z_FRONT if z > 0 else z / Z_REAR
    p = 4.0 if z > 0 else 6.5
    return HALF_WIDTH * max(0.0, 1.0 - min(abs(u), 1.0) ** p) ** (1.0 / p)


def profile(z, s):
    """The right half of the cross-section at z: (x >= 0, y) at s in [0, 1]."""
    W = half_width(z)
    Y0, H, B = bottom(z), top(z), belt(z)
    rb = min(0.10, (B - Y0) * 0.3)
    rs = 0.05
    cabin = smoothstep(0.10, 0.35, H - B)
    Wr = HALF_WIDTH * lerp(0.88, 0.74, cabin) * (W / HALF_WIDTH) ** 0.5 if W > 0 else 0.0
    Wr = min(Wr, W)
    rr = min(0.08, (H - B) * 0.3)
    crown = lerp(0.015, 0.03, cabin)
    seg = 0
    while seg < 6 and s > SEG[seg + 1]:
        seg += 1
    u = (s - SEG[seg]) / (SEG[seg + 1] - SEG[seg])
    if seg == 0:
        return (max(W - rb, 0.0) * u, Y0)
    if seg == 1:
        a = math.radians(-90 + 90 * u)
        return (max(W - rb, 0.0) + rb * math.cos(a), Y0 + rb + rb * math.sin(a))
    if seg == 2:
        return (W - 0.03 * W / HALF_WIDTH * (1 - u) ** 2, lerp(Y0 + rb, B - rs, u))
    # the shoulder's end, then the greenhouse line, the roof corner and the roof
    q = (W - rs + rs * math.cos(math.radians(70)), B - rs + rs * math.sin(math.radians(70)))
    if seg == 3:
        a = math.radians(70 * u)
        return (W - rs + rs * math.cos(a), B - rs + rs * math.sin(a))
    p4 = (Wr, H - rr)
    if seg == 4:
        return (lerp(q[0], p4[0], u), lerp(q[1], p4[1], u))
    d = (p4[0] - q[0], p4[1] - q[1])
    ctrl = (p4[0] + d[0] * rr / d[1], H) if d[1] > 1e-6 else (p4[0], H)
    p5 = (max(ctrl[0] - (rr + 0.02), 0.0), H)
    if seg == 5:
        x = (1 - u) ** 2 * p4[0] + 2 * u * (1 - u) * ctrl[0] + u * u * p5[0]
        y = (1 - u) ** 2 * p4[1] + 2 * u * (1 - u) * ctrl[1] + u * u * p5[1]
        return (x, y)
    x = p5[0] * (1 - u)
    f = x / p5[0] if p5[0] > 0 else 0.0
    return (x, H + crown * (1 - f * f))


def surface(z, t):
    """The body at z and t in [-1, 1] (t < 0 the right side, x < 0)."""
    x, y = profile(z, abs(t))
    return (-x if t < 0 else x, y, z)


def surface_normal(z, t):
    e = 1e-4
    zc = clamp(z, Z_REAR + 2e-3, Z_FRONT - 2e-3)
    dz = sub(surface(zc + e, t), surface(zc - e, t))
    t0, t1 = t - e, t + e
    dt = sub(surface(z, t1), surface(z, t0))
    n = cross(dt, dz)
    if dot(n, n) < 1e-20:
        return (0.0, 1.0 if abs(t) > 0.5 else -1.0, 0.0)
    return norm(n)


def s_at_y(z, y, lo=0.18, hi=0.76):
    """The s on the side where the section reaches height y (the side rises with s there)."""
    for _ in range(40):
        mid = 0.5 * (lo + hi)
        if profile(z, mid)[1] < y:
            lo = mid
        else:
            hi = mid
    return 0.5 * (lo + hi)


# Regions of the body, as z and s ranges; the body mesh leaves them out and other nodes carry them.
WINDSHIELD = ((0.42, 1.00), (0.79, 1.0))
FRONT_WINDOW = ((-0.22, 0.62), (0.50, 0.73))
REAR_WINDOW_SIDE = ((-1.55, -0.32), (0.50, 0.73))
BACKLIGHT = ((-2.06, -1.80), (0.79, 1.0))
FRONT_DOOR = ((-0.24, 0.90), (0.13, 0.76))
REAR_DOOR = ((-1.12, -0.26), (0.13, 0.76))
TAILGATE = ((Z_REAR, -1.78), (0.40, 1.0))
# the black lower band follows the section lines, so it rises round the wheel arches
CLADDING_S = 0.23


def inside(region, z, s):
    (z0, z1), (s0, s1) = region
    return z0 <= z <= z1 and s0 <= s <= s1


def body_stations():
    zs = [Z_REAR + (Z_FRONT - Z_REAR) * i / 150 for i in range(151)]
    # the ends close fast in plan view: closer stations there keep the nose round
    for k in range(1, 13):
        d = 0.12 * (k / 12) ** 2
        zs += [Z_FRONT - d, Z_REAR + d]
    for r in (WINDSHIELD, FRONT_WINDOW, REAR_WINDOW_SIDE, BACKLIGHT, FRONT_DOOR, REAR_DOOR, TAILGATE):
        zs += list(r[0])
    ss = []
    for k in range(7):
        n = SEG_POINTS[k]
        ss += [SEG[k] + (SEG[k + 1] - SEG[k]) * i / n for i in range(n)]
    ss.append(1.0)
    for r in (WINDSHIELD, FRONT_WINDOW, FRONT_DOOR, TAILGATE):
        ss += list(r[1])
    ss.append(CLADDING_S)
    zs = sorted(set(round(z, 6) for z in zs if Z_REAR <= z <= Z_FRONT))
    ss = sorted(set(round(s, 6) for s in ss))
    ts = [-s for s in reversed(ss)] + ss[1:]
    return zs, ts


class Patches:
    """Quads of the lofted body sorted into named meshes by a classifier."""

    def __init__(self, zs, ts, offset=0.0, origin=(0.0, 0.0, 0.0)):
        self.zs, self.ts = zs, ts
        self.offset = offset
        self.origin = origin
        self.meshes = {}
        self.maps = {}

    def _vertex(self, name, i, j):
        key = (i, j)
        m = self.meshes.setdefault(name, Mesh())
        vm = self.maps.setdefault(name, {})
        if key not in vm:
            z, t = self.zs[i], self.ts[j]
            n = surface_normal(z, t)
            p = add(surface(z, t), mul(n, self.offset))
            vm[key] = m.vertex(sub(p, self.origin), n)
        return vm[key]

    def build(self, classify):
        for i in range(len(self.zs) - 1):
            zc = 0.5 * (self.zs[i] + self.zs[i + 1])
            for j in range(len(self.ts) - 1):
                tc = 0.5 * (self.ts[j] + self.ts[j + 1])
                name = classify(zc, tc)
                if name is None:
                    continue
                a = self._vertex(name, i, j)
                b = self._vertex(name, i, j + 1)
                c = self._vertex(name, i + 1, j + 1)
                d = self._vertex(name, i + 1, j)
                self.meshes[name].quad(a, b, c, d)
        return self.meshes


def body_classifier(zc, tc):
    s = abs(tc)
    side = "Left" if tc > 0 else "Right"
    glass = (inside(WINDSHIELD, zc, s) or inside(FRONT_WINDOW, zc, s) or inside(REAR_WINDOW_SIDE, zc, s)
             or inside(BACKLIGHT, zc, s))
    if inside(FRONT_DOOR, zc, s):
        part = "DoorFront" + side
    elif inside(REAR_DOOR, zc, s):
        part = "DoorRear" + side
    elif inside(TAILGATE, zc, s):
        part = "Trunk"
    else:
        part = "Body"
    skin = "Glass" if glass else "Cladding" if s < CLADDING_S else "Paint"
    return part + "/" + skin


def surface_patch(z0, z1, t0, t1, offset, nz=6, nt=6, origin=(0.0, 0.0, 0.0)):
    def point(u, v):
        z, t = lerp(z0, z1, u), lerp(t0, t1, v)
        return sub(add(surface(z, t), mul(surface_normal(z, t), offset)), origin)

    def normal(u, v):
        return surface_normal(lerp(z0, z1, u), lerp(t0, t1, v))

    return grid(nz, nt, point, normal)


def side_patch(z0, z1, y0, y1, offset, left, nz=8, nt=3, origin=(0.0, 0.0, 0.0)):
    """A patch on the body's side between two heights (lamps, flap)."""
    sgn = 1.0 if left else -1.0

    def t_of(z, y):
        return sgn * s_at_y(z, y)

    def point(u, v):
        z = lerp(z0, z1, u)
        t = t_of(z, lerp(y0, y1, v))
        return sub(add(surface(z, t), mul(surface_normal(z, t), offset)), origin)

    def normal(u, v):
        z = lerp(z0, z1, u)
        return surface_normal(z, t_of(z, lerp(y0, y1, v)))

    return grid(nz, nt, point, normal)


def frame_at(z, y, left):
    """A point on the body's side and its frame: (point, along, up, out)."""
    t = (1.0 if left else -1.0) * s_at_y(z, y)
    p = surface(z, t)
    n = surface_normal(z, t)
    up = (0.0, 1.0, 0.0)
    along = norm(cross(up, n))
    up = cross(n, along)
    return p, along, up, n


def placed(mesh, origin, along, up, out):
    """Maps a mesh built in (x along, y up, z out) onto a frame."""
    def fp(p):
        return add(origin, add(add(mul(along, p[0]), mul(up, p[1])), mul(out, p[2])))

    def fn(n):
        return add(add(mul(along, n[0]), mul(up, n[1])), mul(out, n[2]))
    return mesh.transformed(fp, fn)


def merge(*meshes):
    m = Mesh()
    for x in meshes:
        m.extend(x)
    return m


def rotated(mesh, fn):
    return mesh.transformed(fn, fn)


# ------------------------------------------------------------------ materials

PAINTS = [  # feature, name, colour as the variant table sets it
    ("color-c01", "Polar White", "#F2F2F0"),
    ("color-c02", "Graphite Grey Metallic", "#111214"),
    ("color-c03", "Midnight Black Metallic", "#8C9196"),
    ("color-c04", "Fjord Blue Metallic", "#2B4C7E"),
    ("color-c05", "Silver Mist Metallic", "#B0191E"),
    ("color-c06", "Deep Red Metallic", "#3D4A3F"),
    ("color-c07", "Forest Green Metallic", "#C9C3B6"),
    ("color-c08", "Sand Beige", "#5A5F66"),
    ("color-c09", "Stone Grey", "#7A1F2B"),
    ("color-c10", "Aurora Violet", "#1F6F8B"),
    ("color-c11", "Copper Metallic", "#D9A441"),
    ("color-c12", "Ice Blue", "#4B2E5A"),
    ("color-c13", "Matte Titanium", "#9FB8AD"),
    ("color-c14", "Solar Yellow", "#E35D1F"),
]
DEFAULT_PAINT = "color-c04"

LAMPS = {  # emissive colour by day (the beam switcher drives it from here)
    "swooshBeam": (1.0, 1.0, 1.0), "frontBeam": (1.0, 1.0, 1.0), "taillightLed": (1.0, 0.0, 0.0),
    "brakeLed": (1.0, 0.0, 0.0), "highBeam": (1.0, 1.0, 1.0), "blinkerBeam": (1.0, 0.55, 0.0),
    "blinkerMiniBeam": (1.0, 0.55, 0.0), "blinkerBackBeam": (1.0, 0.55, 0.0),
    "blinkerBackRedBeam": (1.0, 0.0, 0.0),
}

INTERIORS = [  # node, material, colour, roughness
    ("interior-eco-fabric", "InteriorFabric", "#4A4D52", 0.95),
    ("interior-eco-leather", "InteriorLeather", "#D8D2C4", 0.45),
    ("interior-eco-suede", "InteriorSuede", "#5B4636", 0.9),
    ("interior-eco-i1", "InteriorPerformance", "#1C1C1E", 0.55),
]


def paint_params(name):
    if name.startswith("Matte"):
        return dict(metallic=0.55, roughness=0.62, clearcoat=None)
    if name.endswith("Metallic"):
        return dict(metallic=0.85, roughness=0.32, clearcoat=(1.0, 0.03))
    return dict(metallic=0.05, roughness=0.38, clearcoat=(1.0, 0.03))


def car_materials(doc):
    for code, name, color in PAINTS:
        doc.material("Paint" if code == DEFAULT_PAINT else "Paint-" + code, color, **paint_params(name))
    for code, name, color in PAINTS:
        doc.variant(code)
    doc.material("Glass", "#10141A", metallic=0.0, roughness=0.05, alpha=0.55)
    doc.material("PanoramicGlass", "#0B0D10", metallic=0.0, roughness=0.04, alpha=0.92)
    doc.material("Cladding", "#1B1C1E", roughness=0.75)
    doc.material("Trim", "#0E0E10", roughness=0.35)
    doc.material("Chrome", "#E6E8EB", metallic=1.0, roughness=0.12)
    doc.material("Badge", "#D9DBDE", metallic=1.0, roughness=0.18)
    doc.material("BadgeRed", "#C8102E", metallic=0.3, roughness=0.3)
    doc.material("MirrorGlass", "#C8CDD2", metallic=1.0, roughness=0.02)
    doc.material("LampLens", "#1A1D22", roughness=0.05, alpha=0.7)
    for name, day in LAMPS.items():
        doc.material(name, "#202020", roughness=0.2, emissive=day)
    doc.material("Tyre", "#1A1A1A", roughness=0.9)
    doc.material("RimSilver", "#B8BCC2", metallic=1.0, roughness=0.28)
    doc.material("RimMachined", "#C9CCD0", metallic=1.0, roughness=0.18)
    doc.material("RimGrey", "#4A4E54", metallic=0.9, roughness=0.35)
    doc.material("RimBlack", "#141416", metallic=0.6, roughness=0.35)
    doc.material("RimAero", "#2A2D31", metallic=0.4, roughness=0.4)
    doc.material("BrakeDisc", "#7E8085", metallic=1.0, roughness=0.45)
    doc.material("Caliper", "#2E3034", metallic=0.5, roughness=0.4)
    doc.material("CaliperRed", "#B3121B", metallic=0.2, roughness=0.35)
    doc.material("InteriorTrim", "#26272A", roughness=0.7)
    doc.material("DoorCard", "#303236", roughness=0.6)
    doc.material("Screen", "#05070A", metallic=0.2, roughness=0.05, emissive=(0.02, 0.05, 0.08))
    doc.material("HudImage", "#000000", emissive=(0.2, 0.9, 1.0), alpha=0.6)
    for node, mat, color, rough in INTERIORS:
        doc.material(mat, color, roughness=rough)
    doc.material("Aluminium", "#A9ADB3", metallic=1.0, roughness=0.3)
    doc.material("BlackPlastic", "#16171A", roughness=0.5)
    doc.material("RoofBox", "#0F1012", metallic=0.1, roughness=0.2, clearcoat=(1.0, 0.05))
    doc.material("BikeFrame", "#2F6FB3", metallic=0.4, roughness=0.3)
    doc.material("BikeFrameRed", "#B3302F", metallic=0.4, roughness=0.3)
    doc.material("Ski", "#E8E8E2", roughness=0.3)
    doc.material("MatTextile", "#2A2B2E", roughness=1.0)
    doc.material("MatRubber", "#101011", roughness=0.8)
    doc.material("CargoCover", "#1E1F22", roughness=0.9)
    doc.material("CoverFabric", "#8E939A", roughness=0.95, double_sided=True)
    doc.material("Steel", "#6E7176", metallic=1.0, roughness=0.4)
    doc.material("Cable", "#202124", roughness=0.6)
    doc.material("SafetyRed", "#D0201A", roughness=0.6)
    doc.material("ChargerWhite", "#EEEEEA", roughness=0.3)
    doc.material("ChargerDark", "#2C2E31", roughness=0.35)
    doc.material("ChargerLed", "#000000", emissive=(0.1, 0.8, 0.3))
    doc.material("Bag", "#3A3F45", roughness=0.85)


def paint_mappings(doc):
    out = []
    for k, (code, name, color) in enumerate(PAINTS):
        mat = "Paint" if code == DEFAULT_PAINT else "Paint-" + code
        out.append({"material": doc.material_index[mat], "variants": [k]})
    return out


def parts(doc, pieces):
    """(mesh, material) pairs; paint gets the paint variants."""
    out = []
    for mesh, mat in pieces:
        out.append((mesh, mat, paint_mappings(doc) if mat == "Paint" else None))
    return out


# ------------------------------------------------------------------ body, doors, lamps

def build_body(doc, root):
    zs, ts = body_stations()
    meshes = Patches(zs, ts).build(body_classifier)
    by_part = {}
    for key, mesh in meshes.items():
        part, skin = key.split("/")
        by_part.setdefault(part, []).append((mesh, skin))

    body = doc.node("Body", root, mesh=doc.mesh("Body", parts(doc, by_part["Body"] + [
        (front_fascia(), "Trim"), (logo(True), "Chrome"), (logo(False), "Chrome")])))

    hinges = {
        "DoorFrontLeft": (HALF_WIDTH - 0.02, 0.80, FRONT_DOOR[0][1]),
        "DoorFrontRight": (-(HALF_WIDTH - 0.02), 0.80, FRONT_DOOR[0][1]),
        "DoorRearLeft": (HALF_WIDTH - 0.02, 0.80, REAR_DOOR[0][1]),
        "DoorRearRight": (-(HALF_WIDTH - 0.02), 0.80, REAR_DOOR[0][1]),
        "Trunk": (0.0, top(TAILGATE[0][1]), TAILGATE[0][1]),
    }
    for name in ("DoorFrontLeft", "DoorFrontRight", "DoorRearLeft", "DoorRearRight", "Trunk"):
        pivot = hinges[name]
        pieces = [(m.moved(mul(pivot, -1.0)), skin) for m, skin in by_part[name]]
        if name.startswith("Door"):
            pieces.append((door_card(name).moved(mul(pivot, -1.0)), "DoorCard"))
            pieces.append((door_handle(name).moved(mul(pivot, -1.0)), "Chrome"))
        else:
            pieces.append((tailgate_inner().moved(mul(pivot, -1.0)), "InteriorTrim"))
        node = doc.node(name, body, mesh=doc.mesh(name, parts(doc, pieces)), translation=pivot)
        if name.startswith("DoorFront"):
            build_mirror(doc, node, name.endswith("Left"), pivot)

    # the charging flap sits on the left rear wing, hinged at its front edge
    fz0, fz1, fy0, fy1 = -1.66, -1.50, 0.92, 1.01
    pivot = frame_at(fz1, 0.5 * (fy0 + fy1), True)[0]
    flap = side_patch(fz0, fz1, fy0, fy1, 0.004, True, nz=6, nt=4, origin=pivot)
    doc.node("ChargingFlap", body, mesh=doc.mesh("ChargingFlap", parts(doc, [(flap, "Paint")])),
             translation=pivot)

    lamps = doc.node("Lamps", body)
    for name, mesh in lamp_meshes():
        doc.node(name, lamps, mesh=doc.mesh(name, [(mesh, name)]))
    doc.node("RoofRails", body, mesh=doc.mesh("RoofRails", [(roof_rails(), "Trim")]))
    doc.node("Underbody", body, mesh=doc.mesh("Underbody", [(underbody(), "Cladding")]))
    return body


def front_fascia():
    """The closed grille panel and the lower intake, both gloss black."""
    m = Mesh()
    for left in (True, False):
        m.extend(side_patch(2.02, 2.17, 0.46, 0.58, 0.003, left, nz=6, nt=3))
    return m


def logo(front):
    if front:
        p, along, up, out = (0.0, top(2.12) - 0.05, 2.13), (1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, 1.0)
    else:
        p, along, up, out = (0.0, 1.12, Z_REAR + 0.06), (-1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (0.0, 0.0, -1.0)
    t = merge(box((0.0, 0.025, 0.0), (0.05, 0.008, 0.006)), box((0.0, -0.01, 0.0), (0.009, 0.03, 0.006)))
    return placed(t, p, along, up, out)


def door_card(name):
    left = name.endswith("Left")
    (z0, z1) = FRONT_DOOR[0] if "Front" in name else REAR_DOOR[0]
    sgn = 1.0 if left else -1.0
    x = sgn * (HALF_WIDTH - 0.10)
    card = superellipsoid((x, 0.72, 0.5 * (z0 + z1) + 0.02), (0.035, 0.26, 0.5 * (z1 - z0) - 0.06), n=5,
                          rings=8, segs=16)
    arm = superellipsoid((x - sgn * 0.04, 0.70, 0.5 * (z0 + z1)), (0.03, 0.025, 0.5 * (z1 - z0) - 0.16), n=4,
                         rings=6, segs=12)
    return merge(card, arm)


def door_handle(name):
    left = name.endswith("Left")
    z = (FRONT_DOOR[0][0] + 0.22) if "Front" in name else (REAR_DOOR[0][0] + 0.20)
    p, along, up, out = frame_at(z, 0.93, left)
    return placed(superellipsoid((0.0, 0.0, 0.004), (0.09, 0.014, 0.008), n=3, rings=6, segs=12), p, along, up, out)


def tailgate_inner():
    return superellipsoid((0.0, 1.20, -1.95), (0.55, 0.25, 0.03), n=6, rings=6, segs=16)


def build_mirror(doc, door, left, pivot):
    sgn = 1.0 if left else -1.0
    z = 0.70
    base = (sgn * (half_width(z) + 0.02), belt(z) + 0.08, z)
    housing = superellipsoid(add(base, (sgn * 0.13, 0.02, -0.02)), (0.11, 0.06, 0.06), n=3, rings=8, segs=16)
    stalk = superellipsoid(add(base, (sgn * 0.03, 0.0, 0.0)), (0.05, 0.02, 0.04), n=3, rings=6, segs=10)
    glass = superellipsoid(add(base, (sgn * 0.13, 0.02, -0.075)), (0.095, 0.048, 0.008), n=4, rings=6, segs=12)
    blinker = superellipsoid(add(base, (sgn * 0.17, -0.015, 0.02)), (0.06, 0.008, 0.03), n=4, rings=4, segs=10)
    node = doc.node("MirrorLeft" if left else "MirrorRight", door, mesh=doc.mesh(
        "Mirror", parts(doc, [(housing.moved(mul(pivot, -1.0)), "Paint"), (stalk.moved(mul(pivot, -1.0)), "Trim"),
                              (glass.moved(mul(pivot, -1.0)), "MirrorGlass"),
                              (blinker.moved(mul(pivot, -1.0)), "blinkerMiniBeam")])))
    return node


def lamp_meshes():
    out = {}

    def both(name, z0, z1, y0, y1, nz=8):
        m = out.setdefault(name, Mesh())
        for left in (True, False):
            m.extend(side_patch(z0, z1, y0, y1, 0.004, left, nz=nz, nt=2))

    both("swooshBeam", 1.88, Z_FRONT, 0.755, 0.772, nz=14)
    both("frontBeam", 1.98, 2.13, 0.68, 0.745)
    both("highBeam", 2.02, 2.12, 0.62, 0.665)
    both("blinkerBeam", 1.90, 1.98, 0.68, 0.745, nz=4)
    both("taillightLed", Z_REAR, -1.90, 0.93, 0.975, nz=14)
    both("brakeLed", -2.13, -1.96, 0.84, 0.915)
    both("blinkerBackBeam", -1.96, -1.90, 0.84, 0.915, nz=4)
    both("blinkerBackRedBeam", -2.10, -2.00, 0.50, 0.53, nz=4)
    return sorted(out.items())


def roof_rails():
    m = Mesh()
    for sgn in (1.0, -1.0):
        path = []
        for i in range(13):
            z = lerp(-1.45, 0.25, i / 12)
            x, y = profile(z, 0.86)
            path.append((sgn * (x - 0.02), y + 0.022, z))
        m.extend(tube(path, 0.018, segs=8))
        for z in (-1.40, 0.20):
            x, y = profile(z, 0.86)
            m.extend(superellipsoid((sgn * (x - 0.02), y + 0.01, z), (0.02, 0.02, 0.05), n=3, rings=4, segs=8))
    return m


def underbody():
    return box((0.0, 0.23, 0.0), (0.80, 0.015, 1.70))


# ------------------------------------------------------------------ wheels

WHEELS = {  # design: rim radius, width, spoke style, material, black material
    "wheels-w1": (0.2413, 0.235, "aero", "RimAero"),
    "wheels-w2": (0.2413, 0.235, "double", "RimSilver"),
    "wheels-w2-black": (0.2413, 0.235, "double", "RimBlack"),
    "wheels-w3": (0.254, 0.245, "turbine", "RimMachined"),
    "wheels-w3-black": (0.254, 0.245, "turbine", "RimBlack"),
    "wheels-w4": (0.254, 0.255, "performance", "RimGrey"),
}
TYRE_R = 0.355


def tyre(rim_r, width, winter=False):
    h = width / 2
    prof = [(rim_r + 0.005, h - 0.01), (rim_r + 0.03, h + 0.005), (TYRE_R - 0.05, h + 0.012),
            (TYRE_R - 0.012, h - 0.012), (TYRE_R, h - 0.035)]
    if winter:
        k = 9
        for i in range(1, k):
            x = h - 0.035 - (width - 0.07) * i / k
            prof.append((TYRE_R - (0.008 if i % 2 else 0.0), x))
    prof += [(TYRE_R, -h + 0.035), (TYRE_R - 0.012, -h + 0.012), (TYRE_R - 0.05, -h - 0.012),
             (rim_r + 0.03, -h - 0.005), (rim_r + 0.005, -h + 0.01)]
    return lathe(prof, 64)


def rim_barrel(rim_r, width):
    h = width / 2
    # the outer lip, then inside the barrel back toward the car
    lip = lathe([(rim_r - 0.03, h + 0.002), (rim_r + 0.012, h + 0.004), (rim_r + 0.014, h - 0.008)], 48)
    barrel = lathe([(rim_r - 0.005, -h + 0.01), (rim_r - 0.012, h - 0.02)], 48)
    return merge(lip, barrel)


def spokes(style, rim_r, width):
    h = width / 2
    face = h - 0.015
    m = Mesh()
    hub = lathe([(0.0, face + 0.012), (0.05, face + 0.010), (0.075, face + 0.0), (0.085, face - 0.03)], 32)
    m.extend(hub)

    def spoke(angle, w, depth, r0, r1, twist=0.0, x=face):
        mid = 0.5 * (r0 + r1)
        s = superellipsoid((0.0, 0.0, 0.0), (depth, 0.5 * (r1 - r0), w), n=4, rings=6, segs=10)

        def fp(p):
            q = (p[0] + x - depth, p[1] + mid, p[2])
            q = rotate_y(q, 0) if twist == 0 else rotate_x(q, 0)
            q = (q[0], q[1], q[2] + twist * (q[1] - mid))
            return rotate_x(q, angle)

        def fn(n):
            return rotate_x(n, angle)
        return s.transformed(fp, fn)

    if style == "aero":
        disc = lathe([(0.08, face - 0.005), (0.15, face - 0.012), (rim_r - 0.02, face - 0.02),
                      (rim_r - 0.005, face - 0.03)], 48)
        m.extend(disc)
        for k in range(5):
            m.extend(spoke(72 * k + 36, 0.028, 0.006, 0.12, rim_r - 0.04, x=face - 0.008))
    elif style == "double":
        for k in range(5):
            for off in (-7, 7):
                m.extend(spoke(72 * k + off, 0.016, 0.018, 0.06, rim_r - 0.005))
    elif style == "turbine":
        for k in range(12):
            m.extend(spoke(30 * k, 0.02, 0.012, 0.07, rim_r - 0.01, twist=0.35))
    else:
        for k in range(10):
            m.extend(spoke(36 * k, 0.013, 0.02, 0.06, rim_r - 0.004))
        ring = lathe([(rim_r - 0.03, face - 0.01), (rim_r - 0.01, face - 0.012)], 48)
        m.extend(ring)
    return m


def brake(performance):
    disc = lathe([(0.09, 0.012), (0.17, 0.012), (0.172, 0.0), (0.17, -0.012), (0.09, -0.012)], 40)
    caliper = superellipsoid((0.02, 0.13, -0.06), (0.035, 0.05, 0.075), n=4, rings=6, segs=12)
    return disc, rotated(caliper, lambda p: rotate_x(p, 35)), ("CaliperRed" if performance else "Caliper")


WHEEL_SPOTS = [("FrontLeft", WHEEL_X, WHEEL_Z[0]), ("FrontRight", -WHEEL_X, WHEEL_Z[0]),
               ("RearLeft", WHEEL_X, WHEEL_Z[1]), ("RearRight", -WHEEL_X, WHEEL_Z[1])]


def wheel_rotation(x):
    # the rims face +x; the right side's wheels turn round to face out
    return None if x > 0 else quat_axis((0, 1, 0), 180)


def build_wheels(doc, root):
    wheels = doc.node("Wheels", root)
    geometry = {}
    for code, (rim_r, width, style, mat) in WHEELS.items():
        key = (rim_r, width, style)
        if key not in geometry:
            geometry[key] = (tyre(rim_r, width), rim_barrel(rim_r, width), spokes(style, rim_r, width))
        t, barrel, sp = geometry[key]
        mesh = doc.mesh(code, [(t, "Tyre"), (barrel, mat), (sp, mat)])
        node = doc.node(code, wheels, extras={"active": False})
        for spot, x, z in WHEEL_SPOTS:
            doc.node(spot, node, mesh=mesh, translation=(x, WHEEL_Y, z), rotation=wheel_rotation(x))
    disc, caliper, cmat = brake(False)
    brakes = doc.node("Brakes", wheels)
    bmesh = doc.mesh("Brake", [(disc, "BrakeDisc"), (caliper, cmat)])
    for spot, x, z in WHEEL_SPOTS:
        doc.node(spot, brakes, mesh=bmesh, translation=(x - (0.06 if x > 0 else -0.06), WHEEL_Y, z),
                 rotation=wheel_rotation(x))


# ------------------------------------------------------------------ interior

def seat(x, z):
    cushion = superellipsoid((x, 0.45, z + 0.05), (0.25, 0.07, 0.26), n=4, rings=8, segs=16)
    back = superellipsoid((0.0, 0.33, 0.0), (0.24, 0.33, 0.07), n=4, rings=10, segs=16)
    back = back.transformed(lambda p: add(rotate_x(p, 12), (x, 0.50, z - 0.25)), lambda n: rotate_x(n, 12))
    head = superellipsoid((x, 1.22, z - 0.36), (0.13, 0.09, 0.05), n=3, rings=6, segs=12)
    posts = [tube([(x + dx, 1.06, z - 0.33), (x + dx, 1.16, z - 0.36)], 0.007, segs=6) for dx in (-0.06, 0.06)]
    bolster_l = superellipsoid((x + 0.22, 0.52, z + 0.02), (0.04, 0.05, 0.22), n=3, rings=6, segs=10)
    bolster_r = superellipsoid((x - 0.22, 0.52, z + 0.02), (0.04, 0.05, 0.22), n=3, rings=6, segs=10)
    return merge(cushion, back, head, bolster_l, bolster_r, *posts)


def rear_bench():
    cushion = superellipsoid((0.0, 0.47, -0.92), (0.68, 0.08, 0.26), n=4, rings=8, segs=20)
    back = superellipsoid((0.0, 0.32, 0.0), (0.68, 0.32, 0.07), n=4, rings=10, segs=20)
    back = back.transformed(lambda p: add(rotate_x(p, 14), (0.0, 0.52, -1.20)), lambda n: rotate_x(n, 14))
    heads = [superellipsoid((x, 1.20, -1.30), (0.12, 0.08, 0.045), n=3, rings=6, segs=12) for x in (-0.45, 0.0, 0.45)]
    posts = [tube([(x + dx, 1.08, -1.28), (x + dx, 1.14, -1.30)], 0.007, segs=6)
             for x in (-0.45, 0.0, 0.45) for dx in (-0.05, 0.05)]
    return merge(cushion, back, *heads, *posts)


def steering_wheel():
    rim = torus(0.18, 0.017, segs=32, sides=8)
    hub = superellipsoid((0.0, 0.0, 0.0), (0.03, 0.06, 0.07), n=3, rings=6, segs=12)
    spoke_l = superellipsoid((0.0, 0.0, 0.11), (0.012, 0.018, 0.07), n=3, rings=4, segs=8)
    spoke_r = superellipsoid((0.0, 0.0, -0.11), (0.012, 0.018, 0.07), n=3, rings=4, segs=8)
    wheel = merge(rim, hub, spoke_l, spoke_r)
    column = tube([(0.0, 0.0, 0.0), (0.0, -0.08, 0.25)], 0.03, segs=10)

    def place(p):
        return add(rotate_x(rotate_y(p, 90), -22), (0.38, 0.95, 0.42))

    def pn(n):
        return rotate_x(rotate_y(n, 90), -22)
    return wheel.transformed(place, pn), column.transformed(lambda p: add(rotate_x(p, -22), (0.38, 0.95, 0.42)),
                                                             lambda n: rotate_x(n, -22))


def build_interior(doc, root):
    interior = doc.node("Interior", root)
    floor = box((0.0, 0.30, -0.35), (0.80, 0.02, 1.30))
    dash = superellipsoid((0.0, 0.90, 0.78), (0.80, 0.13, 0.22), n=5, rings=10, segs=24)
    console = superellipsoid((0.0, 0.50, 0.25), (0.11, 0.14, 0.45), n=5, rings=8, segs=16)
    screen = box((0.0, 0.0, 0.0), (0.18, 0.11, 0.008))
    screen = screen.transformed(lambda p: add(rotate_x(p, -15), (0.0, 1.10, 0.62)), lambda n: rotate_x(n, -15))
    cluster = box((0.0, 0.0, 0.0), (0.12, 0.035, 0.006))
    cluster = cluster.transformed(lambda p: add(rotate_x(p, -20), (0.38, 1.06, 0.62)), lambda n: rotate_x(n, -20))
    cargo_floor = box((0.0, 0.60, -1.70), (0.62, 0.015, 0.40))
    wheel, column = steering_wheel()
    doc.node("Cabin", interior, mesh=doc.mesh("Cabin", [
        (merge(floor, console, cargo_floor), "InteriorTrim"), (dash, "InteriorTrim"), (merge(screen, cluster), "Screen"),
        (merge(wheel, column), "Trim")]))
    seats = merge(seat(0.38, 0.05), seat(-0.38, 0.05), rear_bench())
    inlay = superellipsoid((0.0, 0.93, 0.56), (0.74, 0.028, 0.025), n=4, rings=4, segs=16)
    armrests = merge(superellipsoid((0.0, 0.66, 0.05), (0.10, 0.025, 0.22), n=4, rings=4, segs=12))
    for node, mat, color, rough in INTERIORS:
        doc.node(node, interior, mesh=doc.mesh(node, [(seats, mat), (merge(inlay, armrests), mat)]),
                 extras={"active": False})


# ------------------------------------------------------------------ badges

def build_badges(doc, root):
    badges = doc.node("Badges", root)
    p, along, up, out = frame_at(-2.10, 0.80, False)
    designs = {"trim-t2": (1, False), "trim-t3": (2, False), "trim-t1": (3, False), "trim-t4": (3, True)}
    for code, (bars, red) in designs.items():
        chrome = Mesh()
        for k in range(bars):
            chrome.extend(superellipsoid((0.03 * k, 0.0, 0.004), (0.011, 0.016, 0.003), n=6, rings=4, segs=8))
        pieces = [(placed(chrome, p, along, up, out), "Badge")]
        if red:
            pieces.append((placed(box((0.03, -0.024, 0.004), (0.045, 0.003, 0.002)), p, along, up, out), "BadgeRed"))
        doc.node(code, badges, mesh=doc.mesh(code, pieces), extras={"active": False})


# ------------------------------------------------------------------ packages

def build_packages(doc, root):
    packages = doc.node("Packages", root)
    zs, ts = body_stations()
    roof = Patches([z for z in zs if -1.25 <= z <= 0.25], [t for t in ts if abs(t) >= 0.86], offset=0.003)
    pano = roof.build(lambda zc, tc: "Pano" if abs(tc) >= 0.86 else None)["Pano"]
    pano_mesh = doc.mesh("PanoramicRoof", [(pano, "PanoramicGlass")])
    radar = doc.mesh("Radar", [(box((0.0, 0.50, 2.135), (0.06, 0.035, 0.02)), "Trim")])
    cam = doc.mesh("WindshieldCamera", [(superellipsoid((0.0, 1.42, 0.44), (0.07, 0.035, 0.05), n=4, rings=6, segs=12),
                                         "Trim")])
    tweeters = doc.mesh("Tweeters", [(merge(*[superellipsoid((x, 1.03, 0.90), (0.035, 0.008, 0.035), n=2.5,
                                                             rings=6, segs=12) for x in (-0.66, 0.66)]), "Chrome")])
    hud = doc.mesh("HeadUpDisplay", [(box((0.38, 1.12, 0.76), (0.09, 0.04, 0.002)).transformed(
        lambda p: add(rotate_x(sub(p, (0.38, 1.12, 0.76)), 40), (0.38, 1.12, 0.76)), lambda n: rotate_x(n, 40)),
        "HudImage")])
    cams = merge(box((0.0, 0.58, 2.15), (0.015, 0.012, 0.01)), box((0.0, 1.02, Z_REAR + 0.04), (0.015, 0.012, 0.01)),
                 box((HALF_WIDTH + 0.15, belt(0.7) + 0.045, 0.68), (0.012, 0.008, 0.012)),
                 box((-(HALF_WIDTH + 0.15), belt(0.7) + 0.045, 0.68), (0.012, 0.008, 0.012)))
    cameras = doc.mesh("SurroundCameras", [(cams, "Trim")])
    heated = doc.mesh("HeatedWindshield", [(heating_wires(), "Steel")])
    wheel_band = doc.mesh("HeatedSteeringWheel", [(steering_band(), "BadgeRed")])
    vents = doc.mesh("VentilatedSeats", [(seat_vents(), "Trim")])
    rear_heat = doc.mesh("HeatedRearSeats", [(rear_seat_heat(), "BadgeRed")])
    meshes = {
        "package-p1-sub": radar, "package-p1-sub2": cam,
        "package-premium-t2-sub": pano_mesh, "package-premium-t2-sub2": tweeters,
        "package-premium-t3-sub": pano_mesh, "package-premium-t3-sub2": tweeters,
        "package-t1-t2-sub": wheel_band, "package-t1-t2-sub2": vents,
        "package-t1-t3-sub": wheel_band, "package-t1-t3-sub2": vents,
        "package-t2-t2-sub": hud, "package-t2-t2-sub2": cameras,
        "package-t2-t3-sub": hud, "package-t2-t3-sub2": cameras,
        "package-winter-sub": rear_heat, "package-winter-sub2": heated,
    }
    for pack in ("package-p1", "package-premium-t2", "package-premium-t3", "package-t1-t2", "package-t1-t3",
                 "package-t2-t2", "package-t2-t3", "package-winter"):
        for code in (pack, pack + "-sub", pack + "-sub2"):
            doc.node(code, packages, mesh=meshes.get(code), extras={"active": False})


def heating_wires():
    m = Mesh()
    z0, z1 = WINDSHIELD[0]
    for k in range(9):
        t = lerp(-0.93, 0.93, k / 8) * 1.0
        s = 0.80 + 0.19 * (1 - abs(t) / 0.93) if False else None
        path = []
        for i in range(9):
            z = lerp(z0 + 0.03, z1 - 0.03, i / 8)
            tt = (1.0 if t >= 0 else -1.0) * lerp(0.99, 0.81, abs(t) / 0.93)
            q = add(surface(z, tt), mul(surface_normal(z, tt), -0.004))
            path.append(q)
        del s
        m.extend(tube(path, 0.0008, segs=4))
    return m


def steering_band():
    wheel, _ = steering_wheel()
    band = torus(0.18, 0.0185, segs=12, sides=6)
    keep = Mesh()
    # only the rim's top third carries the heating mark
    for i in range(0, len(band.idx), 3):
        a, b, c = band.idx[i:i + 3]
        if band.pos[a][1] > 0.1:
            keep.idx.extend((a, b, c))
    keep.pos, keep.nrm = band.pos, band.nrm
    return keep.transformed(lambda p: add(rotate_x(rotate_y(p, 90), -22), (0.38, 0.95, 0.42)),
                            lambda n: rotate_x(rotate_y(n, 90), -22))


def seat_vents():
    m = Mesh()
    for x in (0.38, -0.38):
        for i in range(4):
            for j in range(3):
                m.extend(box((x - 0.09 + 0.06 * i, 0.522, 0.12 - 0.08 * j), (0.008, 0.002, 0.008)))
    return m


def rear_seat_heat():
    m = Mesh()
    for x in (-0.45, 0.45):
        m.extend(box((x, 0.552, -0.86), (0.10, 0.002, 0.10)))
    return m


# ------------------------------------------------------------------ accessories

ROOF_BAR_Z = (0.0, -0.95)


def roof_y(z):
    return top(z) + 0.03


def crossbars():
    m = Mesh()
    feet = Mesh()
    for z in ROOF_BAR_Z:
        y = roof_y(z) + 0.085
        m.extend(superellipsoid((0.0, y, z), (0.66, 0.012, 0.035), n=4, rings=4, segs=24))
        for sgn in (1, -1):
            x = sgn * (profile(z, 0.86)[0] - 0.02)
            feet.extend(superellipsoid((x, y - 0.04, z), (0.03, 0.045, 0.05), n=4, rings=6, segs=12))
    return m, feet


def roofbox():
    y = roof_y(-0.45) + 0.10
    shell = superellipsoid((0.0, y + 0.16, -0.45), (0.42, 0.19, 1.0), n=2.7, rings=14, segs=28)
    return shell.transformed(lambda p: (p[0], p[1] - 0.10 * max(0.0, (p[1] - y)) * 0, p[2]), lambda n: n)


def basket():
    y = roof_y(-0.45) + 0.12
    m = Mesh()
    x0, x1, z0, z1 = -0.50, 0.50, -1.15, 0.20
    m.extend(tube([(x0, y, z0), (x1, y, z0), (x1, y, z1), (x0, y, z1)], 0.012, segs=8, closed=True))
    m.extend(tube([(x0, y + 0.10, z0), (x1, y + 0.10, z0), (x1, y + 0.10, z1), (x0, y + 0.10, z1)], 0.012, segs=8,
                  closed=True))
    for k in range(8):
        z = lerp(z0, z1, k / 7)
        m.extend(tube([(x0, y, z), (x1, y, z)], 0.007, segs=6))
        for x in (x0, x1):
            m.extend(tube([(x, y, z), (x, y + 0.10, z)], 0.006, segs=6))
    # the wind deflector at the front
    m.extend(tube([(x0, y + 0.1, z1), (0.0, y + 0.14, z1 + 0.06), (x1, y + 0.1, z1)], 0.01, segs=8))
    return m


def bike(x, frame_mat_red=False):
    y = roof_y(-0.45) + 0.12
    wheel_r = 0.33
    m = Mesh()
    frame = Mesh()
    for z in (-1.02, 0.10):
        ring = torus(wheel_r, 0.018, segs=36, sides=6).moved((x, y + wheel_r, z))
        m.extend(ring)
        for k in range(8):
            a = math.radians(22.5 * k)
            m.extend(tube([(x, y + wheel_r + wheel_r * math.cos(a), z + wheel_r * math.sin(a)),
                           (x, y + wheel_r - wheel_r * math.cos(a), z - wheel_r * math.sin(a))], 0.002, segs=3))
    rear, front = (x, y + wheel_r, -1.02), (x, y + wheel_r, 0.10)
    bb = (x, y + 0.30, -0.55)
    seat_t = (x, y + 0.80, -0.70)
    head = (x, y + 0.82, -0.05)
    for a, b in ((rear, bb), (bb, seat_t), (seat_t, rear), (bb, head), (seat_t, head), (head, front)):
        frame.extend(tube([a, b], 0.016, segs=8))
    frame.extend(tube([(x - 0.25, y + 0.92, -0.02), (x + 0.25, y + 0.92, -0.02)], 0.012, segs=8))
    frame.extend(tube([(x, y + 0.80, -0.70), (x, y + 0.85, -0.74)], 0.01, segs=6))
    frame.extend(superellipsoid((x, y + 0.87, -0.76), (0.04, 0.02, 0.11), n=3, rings=6, segs=10))
    rail = box((x, y + 0.01, -0.45), (0.035, 0.015, 0.75))
    holder = tube([(x, y + 0.02, -0.45), (bb[0], bb[1] - 0.02, bb[2])], 0.012, segs=6)
    return m, frame, merge(rail, holder)


def bike_carrier(doc, parent, code, xs):
    tyres, frames, rails = Mesh(), Mesh(), Mesh()
    for k, x in enumerate(xs):
        t, f, r = bike(x)
        tyres.extend(t)
        frames.extend(f)
        rails.extend(r)
    doc.node(code, parent, mesh=doc.mesh(code, [(tyres, "Tyre"), (frames, "BikeFrame"), (rails, "Aluminium")]),
             extras={"active": False})


def ski_carrier():
    y = roof_y(-0.45) + 0.11
    clamps = Mesh()
    skis = Mesh()
    for z in ROOF_BAR_Z:
        clamps.extend(superellipsoid((0.0, y, z), (0.45, 0.025, 0.04), n=4, rings=4, segs=16))
    for k in range(4):
        x = -0.33 + 0.22 * k
        path = [(x, y + 0.03, -1.40), (x, y + 0.035, 0.30), (x, y + 0.08, 0.42)]
        skis.extend(superellipsoid((x, y + 0.032, -0.50), (0.04, 0.006, 0.92), n=6, rings=4, segs=16))
        skis.extend(superellipsoid((x, y + 0.06, 0.43), (0.04, 0.006, 0.05), n=4, rings=4, segs=8))
        del path
    return clamps, skis


def car_cover():
    zs, ts = body_stations()
    zs = zs[::2] + ([zs[-1]] if len(zs) % 2 == 0 else [])
    ts = ts[::2] + ([ts[-1]] if len(ts) % 2 == 0 else [])
    meshes = Patches(zs, ts, offset=0.045).build(lambda zc, tc: "Cover" if surface(zc, tc)[1] > 0.30 else None)
    return meshes["Cover"]


def tow_bar(kind):
    m = Mesh()
    beam = box((0.0, 0.34, -1.98), (0.45, 0.03, 0.03))
    if kind == "eu":
        neck = tube([(0.0, 0.34, -2.0), (0.0, 0.32, -2.18), (0.0, 0.36, -2.28), (0.0, 0.42, -2.30)], 0.022, segs=10)
        ball = superellipsoid((0.0, 0.46, -2.30), (0.025, 0.025, 0.025), n=2, rings=8, segs=12)
        socket = superellipsoid((0.12, 0.33, -2.16), (0.03, 0.03, 0.03), n=3, rings=6, segs=10)
        return merge(beam, neck, ball), socket
    receiver = box((0.0, 0.34, -2.14), (0.045, 0.045, 0.15))
    if kind == "receiver":
        pin = cylinder_x(-0.07, 0.07, 0.007, (0.34, -2.22), segs=8)
        return merge(beam, receiver), pin
    mount = merge(box((0.0, 0.34, -2.32), (0.035, 0.035, 0.12)), box((0.0, 0.36, -2.44), (0.05, 0.012, 0.05)))
    ball = superellipsoid((0.0, 0.40, -2.45), (0.026, 0.026, 0.026), n=2, rings=8, segs=12)
    return merge(beam, receiver), merge(mount, ball)


def floor_mats(rubber):
    m = Mesh()
    for x in (0.38, -0.38):
        for z, d in ((0.42, 0.22), (-0.50, 0.18)):
            m.extend(box((x, 0.325, z), (0.22, 0.004, d)))
            if rubber:
                for k in range(5):
                    m.extend(box((x, 0.331, z - d + 0.06 + (2 * d - 0.12) * k / 4), (0.19, 0.003, 0.006)))
    return m


def cargo_liner():
    y = 0.617
    m = box((0.0, y, -1.70), (0.60, 0.003, 0.38))
    for x in (-0.60, 0.60):
        m.extend(box((x, y + 0.04, -1.70), (0.004, 0.04, 0.38)))
    m.extend(box((0.0, y + 0.04, -1.32), (0.60, 0.04, 0.004)))
    for k in range(7):
        m.extend(box((-0.45 + 0.15 * k, y + 0.005, -1.70), (0.01, 0.003, 0.34)))
    return m


def fold_floor():
    flat = box((0.0, 0.66, -1.52), (0.60, 0.012, 0.18))
    up = box((0.0, 0.0, 0.18), (0.60, 0.012, 0.18)).transformed(
        lambda p: add(rotate_x(p, -25), (0.0, 0.66, -2.06)), lambda n: rotate_x(n, -25))
    return merge(flat, up)


def fold_floor_kit():
    return merge(*[box((x, 0.64, z), (0.02, 0.02, 0.02)) for x in (-0.58, 0.58) for z in (-1.35, -1.85)])


def cargo_cover():
    sheet = box((0.0, 1.02, -1.62), (0.56, 0.006, 0.30))
    cassette = tube([(-0.58, 1.02, -1.32), (0.58, 1.02, -1.32)], 0.03, segs=12)
    return sheet, cassette


def cargo_cover_holders():
    return merge(*[superellipsoid((x, 1.02, -1.32), (0.03, 0.05, 0.04), n=4, rings=6, segs=10) for x in (-0.61, 0.61)])


def active_bag():
    bag = superellipsoid((0.25, 0.78, -1.75), (0.22, 0.16, 0.16), n=3, rings=10, segs=16)
    handle = tube([(0.12, 0.94, -1.75), (0.18, 1.02, -1.75), (0.32, 1.02, -1.75), (0.38, 0.94, -1.75)], 0.008, segs=6)
    return bag, handle


def key_fob(cover):
    if cover:
        return superellipsoid((0.0, 0.66, 0.32), (0.028, 0.011, 0.044), n=3, rings=6, segs=12)
    return superellipsoid((0.0, 0.66, 0.32), (0.024, 0.009, 0.04), n=4, rings=6, segs=12)


def tablet_mount():
    arm = superellipsoid((0.38, 1.12, -0.40), (0.03, 0.03, 0.04), n=3, rings=6, segs=10)
    holder = box((0.38, 1.02, -0.44), (0.13, 0.09, 0.008))
    screen = box((0.38, 1.02, -0.449), (0.12, 0.08, 0.002))
    return merge(arm, holder), screen


def safety_kit():
    bag = superellipsoid((-0.35, 0.70, -1.85), (0.14, 0.08, 0.09), n=4, rings=8, segs=12)
    a, b, c = (-0.10, 0.64, -1.95), (0.10, 0.64, -1.95), (0.0, 0.81, -1.95)
    triangle = tube([a, b, c], 0.012, segs=6, closed=True)
    return bag, triangle


def snow_chains():
    m = Mesh()
    for spot, x, z in WHEEL_SPOTS[:2]:
        sgn = 1.0 if x > 0 else -1.0
        for side in (-0.10, 0.10):
            ring = torus(TYRE_R - 0.05, 0.004, segs=40, sides=4).moved((x + side, WHEEL_Y, z))
            m.extend(ring)
        for k in range(16):
            a = math.radians(22.5 * k)
            c, s = math.cos(a), math.sin(a)
            pts = [(x - 0.10, WHEEL_Y + (TYRE_R - 0.05) * c, z + (TYRE_R - 0.05) * s),
                   (x - 0.05, WHEEL_Y + (TYRE_R + 0.004) * c, z + (TYRE_R + 0.004) * s + 0.02),
                   (x + 0.05, WHEEL_Y + (TYRE_R + 0.004) * c, z + (TYRE_R + 0.004) * s - 0.02),
                   (x + 0.10, WHEEL_Y + (TYRE_R - 0.05) * c, z + (TYRE_R - 0.05) * s)]
            m.extend(tube(pts, 0.004, segs=4))
        del sgn
    return m


def wheel_locks():
    m = Mesh()
    for spot, x, z in WHEEL_SPOTS:
        sgn = 1.0 if x > 0 else -1.0
        face = x + sgn * 0.10
        m.extend(tube([(face - sgn * 0.02, WHEEL_Y + 0.055, z), (face + sgn * 0.006, WHEEL_Y + 0.055, z)], 0.012,
                      segs=10))
    return m


def winter_wheels(doc, parent, code, rim_r, width, rim_mat, style, x0):
    t = tyre(rim_r, width, winter=True)
    barrel = rim_barrel(rim_r, width)
    sp = spokes(style, rim_r, width)
    mesh = doc.mesh(code, [(t, "Tyre"), (barrel, rim_mat), (sp, rim_mat)])
    node = doc.node(code, parent, extras={"active": False})
    # a stack of four beside the car, lying flat
    lay = quat_axis((0, 0, 1), 90)
    for k in range(4):
        doc.node("Wheel%d" % (k + 1), node, mesh=mesh, translation=(x0, width / 2 + 0.01 + k * (width + 0.005), 0.55),
                 rotation=lay)


def coil(center, radius, turns=5, pitch=0.014):
    path = []
    for i in range(turns * 24 + 1):
        a = 2 * math.pi * i / 24
        path.append((center[0] + radius * math.cos(a), center[1] + pitch * i / 24, center[2] + radius * math.sin(a)))
    return tube(path, 0.008, segs=6)


def mobile_charger(x):
    cable = coil((x, 0.63, -1.60), 0.14)
    box_ = superellipsoid((x, 0.66, -1.60), (0.07, 0.03, 0.11), n=4, rings=6, segs=12)
    return cable, box_


def wall_box(x, z, big):
    h = 0.26 if big else 0.20
    post = box((x, 0.55, z), (0.05, 0.55, 0.05))
    shell = superellipsoid((x + 0.06, 0.95, z), (0.06, h, h * 0.8), n=5, rings=8, segs=16)
    led = box((x + 0.121, 0.95 + h * 0.5, z), (0.002, 0.012, h * 0.4))
    cable = coil((x + 0.02, 0.55, z), 0.09, turns=3, pitch=0.05)
    base = box((x, 0.01, z), (0.16, 0.01, 0.16))
    return merge(post, base, cable), shell, led


def build_accessories(doc, root):
    acc = doc.node("Accessories", root)

    def add_node(code, pieces):
        doc.node(code, acc, mesh=doc.mesh(code, pieces), extras={"active": False})

    add_node("acc-basket", [(basket(), "BlackPlastic")])
    bike_carrier(doc, acc, "acc-carrier-two-bikes", (-0.33, 0.33))
    bike_carrier(doc, acc, "acc-carrier-four-bikes", (-0.54, -0.18, 0.18, 0.54))
    bars, feet = crossbars()
    add_node("acc-crossbar", [(bars, "Aluminium"), (feet, "BlackPlastic")])
    add_node("acc-roofbox", [(roofbox(), "RoofBox")])
    clamps, skis = ski_carrier()
    add_node("acc-floor-ski-carrier", [(clamps, "BlackPlastic"), (skis, "Ski")])
    add_node("acc-cover", [(car_cover(), "CoverFabric")])
    sheet, cassette = cargo_cover()
    add_node("acc-cargo-cover", [(sheet, "CargoCover"), (cassette, "BlackPlastic")])
    add_node("acc-cargo-cover-acc", [(cargo_cover_holders(), "BlackPlastic")])
    add_node("acc-floor-mat-set", [(floor_mats(False), "MatTextile")])
    add_node("acc-floor-mat-rubber", [(floor_mats(True), "MatRubber")])
    add_node("acc-cargo-rubber-prot", [(cargo_liner(), "MatRubber")])
    add_node("acc-fold-cargo-floor", [(fold_floor(), "CargoCover")])
    add_node("acc-fold-cargo-floor-acc", [(fold_floor_kit(), "Steel")])
    bag, handle = active_bag()
    add_node("acc-active-bag", [(bag, "Bag"), (handle, "BlackPlastic")])
    add_node("acc-key-fob", [(key_fob(False), "ChargerDark")])
    add_node("acc-key-fob-acc", [(key_fob(True), "InteriorLeather")])
    holder, screen = tablet_mount()
    add_node("acc-rear-ent-mount", [(holder, "BlackPlastic"), (screen, "Screen")])
    kit, triangle = safety_kit()
    add_node("acc-safety-kit", [(kit, "SafetyRed"), (triangle, "SafetyRed")])
    add_node("acc-snow-chains", [(snow_chains(), "Steel")])
    add_node("acc-wheel-locks", [(wheel_locks(), "Chrome")])
    winter_wheels(doc, acc, "acc-winter-wheel-normal", 0.2413, 0.235, "RimSilver", "double", -1.75)
    winter_wheels(doc, acc, "acc-winter-wheel-t4", 0.254, 0.255, "RimGrey", "performance", -2.55)
    for code, kind in (("acc-tow-eu", "eu"), ("acc-tow-hitch-receiver", "receiver"),
                       ("acc-tow-hitch-global", "global")):
        main, extra = tow_bar(kind)
        add_node(code, [(main, "Steel"), (extra, "BlackPlastic")])
    cable, unit = mobile_charger(0.30)
    add_node("acc-charger-eu", [(cable, "Cable"), (unit, "ChargerWhite")])
    cable, unit = mobile_charger(-0.30)
    add_node("acc-charger-us", [(cable, "Cable"), (unit, "ChargerDark")])
    plug = superellipsoid((0.0, 0.68, -1.95), (0.04, 0.04, 0.07), n=3, rings=6, segs=10)
    add_node("acc-pub-charger-eu", [(coil((0.0, 0.63, -1.95), 0.12), "Cable"), (plug, "ChargerDark")])
    add_node("acc-pub-charger-eu-acc", [(superellipsoid((0.0, 0.70, -1.95), (0.20, 0.06, 0.16), n=3, rings=8,
                                                        segs=14), "Bag")])
    v2l = merge(superellipsoid((-0.25, 0.67, -1.40), (0.06, 0.05, 0.09), n=4, rings=6, segs=10),
                cylinder_x(-0.31, -0.19, 0.018, (0.72, -1.40), segs=10))
    add_node("acc-v2v-charger-eu", [(v2l, "ChargerDark")])
    for code, z, big, mat in (("acc-pp-74k-wall-no", -1.30, False, "ChargerWhite"),
                              ("acc-pp-11k-wall-no", -0.45, True, "ChargerDark")):
        stand, shell, led = wall_box(1.75, z, big)
        add_node(code, [(stand, "Steel"), (shell, mat), (led, "ChargerLed")])


# ------------------------------------------------------------------ the car

def make_car():
    doc = Document(GENERATOR)
    car_materials(doc)
    root = doc.node("TalvexE")
    build_body(doc, root)
    build_badges(doc, root)
    build_wheels(doc, root)
    build_interior(doc, root)
    build_packages(doc, root)
    build_accessories(doc, root)
    return doc


# ------------------------------------------------------------------ environments

def unit_plane(n=1, height=None):
    def point(u, v):
        x, z = u - 0.5, v - 0.5
        return (x, height(x, z) if height else 0.0, z)
    m = grid(n, n, point, None if height else (lambda u, v: (0.0, 1.0, 0.0)))
    if height:
        m.flip()
    return m


def sky_dome(radius, zenith, horizon, ground):
    def point(u, v):
        th = u * math.pi
        ph = v * 2 * math.pi
        return (radius * math.sin(th) * math.cos(ph), radius * math.cos(th), radius * math.sin(th) * math.sin(ph))

    def normal(u, v):
        p = point(u, v)
        return (-p[0], -p[1], -p[2])

    m = grid(16, 32, point, normal, wrap=True)
    m.col = []
    for p in m.pos:
        h = p[1] / radius
        if h >= 0:
            f = h ** 0.6
            m.col.append(tuple(lerp(horizon[k], zenith[k], f) for k in range(3)) + (1.0,))
        else:
            m.col.append(tuple(ground) + (1.0,))
    return m


def tree(rng, x, z, scale):
    trunk = tube([(x, 0.0, z), (x, 1.2 * scale, z)], 0.12 * scale, segs=6)
    crown = Mesh()
    for k in range(3):
        r = (1.3 - 0.35 * k) * scale
        y0 = (1.0 + 0.9 * k) * scale
        cone = lathe([(0.0, y0 + 2.0 * scale), (r, y0)], 10)
        # lathe revolves round x: stand it up
        crown.extend(cone.transformed(lambda p: (p[1] + x, p[0], p[2] + z), lambda n: (n[1], n[0], n[2])))
    crown.flip()
    return trunk, crown


def rock(rng, x, z, size):
    m = superellipsoid((0.0, 0.0, 0.0), (size, size * 0.6, size * 0.8), n=2.2, rings=6, segs=10)
    bumps = [rng.uniform(0.8, 1.15) for _ in m.pos]
    out = Mesh()
    for p, nrm, b in zip(m.pos, m.nrm, bumps):
        out.vertex((x + p[0] * b, max(p[1] * b, -0.1) + size * 0.3, z + p[2] * b), nrm)
    out.idx = list(m.idx)
    return out


def sun_light(doc, env, name, rot, intensity, color, active=True):
    light = doc.light(name, "directional", color=color, intensity=intensity)
    doc.node(name, env, rotation=quat_euler(*rot), light=light, extras=None if active else {"active": False})


def make_studio():
    doc = Document(GENERATOR)
    doc.material("StudioFloor", "#D4D5D8", roughness=0.35)
    doc.material("Cyclorama", "#EDEDEF", roughness=0.9)
    doc.material("Softbox", "#FFFFFF", emissive=(1.0, 1.0, 1.0), emissive_strength=4.0)
    doc.material("Rig", "#202124", metallic=0.8, roughness=0.4)
    env = doc.node("Studio")
    doc.node("Floor", env, mesh=doc.mesh("Floor", [(unit_plane(), "StudioFloor")]), scale=(20, 1, 20))

    # a floor curving up into the back wall, open toward the camera
    def cyc(u, v):
        a = lerp(-70, 70, v)
        r = 9.0
        q = lerp(0.0, 1.0, u)
        cove = 2.5
        if q < 0.4:
            d = lerp(r - 4.0, r - cove, q / 0.4)
            y = 0.0
        elif q < 0.7:
            b = (q - 0.4) / 0.3 * math.pi / 2
            d = r - cove + cove * math.sin(b)
            y = cove - cove * math.cos(b)
        else:
            d = r
            y = cove + (q - 0.7) / 0.3 * 6.0
        return (d * math.sin(math.radians(a)), y + 0.002, -d * math.cos(math.radians(a)) + 8.0)
    wall = grid(24, 48, cyc)
    wall.flip()  # the parameters run so that the automatic normals face the wall's back
    wall.nrm = [(-n[0], -n[1], -n[2]) for n in wall.nrm]
    doc.node("Cyclorama", env, mesh=doc.mesh("Cyclorama", [(wall, "Cyclorama")]), translation=(0.0, 0.0, -8.0))
    key = doc.light("KeyLight", "spot", intensity=900.0, spot=(0.5, 1.0), rng=40.0)
    doc.node("KeyLight", env, translation=(3, 6, 4), rotation=quat_euler(50, -30, 0), light=key)
    fill = doc.light("FillLight", "spot", color=(0.92, 0.95, 1.0), intensity=400.0, spot=(0.6, 1.1), rng=40.0)
    doc.node("FillLight", env, translation=(-4, 4, 3), rotation=quat_euler(35, 40, 0), light=fill)
    boxes = doc.node("Softboxes", env)
    panel = box((0.0, 0.0, 0.0), (1.6, 0.02, 0.9))
    frame = box((0.0, 0.05, 0.0), (1.65, 0.03, 0.95))
    pmesh = doc.mesh("Softbox", [(panel, "Softbox"), (frame, "Rig")])
    for k, (x, z) in enumerate(((0.0, 0.0), (-2.6, 1.2), (2.6, -1.2))):
        doc.node("Softbox%d" % (k + 1), boxes, mesh=pmesh, translation=(x, 5.5, z))
    return doc


def terrain_height(rng_seed, river):
    def h(x, z):
        X, Z = x * 200.0, z * 200.0
        r = math.hypot(X, Z)
        hills = 0.0 if r < 12 else (r - 12) * 0.02 * (1.2 + math.sin(X * 0.05 + rng_seed) * math.cos(Z * 0.045))
        y = hills
        if river:
            d = abs(Z + 25.0 + 4.0 * math.sin(X * 0.05))
            if d < 9.0:
                y = min(y, -1.2 * (1 - d / 9.0) ** 0.7 + y * d / 9.0)
        return y / 200.0 * 200.0 / 1.0 if False else y
    return h


def outdoor(name, river):
    rng = random.Random(7 if river else 11)
    doc = Document(GENERATOR)
    doc.material("Grass", "#5E7A3A" if not river else "#6B7F45", roughness=0.95)
    doc.material("Water", "#2F5A6B", metallic=0.0, roughness=0.05, alpha=0.85)
    doc.material("Bark", "#4A3A2A", roughness=0.9)
    doc.material("Leaves", "#2F5230", roughness=0.85)
    doc.material("Rock", "#7E7A74", roughness=0.8)
    doc.material("Road", "#45474A", roughness=0.7)
    doc.material("Sky", "#FFFFFF", unlit=True)
    env = doc.node(name)
    h = terrain_height(3.0 if river else 1.0, river)
    # the terrain mesh spans one unit; the node scales it to 200 m as the scene does
    ground = unit_plane(80, lambda x, z: h(x, z) / 1.0)
    ground = ground.transformed(lambda p: (p[0], p[1], p[2]), lambda n: n)
    # heights are in metres while x, z are in units: squash them by the node's scale
    ground = Mesh().extend(ground)
    ground.pos = [(p[0], p[1] / 1.0, p[2]) for p in ground.pos]
    fixed = Mesh()
    for p in ground.pos:
        fixed.vertex(p, (0.0, 1.0, 0.0))
    fixed.idx = ground.idx
    # normals of the scaled terrain, from the height field
    e = 0.5 / 80
    fixed.nrm = [norm(((h(p[0] - e, p[2]) - h(p[0] + e, p[2])) / (2 * e * 200), 1.0,
                       (h(p[0], p[2] - e) - h(p[0], p[2] + e)) / (2 * e * 200))) for p in ground.pos]
    doc.node("Terrain", env, mesh=doc.mesh("Terrain", [(fixed, "Grass")]), scale=(200, 1, 200))
    pad = box((0.0, 0.005, 0.0), (4.0, 0.005, 5.0))
    doc.node("Pad", env, mesh=doc.mesh("Pad", [(pad, "Road")]))
    if river:
        water = unit_plane(1).transformed(lambda p: (p[0] * 200.0, 0.0, p[2] * 16.0), lambda n: n)
        doc.node("Water", env, mesh=doc.mesh("Water", [(water, "Water")]), translation=(0, -0.4, -25))
    trunks, crowns, rocks = Mesh(), Mesh(), Mesh()
    count = 18 if river else 60
    for k in range(count):
        if river:
            x, z = rng.uniform(-60, 60), rng.uniform(-55, -36)
        else:
            x, z = rng.uniform(-50, 50), rng.uniform(-14, 14)
        t, c = tree(rng, x, z, rng.uniform(1.6, 3.0))
        trunks.extend(t)
        crowns.extend(c)
    for k in range(14):
        a = rng.uniform(0, 2 * math.pi)
        r = rng.uniform(8, 20)
        x, z = r * math.cos(a), r * math.sin(a)
        if river:
            z = -25.0 + rng.choice((-1, 1)) * rng.uniform(7, 10)
        rocks.extend(rock(rng, x, z, rng.uniform(0.3, 1.1)))
    props = doc.node("Forest" if not river else "Props", env, translation=(0, 0, -40) if not river else None)
    doc.node("Trees", props, mesh=doc.mesh("Trees", [(trunks, "Bark"), (crowns, "Leaves")]))
    doc.node("Rocks", props, mesh=doc.mesh("Rocks", [(rocks, "Rock")]),
             translation=(0, 0, 40) if not river else None)
    sky = sky_dome(400.0, (0.18, 0.36, 0.75), (0.75, 0.85, 0.95) if river else (0.8, 0.86, 0.9), (0.3, 0.32, 0.3))
    doc.node("Sky", env, mesh=doc.mesh("Sky", [(sky, "Sky")]))
    if river:
        sun_light(doc, env, "Sun", (40, -60, 0), 5.0, (1.0, 0.96, 0.9))
        sun_light(doc, env, "Moon", (30, 120, 0), 0.2, (0.6, 0.7, 1.0), active=False)
    else:
        sun_light(doc, env, "Sun", (55, 20, 0), 5.0, (1.0, 0.97, 0.92))
        sun_light(doc, env, "Moon", (25, -150, 0), 0.2, (0.6, 0.7, 1.0), active=False)
    return doc


# ------------------------------------------------------------------ main

def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.normpath(os.path.join(here, "..")),
                    help="the content folder to write Models/ and Environments/ into")
    args = ap.parse_args(argv)
    outputs = [("Models/TalvexE.glb", make_car()), ("Environments/Studio.glb", make_studio()),
               ("Environments/River.glb", outdoor("River", True)), ("Environments/Nature.glb", outdoor("Nature", False))]
    for rel, doc in outputs:
        data = doc.glb()
        write(os.path.join(args.out, rel), data)
        print("%s: %d triangles, %d bytes" % (rel, doc.triangles, len(data)))


if __name__ == "__main__":
    main()
