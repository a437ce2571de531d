"""The accessories of the catalogue, each a node that starts hidden."""
import math

from gltf import (add, lerp, quat_axis, Mesh, rotate_x, superellipsoid, box, tube, cylinder_x, torus)
from carshape import (WHEEL_Y, top, profile, surface, body_stations, Patches, merge)
from carparts import (TYRE_R, tyre, rim_barrel, spokes, WHEEL_SPOTS)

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
    return superellipsoid((0.0, y + 0.16, -0.45), (0.42, 0.19, 1.0), n=2.7, rings=14, segs=28)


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
        skis.extend(superellipsoid((x, y + 0.032, -0.50), (0.04, 0.006, 0.92), n=6, rings=4, segs=16))
        skis.extend(superellipsoid((x, y + 0.06, 0.43), (0.04, 0.006, 0.05), n=4, rings=4, segs=8))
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
