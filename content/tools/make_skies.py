#!/usr/bin/env python3
"""Writes the environments' lighting: one small equirectangular image per environment and
time of day (content/Environments/Lighting/<env>-<day|night>.png), and, when cmgen is
installed, the image-based lighting cmgen makes of each (<env>-<day|night>_ibl.ktx beside it).
Standard library only; the images are the same bytes on every run.

    python3 content/tools/make_skies.py [--out DIR] [--cmgen PATH]
"""
import argparse
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

W, H = 64, 32  # equirectangular, 2:1
IBL_SIZE = 32  # cubemap side cmgen prefilters; small, the paint only needs the broad shapes


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def hexrgb(h):
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def sky(zenith, horizon, ground, disc=None, band=None, spots=()):
    """zenith/horizon/ground: colours; disc: (azimuth deg, elevation deg, radius deg, colour);
    band: (top elevation deg, colour) a tree line or wall up from the horizon; spots: softboxes
    as (azimuth, elevation, radius, colour)."""
    rows = []
    for y in range(H):
        elevation = 90.0 - (y + 0.5) * 180.0 / H
        row = []
        for x in range(W):
            azimuth = (x + 0.5) * 360.0 / W - 180.0
            if elevation >= 0:
                c = mix(horizon, zenith, (elevation / 90.0) ** 0.6)
                if band and elevation < band[0]:
                    c = mix(band[1], c, elevation / band[0] * 0.3)
            else:
                c = mix(horizon, ground, min(1.0, -elevation / 12.0))
            for az, el, radius, colour in ([disc] if disc else []) + list(spots):
                d = math.degrees(math.acos(max(-1.0, min(1.0,
                    math.sin(math.radians(el)) * math.sin(math.radians(elevation)) +
                    math.cos(math.radians(el)) * math.cos(math.radians(elevation)) *
                    math.cos(math.radians(azimuth - az))))))
                if d < radius * 2:
                    c = mix(c, colour, 1.0 - max(0.0, d - radius) / radius)
            row.extend(int(round(max(0.0, min(1.0, v)) * 255)) for v in c)
        rows.append(row)
    return png(W, H, rows)


WHITE = (1.0, 1.0, 1.0)
SOFTBOXES = [(0, 80, 9, WHITE), (-120, 60, 8, WHITE), (120, 60, 8, WHITE)]

SKIES = {
    # the studio: a pale cyclorama all round, softboxes overhead, a grey floor
    "studio-day": dict(zenith=hexrgb("#F4F4F2"), horizon=hexrgb("#D8D8D6"), ground=hexrgb("#8A8A88"),
                       spots=SOFTBOXES),
    "studio-night": dict(zenith=hexrgb("#3A3F4A"), horizon=hexrgb("#2A2E36"), ground=hexrgb("#18191C"),
                         spots=[(a, e, r, hexrgb("#B8C4D8")) for a, e, r, _ in SOFTBOXES]),
    # the river: open sky, the sun low in the south-west, a grey-green bank
    "river-day": dict(zenith=hexrgb("#3F78C4"), horizon=hexrgb("#D6E4F0"), ground=hexrgb("#5E6B52"),
                      disc=(-60, 35, 4, WHITE)),
    "river-night": dict(zenith=hexrgb("#0B1233"), horizon=hexrgb("#34466E"), ground=hexrgb("#15181E"),
                        disc=(120, 30, 4, hexrgb("#EEF2FF"))),
    # nature: a forest edge all round the clearing, a warmer sun
    "nature-day": dict(zenith=hexrgb("#4C86C8"), horizon=hexrgb("#E2E8DA"), ground=hexrgb("#4E6B3A"),
                       disc=(20, 50, 4, hexrgb("#FFF6E0")), band=(14, hexrgb("#24361F"))),
    "nature-night": dict(zenith=hexrgb("#081029"), horizon=hexrgb("#2A3858"), ground=hexrgb("#101214"),
                         disc=(-150, 25, 4, hexrgb("#E8EEFF")), band=(14, hexrgb("#0A0F12"))),
}


def main(argv=None):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.normpath(os.path.join(here, "..", "Environments", "Lighting")))
    ap.add_argument("--cmgen", default=shutil.which("cmgen"))
    args = ap.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    for name, params in SKIES.items():
        image = os.path.join(args.out, name + ".png")
        with open(image, "wb") as f:
            f.write(sky(**params))
        if not args.cmgen:
            continue
        with tempfile.TemporaryDirectory() as tmp:
            subprocess.run([args.cmgen, "--quiet", "--format=ktx", "--size=%d" % IBL_SIZE, "-x", os.path.join(tmp, name), image], check=True)
            shutil.copyfile(os.path.join(tmp, name, name + "_ibl.ktx"), os.path.join(args.out, name + "_ibl.ktx"))
        print("%s: %s_ibl.ktx" % (name, name))
    if not args.cmgen:
        print("cmgen not found: images only", file=sys.stderr)


if __name__ == "__main__":
    main()
