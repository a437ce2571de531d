"""The car itself: body, opening parts, lamps, wheels, interior, badges and packages."""
from gltf import (add, sub, mul, lerp, quat_axis, Mesh, rotate_y, rotate_x, superellipsoid, box, lathe, tube,
    torus)
from carshape import (Z_REAR, Z_FRONT, HALF_WIDTH, WHEEL_Z, WHEEL_Y, WHEEL_X, top, belt, half_width, profile,
    surface, surface_normal, WINDSHIELD, FRONT_DOOR, REAR_DOOR, TAILGATE, body_stations, Patches,
    body_classifier, side_patch, frame_at, placed, merge, rotated)
from carmaterials import (INTERIORS, parts)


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
            # a turbine blade leans across the spoke as it goes out
            q = (p[0] + x - depth, p[1] + mid, p[2])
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


def brake():
    disc = lathe([(0.09, 0.012), (0.17, 0.012), (0.172, 0.0), (0.17, -0.012), (0.09, -0.012)], 40)
    caliper = superellipsoid((0.02, 0.13, -0.06), (0.035, 0.05, 0.075), n=4, rings=6, segs=12)
    return disc, rotated(caliper, lambda p: rotate_x(p, 35))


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
    disc, caliper = brake()
    brakes = doc.node("Brakes", wheels)
    bmesh = doc.mesh("Brake", [(disc, "BrakeDisc"), (caliper, "Caliper")])
    for spot, x, z in WHEEL_SPOTS:
        doc.node(spot, brakes, mesh=bmesh, translation=(x - (0.06 if x > 0 else -0.06), WHEEL_Y, z),
                 rotation=wheel_rotation(x))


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
        t = lerp(-0.93, 0.93, k / 8)
        path = []
        for i in range(9):
            z = lerp(z0 + 0.03, z1 - 0.03, i / 8)
            tt = (1.0 if t >= 0 else -1.0) * lerp(0.99, 0.81, abs(t) / 0.93)
            q = add(surface(z, tt), mul(surface_normal(z, tt), -0.004))
            path.append(q)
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
