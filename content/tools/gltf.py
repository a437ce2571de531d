"""Meshes and a glTF 2.0 binary writer, standard library only.

Everything here is deterministic: no clocks, no hashing of unordered sets, and
floats go through struct packing, so the same calls give the same bytes.
"""
import json
import math
import struct


# ---------------------------------------------------------------- vectors

def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    n = math.sqrt(dot(a, a))
    if n < 1e-12:
        return (0.0, 1.0, 0.0)
    return (a[0] / n, a[1] / n, a[2] / n)


def lerp(a, b, t):
    return a + (b - a) * t


def clamp(x, lo, hi):
    return lo if x < lo else hi if x > hi else x


def smoothstep(e0, e1, x):
    t = clamp((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def catmull(table, x):
    """Catmull-Rom through (x, y) pairs sorted by x, clamped at the ends."""
    if x <= table[0][0]:
        return table[0][1]
    if x >= table[-1][0]:
        return table[-1][1]
    for i in range(len(table) - 1):
        if table[i][0] <= x <= table[i + 1][0]:
            break
    x1, y1 = table[i]
    x2, y2 = table[i + 1]
    y0 = table[i - 1][1] if i > 0 else y1 - (y2 - y1)
    y3 = table[i + 2][1] if i + 2 < len(table) else y2 + (y2 - y1)
    t = (x - x1) / (x2 - x1)
    t2, t3 = t * t, t * t * t
    return 0.5 * ((2 * y1) + (-y0 + y2) * t + (2 * y0 - 5 * y1 + 4 * y2 - y3) * t2
                  + (-y0 + 3 * y1 - 3 * y2 + y3) * t3)


def quat_axis(axis, degrees):
    a = math.radians(degrees) * 0.5
    ax = norm(axis)
    s = math.sin(a)
    return [ax[0] * s, ax[1] * s, ax[2] * s, math.cos(a)]


def quat_euler(x, y, z):
    """Unity-style euler degrees (applied z, x, y) to an (x, y, z, w) quaternion."""
    def qmul(a, b):
        ax, ay, az, aw = a
        bx, by, bz, bw = b
        return [aw * bx + ax * bw + ay * bz - az * by,
                aw * by - ax * bz + ay * bw + az * bx,
                aw * bz + ax * by - ay * bx + az * bw,
                aw * bw - ax * bx - ay * by - az * bz]
    return qmul(qmul(quat_axis((0, 1, 0), y), quat_axis((1, 0, 0), x)), quat_axis((0, 0, 1), z))


# ---------------------------------------------------------------- meshes

class Mesh:
    """Positions, unit normals and triangle indices; optional vertex colours."""

    def __init__(self):
        self.pos = []
        self.nrm = []
        self.col = None
        self.idx = []

    def vertex(self, p, n, c=None):
        self.pos.append((float(p[0]), float(p[1]), float(p[2])))
        self.nrm.append(norm(n))
        if c is not None:
            if self.col is None:
                self.col = []
            self.col.append(c)
        return len(self.pos) - 1

    def tri(self, a, b, c):
        self.idx.extend((a, b, c))

    def quad(self, a, b, c, d):
        self.idx.extend((a, b, c, a, c, d))

    def extend(self, other):
        base = len(self.pos)
        self.pos.extend(other.pos)
        self.nrm.extend(other.nrm)
        if other.col is not None:
            if self.col is None:
                self.col = [(1.0, 1.0, 1.0, 1.0)] * base
            self.col.extend(other.col)
        elif self.col is not None:
            self.col.extend([(1.0, 1.0, 1.0, 1.0)] * len(other.pos))
        self.idx.extend(i + base for i in other.idx)
        return self

    def transformed(self, fn_pos, fn_nrm):
        m = Mesh()
        m.pos = [fn_pos(p) for p in self.pos]
        m.nrm = [norm(fn_nrm(n)) for n in self.nrm]
        m.col = list(self.col) if self.col is not None else None
        m.idx = list(self.idx)
        return m

    def moved(self, offset):
        return self.transformed(lambda p: add(p, offset), lambda n: n)

    def mirrored_x(self):
        m = self.transformed(lambda p: (-p[0], p[1], p[2]), lambda n: (-n[0], n[1], n[2]))
        m.flip()
        return m

    def flip(self):
        for i in range(0, len(self.idx), 3):
            self.idx[i + 1], self.idx[i + 2] = self.idx[i + 2], self.idx[i + 1]

    def facing(self):
        """Sum over triangles of how their winding agrees with their vertex normals."""
        total = 0.0
        for i in range(0, len(self.idx), 3):
            a, b, c = (self.pos[k] for k in self.idx[i:i + 3])
            f = cross(sub(b, a), sub(c, a))
            n = add(add(self.nrm[self.idx[i]], self.nrm[self.idx[i + 1]]), self.nrm[self.idx[i + 2]])
            total += dot(f, n)
        return total

    def triangles(self):
        return len(self.idx) // 3


def rotate_y(p, degrees):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return (c * p[0] + s * p[2], p[1], -s * p[0] + c * p[2])


def rotate_x(p, degrees):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return (p[0], c * p[1] - s * p[2], s * p[1] + c * p[2])


def grid(rows, cols, point, normal=None, wrap=False):
    """A surface from a (rows x cols) parameter grid; normals by the surface's differentials."""
    m = Mesh()
    ncols = cols if wrap else cols + 1
    for i in range(rows + 1):
        u = i / rows
        for j in range(ncols):
            v = j / cols
            p = point(u, v)
            if normal is not None:
                n = normal(u, v)
            else:
                e = 1e-4
                du = sub(point(min(u + e, 1), v), point(max(u - e, 0), v))
                dv = sub(point(u, v + e if wrap or v + e <= 1 else 1), point(u, v - e if wrap or v - e >= 0 else 0))
                n = cross(du, dv)
            m.vertex(p, n)
    for i in range(rows):
        for j in range(cols):
            j1 = (j + 1) % ncols if wrap else j + 1
            a = i * ncols + j
            b = (i + 1) * ncols + j
            c = (i + 1) * ncols + j1
            d = i * ncols + j1
            m.quad(a, b, c, d)
    if normal is not None and m.facing() < 0:
        m.flip()
    return m


def superellipsoid(center, half, n=6.0, rings=10, segs=16):
    """A rounded box: exponent 2 is an ellipsoid, larger is boxier."""
    cx, cy, cz = center
    hx, hy, hz = half

    def surf(u, v):
        th = u * math.pi
        ph = v * 2 * math.pi
        d = (math.sin(th) * math.cos(ph), math.cos(th), math.sin(th) * math.sin(ph))
        s = (abs(d[0]) ** n + abs(d[1]) ** n + abs(d[2]) ** n) ** (1.0 / n)
        return (d[0] / s, d[1] / s, d[2] / s)

    def point(u, v):
        q = surf(u, v)
        return (cx + q[0] * hx, cy + q[1] * hy, cz + q[2] * hz)

    def normal(u, v):
        q = surf(u, v)
        g = tuple((abs(q[k]) ** (n - 1)) * (1 if q[k] >= 0 else -1) / h for k, h in enumerate(half))
        if dot(g, g) < 1e-16:
            return (0.0, 1.0 if u < 0.5 else -1.0, 0.0)
        return g

    return grid(rings, segs, point, normal, wrap=True)


def box(center, half):
    """A sharp box, flat normals."""
    m = Mesh()
    cx, cy, cz = center
    hx, hy, hz = half
    for axis in range(3):
        for sgn in (-1.0, 1.0):
            n = [0.0, 0.0, 0.0]
            n[axis] = sgn
            u = [0.0, 0.0, 0.0]
            v = [0.0, 0.0, 0.0]
            u[(axis + 1) % 3] = 1.0
            v[(axis + 2) % 3] = 1.0
            corners = []
            for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = [n[k] * (hx, hy, hz)[k] + a * u[k] * (hx, hy, hz)[k] + b * v[k] * (hx, hy, hz)[k]
                     for k in range(3)]
                corners.append(m.vertex((cx + p[0], cy + p[1], cz + p[2]), tuple(n)))
            if sgn > 0:
                m.quad(*corners)
            else:
                m.quad(corners[0], corners[3], corners[2], corners[1])
    return m


def lathe(profile, segs):
    """Revolves (radius, axial) pairs around the x axis (a wheel's axle); smooth normals.

    Walk the profile over its outside from the +x side toward -x (a tyre: outer
    sidewall up, tread, inner sidewall down); a disc facing +x walks outward from the axle."""
    m = Mesh()
    pts = list(profile)
    count = len(pts)
    # 2D normals of the profile by neighbouring points
    nrm2 = []
    for i in range(count):
        a = pts[max(i - 1, 0)]
        b = pts[min(i + 1, count - 1)]
        dr, da = b[0] - a[0], b[1] - a[1]
        nrm2.append((-da, dr))
    for s in range(segs):
        ang = 2 * math.pi * s / segs
        c, sn = math.cos(ang), math.sin(ang)
        for i, (r, x) in enumerate(pts):
            nr, nx = nrm2[i]
            m.vertex((x, r * c, r * sn), (nx, nr * c, nr * sn))
    for s in range(segs):
        s1 = (s + 1) % segs
        for i in range(count - 1):
            a = s * count + i
            b = s * count + i + 1
            c = s1 * count + i + 1
            d = s1 * count + i
            m.quad(a, b, c, d)
    return m


def tube(path, radius, segs=10, closed=False):
    """A round tube along a polyline (open ends capped with flat discs)."""
    m = Mesh()
    pts = list(path)
    if closed:
        pts = pts + [pts[0]]
    count = len(pts)
    ref = (0.0, 1.0, 0.0)
    rings = []
    for i in range(count):
        a = pts[max(i - 1, 0)] if not (closed and i == 0) else pts[-2]
        b = pts[min(i + 1, count - 1)] if not (closed and i == count - 1) else pts[1]
        t = norm(sub(b, a))
        if i == 0:
            if abs(dot(t, ref)) > 0.9:
                ref = (1.0, 0.0, 0.0)
            u = norm(cross(t, ref))
        else:
            # carry the previous ring's frame along, so the rings do not twist
            u = norm(sub(u, mul(t, dot(u, t))))
        v = cross(t, u)
        ring = []
        for s in range(segs):
            ang = 2 * math.pi * s / segs
            d = add(mul(u, math.cos(ang)), mul(v, math.sin(ang)))
            ring.append(m.vertex(add(pts[i], mul(d, radius)), d))
        rings.append(ring)
    for i in range(count - 1):
        for s in range(segs):
            s1 = (s + 1) % segs
            m.quad(rings[i][s], rings[i][s1], rings[i + 1][s1], rings[i + 1][s])
    if not closed:
        for end, ring in ((0, rings[0]), (count - 1, rings[-1])):
            other = pts[1] if end == 0 else pts[-2]
            n = norm(sub(pts[end], other))
            c = m.vertex(pts[end], n)
            cap = [m.vertex(m.pos[k], n) for k in ring]
            for s in range(segs):
                s1 = (s + 1) % segs
                if end == 0:
                    m.tri(c, cap[s1], cap[s])
                else:
                    m.tri(c, cap[s], cap[s1])
    return m


def cylinder_x(x0, x1, radius, center_yz=(0.0, 0.0), segs=24):
    cy, cz = center_yz
    return tube([(x0, cy, cz), (x1, cy, cz)], radius, segs)


def torus(major, minor, segs=32, sides=10):
    """Around the x axis, in the yz plane."""
    def point(u, v):
        a = u * 2 * math.pi
        b = v * 2 * math.pi
        r = major + minor * math.cos(b)
        return (minor * math.sin(b), r * math.cos(a), r * math.sin(a))

    def normal(u, v):
        a = u * 2 * math.pi
        b = v * 2 * math.pi
        return (math.sin(b), math.cos(b) * math.cos(a), math.cos(b) * math.sin(a))

    # grid() repeats the first row as the last, which closes the ring
    return grid(segs, sides, point, normal, wrap=True)



# ---------------------------------------------------------------- glTF document

def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def hex_color(h, alpha=1.0):
    h = h.lstrip('#')
    rgb = [srgb_to_linear(int(h[i:i + 2], 16) / 255.0) for i in (0, 2, 4)]
    return [round(v, 6) for v in rgb] + [alpha]


def r6(v):
    return round(float(v), 6)


GENERATOR = "Talvex make_car.py"


class Document:
    def __init__(self, generator=GENERATOR):
        self.gltf = {
            "asset": {"version": "2.0", "generator": generator},
            "scene": 0,
            "scenes": [{"nodes": []}],
            "nodes": [],
            "meshes": [],
            "materials": [],
            "accessors": [],
            "bufferViews": [],
            "buffers": [],
        }
        self.bin = bytearray()
        self.material_index = {}
        self.extensions = set()
        self.triangles = 0
        self.mesh_cache = {}
        self.variants = []

    # materials ------------------------------------------------------
    def material(self, name, color="#808080", metallic=0.0, roughness=0.5, alpha=None,
                 emissive=None, clearcoat=None, double_sided=False, unlit=False, linear=None,
                 emissive_strength=None):
        if name in self.material_index:
            return self.material_index[name]
        base = linear if linear is not None else hex_color(color)
        mat = {"name": name, "pbrMetallicRoughness": {
            "baseColorFactor": [r6(c) for c in base[:3]] + [r6(alpha if alpha is not None else 1.0)],
            "metallicFactor": r6(metallic), "roughnessFactor": r6(roughness)}}
        if alpha is not None and alpha < 1.0:
            mat["alphaMode"] = "BLEND"
        if emissive is not None:
            mat["emissiveFactor"] = [r6(c) for c in emissive]
        if double_sided:
            mat["doubleSided"] = True
        ext = {}
        if clearcoat is not None:
            ext["KHR_materials_clearcoat"] = {"clearcoatFactor": r6(clearcoat[0]),
                                              "clearcoatRoughnessFactor": r6(clearcoat[1])}
        if emissive_strength is not None:
            ext["KHR_materials_emissive_strength"] = {"emissiveStrength": r6(emissive_strength)}
        if unlit:
            ext["KHR_materials_unlit"] = {}
        if ext:
            mat["extensions"] = ext
            self.extensions.update(ext.keys())
        self.gltf["materials"].append(mat)
        self.material_index[name] = len(self.gltf["materials"]) - 1
        return self.material_index[name]

    def variant(self, name):
        self.variants.append({"name": name})
        return len(self.variants) - 1

    # buffers ----------------------------------------------------------
    def _view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        view = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target is not None:
            view["target"] = target
        self.bin.extend(data)
        self.gltf["bufferViews"].append(view)
        return len(self.gltf["bufferViews"]) - 1

    def _accessor(self, view, ctype, count, atype, mn=None, mx=None, normalized=False):
        acc = {"bufferView": view, "componentType": ctype, "count": count, "type": atype}
        if normalized:
            acc["normalized"] = True
        if mn is not None:
            acc["min"] = mn
            acc["max"] = mx
        self.gltf["accessors"].append(acc)
        return len(self.gltf["accessors"]) - 1

    def geometry(self, mesh):
        """Writes a mesh's vertex and index data once; returns its primitive attributes and indices."""
        key = id(mesh)
        if key in self.mesh_cache:
            return self.mesh_cache[key][1]
        pos = struct.pack("<%df" % (3 * len(mesh.pos)), *[c for p in mesh.pos for c in p])
        # bounds of what is stored, as float32, so readers recomputing them agree
        stored = struct.unpack("<%df" % (3 * len(mesh.pos)), pos)
        mn = [min(stored[k::3]) for k in range(3)]
        mx = [max(stored[k::3]) for k in range(3)]
        attrs = {"POSITION": self._accessor(self._view(pos, 34962), 5126, len(mesh.pos), "VEC3", mn, mx)}
        nrm = struct.pack("<%df" % (3 * len(mesh.nrm)), *[c for n in mesh.nrm for c in n])
        attrs["NORMAL"] = self._accessor(self._view(nrm, 34962), 5126, len(mesh.nrm), "VEC3")
        if mesh.col is not None:
            col = struct.pack("<%df" % (4 * len(mesh.col)), *[c for q in mesh.col for c in q])
            attrs["COLOR_0"] = self._accessor(self._view(col, 34962), 5126, len(mesh.col), "VEC4")
        big = len(mesh.pos) > 65535
        fmt = "<%dI" if big else "<%dH"
        idx = struct.pack(fmt % len(mesh.idx), *mesh.idx)
        iacc = self._accessor(self._view(idx, 34963), 5125 if big else 5123, len(mesh.idx), "SCALAR",
                              [min(mesh.idx)], [max(mesh.idx)])
        self.mesh_cache[key] = (mesh, (attrs, iacc))
        self.triangles += mesh.triangles()
        return attrs, iacc

    def mesh(self, name, parts):
        """parts: list of (Mesh, material name, optional variant mappings)."""
        prims = []
        for part in parts:
            geo, matname = part[0], part[1]
            if not geo.idx:
                continue
            attrs, iacc = self.geometry(geo)
            prim = {"attributes": dict(attrs), "indices": iacc, "material": self.material_index[matname],
                    "mode": 4}
            if len(part) > 2 and part[2]:
                prim["extensions"] = {"KHR_materials_variants": {"mappings": part[2]}}
                self.extensions.add("KHR_materials_variants")
            prims.append(prim)
        self.gltf["meshes"].append({"name": name, "primitives": prims})
        return len(self.gltf["meshes"]) - 1

    # nodes --------------------------------------------------------------
    def node(self, name, parent=None, mesh=None, translation=None, rotation=None, scale=None,
             extras=None, light=None):
        n = {"name": name}
        if mesh is not None:
            n["mesh"] = mesh
        if translation is not None and any(abs(c) > 0 for c in translation):
            n["translation"] = [r6(c) for c in translation]
        if rotation is not None:
            n["rotation"] = [r6(c) for c in rotation]
        if scale is not None:
            n["scale"] = [r6(c) for c in scale]
        if extras is not None:
            n["extras"] = extras
        if light is not None:
            n["extensions"] = {"KHR_lights_punctual": {"light": light}}
        self.gltf["nodes"].append(n)
        index = len(self.gltf["nodes"]) - 1
        if parent is None:
            self.gltf["scenes"][0]["nodes"].append(index)
        else:
            self.gltf["nodes"][parent].setdefault("children", []).append(index)
        return index

    def light(self, name, kind, color=(1, 1, 1), intensity=1.0, spot=None, rng=None):
        ext = self.gltf.setdefault("extensions", {}).setdefault("KHR_lights_punctual", {"lights": []})
        lt = {"name": name, "type": kind, "color": [r6(c) for c in color], "intensity": r6(intensity)}
        if spot is not None:
            lt["spot"] = {"innerConeAngle": r6(spot[0]), "outerConeAngle": r6(spot[1])}
        if rng is not None:
            lt["range"] = r6(rng)
        ext["lights"].append(lt)
        self.extensions.add("KHR_lights_punctual")
        return len(ext["lights"]) - 1

    # output -------------------------------------------------------------
    def glb(self):
        g = self.gltf
        if self.variants:
            g.setdefault("extensions", {})["KHR_materials_variants"] = {"variants": self.variants}
        if self.extensions:
            g["extensionsUsed"] = sorted(self.extensions)
        while len(self.bin) % 4:
            self.bin.append(0)
        g["buffers"] = [{"byteLength": len(self.bin)}]
        for key in ("meshes", "materials", "accessors", "bufferViews"):
            if not g[key]:
                del g[key]
        text = json.dumps(g, separators=(",", ":")).encode("utf-8")
        while len(text) % 4:
            text += b" "
        total = 12 + 8 + len(text) + 8 + len(self.bin)
        out = bytearray()
        out += struct.pack("<III", 0x46546C67, 2, total)
        out += struct.pack("<II", len(text), 0x4E4F534A) + text
        out += struct.pack("<II", len(self.bin), 0x004E4942) + self.bin
        return bytes(out)
