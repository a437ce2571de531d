"""The lofted body surface of the sample car: its silhouette tables, cross-section and
the regions (glass, doors, tailgate) that other parts of the model cut from it."""
import math

from gltf import (add, sub, mul, dot, cross, norm, lerp, clamp, smoothstep, catmull, Mesh, grid)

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
