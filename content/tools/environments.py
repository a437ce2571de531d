"""The studio and the two outdoor environments."""
import math
import random

from gltf import (norm, lerp, quat_euler, Mesh, grid, superellipsoid, box, lathe, tube, Document)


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
    doc = Document()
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
        return y
    return h


def outdoor(name, river):
    rng = random.Random(7 if river else 11)
    doc = Document()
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
    # heights are in metres while x and z are in units, so the normals come from the height field
    ground = unit_plane(80, h)
    fixed = Mesh()
    for p in ground.pos:
        fixed.vertex(p, (0.0, 1.0, 0.0))
    fixed.idx = ground.idx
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
