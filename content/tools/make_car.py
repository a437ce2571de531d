#!/usr/bin/env python3
"""Writes the sample car (content/Models/TalvexE.glb) and the three environments
(content/Environments/*.glb) from parametric shapes. Standard library only;
the same run always writes the same bytes.

    python3 content/tools/make_car.py [--out DIR]   (DIR defaults to content/)
"""
import argparse
import os
import sys

# the generator is run from the source tree: leave no bytecode caches in it
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gltf import Document  # noqa: E402
from carmaterials import car_materials  # noqa: E402
from carparts import (build_body, build_wheels, build_interior, build_badges, build_packages)  # noqa: E402
from accessories import build_accessories  # noqa: E402
from environments import (make_studio, outdoor)  # noqa: E402


def make_car():
    doc = Document()
    car_materials(doc)
    root = doc.node("TalvexE")
    build_body(doc, root)
    build_badges(doc, root)
    build_wheels(doc, root)
    build_interior(doc, root)
    build_packages(doc, root)
    build_accessories(doc, root)
    return doc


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

