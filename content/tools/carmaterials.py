"""The car's materials: the paints as variants, lamps, glass, trims, interiors."""


PAINTS = [  # feature, name, colour as the variant table sets it
    ("color-c01", "Polar White", "#F2F2F0"),
    ("color-c02", "Graphite Grey Metallic", "#4A4E54"),
    ("color-c03", "Midnight Black Metallic", "#111214"),
    ("color-c04", "Fjord Blue Metallic", "#2B4C7E"),
    ("color-c05", "Silver Mist Metallic", "#B4B9BE"),
    ("color-c06", "Deep Red Metallic", "#8E1520"),
    ("color-c07", "Forest Green Metallic", "#2E4A36"),
    ("color-c08", "Sand Beige", "#C9B99A"),
    ("color-c09", "Stone Grey", "#8A8D8F"),
    ("color-c10", "Aurora Violet", "#5B3A7A"),
    ("color-c11", "Copper Metallic", "#B0643A"),
    ("color-c12", "Ice Blue", "#A8CDE3"),
    ("color-c13", "Matte Titanium", "#6F7272"),
    ("color-c14", "Solar Yellow", "#F2C12E"),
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
