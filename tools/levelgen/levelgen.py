#!/usr/bin/env python3
"""Writes the 36 level scenes (and the placeholder scene "Template") from the baked art.

Each picture's description is its baked manifest, assets/art/baked/<Name>.json (written by
tools/artbake from assets/art/<Name>.svg): the three layers' colours, glitter colours, masks,
materials and coverage probes, the outline and a table colour. Everything else a level needs —
the paper, the hands, the three pots, the brush, the glitter spawner, the sparkles — is the same
for every level and comes from the prefabs under assets/resources/Prefabs/Level, so a level scene
is mostly references to them. Each level's palette (its table colour) is written beside the
scenes, as assets/Palettes/<Name>.palette.json, in the order the Main scene's palette manager
lists them.

    tools/levelgen/levelgen.py [--assets DIR]           write the scenes
    tools/levelgen/levelgen.py [--assets DIR] --check   exit 1 if a scene differs from what it
                                                        would write (ctest runs this)

Probe positions in a manifest are final positions on the paper face; the scenes author them
spread out (x times 2, z times 1.333) because the art piece pulls registered probes towards its
centre by those factors.
"""
import argparse
import json
import os
import sys

# The level catalogue, in index order (the game's own list is in game/flow/Chunks.cpp).
LEVELS = [
    "Avocado", "Balloons", "Banana", "Bees", "Bulb", "Cactus", "Cheetah", "Circles", "Clownfish",
    "Cupcake", "DesertCar", "Diamond", "Earth", "Eye", "Fish", "Hotdog", "IceCream", "IceCreamCone",
    "Jellyfish", "Jungle", "Lime", "Meteor", "Octopus", "Pancakes", "Pizza", "Pug", "Pumpkin",
    "Rocket", "Sanddunes", "Squares", "Sushi", "Taco", "Triangles", "Umbrella", "Van", "ZigZags",
]

# Where the paper lies (the paper object is turned half round about y; see game/art/PaperFace.h).
PAPER_POSITION = [0, 0.24, 0]
PAPER_ROTATION = [0, 180, 0]
PAPER_TOP = 0.75
HALF_WIDTH, HALF_DEPTH = 5.0, 7.5
# The art piece sits on the paper's face, turned back so that its frame is the world's at rest.
ART_LOCAL_POSITION = [0, PAPER_TOP - PAPER_POSITION[1], 0]
ART_LOCAL_ROTATION = [0, 180, 0]
# Layer quads (Builtin/Quad, 1 x 1 in x-y facing -z) laid flat over the face, upright for the
# player, each a little above the one below.
QUAD_ROTATION = [90, 0, 0]
QUAD_SCALE = [2 * HALF_WIDTH, 2 * HALF_DEPTH, 1]
OUTLINE_LIFT = 0.001


def layer_lift(i):
    return 0.002 * (i + 1)


PROBE_SPREAD_X, PROBE_SPREAD_Z = 2.0, 1.333
PROBE_HEIGHT = 0.1     # above the layer, inside the pot's capsule
PROBE_RADIUS = 0.15
POT_PARKED = [[12, 3, -3], [12, 3, 0], [12, 3, 3]]


def r(v, nd=4):
    """Rounded for stable, readable files."""
    if isinstance(v, list):
        return [r(x, nd) for x in v]
    x = round(float(v), nd)
    return int(x) if x == int(x) else x


def probe_object(index, xz, lift):
    # Authored spread out, in the frame of the layer quad: rotated 90 degrees about x and scaled
    # by QUAD_SCALE, so local (x, y, z) is world (x * 10, -z, y * 15) about the quad's origin.
    wx, wz = xz[0] * PROBE_SPREAD_X, xz[1] * PROBE_SPREAD_Z
    local = [wx / QUAD_SCALE[0], wz / QUAD_SCALE[1], -PROBE_HEIGHT]
    return {
        "name": "Probe%d" % index,
        "position": r(local),
        # Undo the quad's scale, so the probe's sphere keeps its radius in world units.
        "scale": r([1 / QUAD_SCALE[0], 1 / QUAD_SCALE[1], 1], 5),
        "components": [
            {"type": "SphereCollider", "fields": {"m_isTrigger": True, "m_radius": PROBE_RADIUS}},
            {"type": "SphereChecker"},
        ],
    }


def sparkles(name, z):
    return {
        "name": name, "active": False, "layer": "Sparkles",
        "position": [0, 0.05, z], "rotation": [-90, 0, 0],
        "components": [{"type": "ParticleSystem", "fields": {
            # Twinkles: each swells and shrinks away over its short life.
            "m_duration": 1, "m_looping": True, "m_startLifetime": [0.45, 0.9], "m_startSpeed": [0.02, 0.12],
            "m_startSize": [0.6, 1.4], "m_sizeOverLifetime": [[0, 0], [0.4, 1], [1, 0]],
            "m_startRotation": [0, 45], "m_rotationSpeed": [-40, 40], "m_gravityModifier": 0, "m_rateOverTime": 36,
            "m_shape": "CONE", "m_angle": 5, "m_radius": 4.2, "m_material": "Materials/Sparkle"}}],
    }


def level_scene(name, art):
    layers = art["layers"]
    if len(layers) != 3:
        raise ValueError("%s: a picture has three layers, found %d" % (name, len(layers)))
    root = name
    level = root + "/Level"
    paper = level + "/Paper"
    art_piece = paper + "/ArtPiece"

    layer_objects, layer_records = [], []
    for i, layer in enumerate(layers):
        if not layer.get("probes"):
            raise ValueError("%s: layer %d has no probes" % (name, i))
        lift = layer_lift(i)
        layer_objects.append({
            "name": "Layer%d" % i, "active": False,
            "position": r([0, lift, 0]), "rotation": QUAD_ROTATION, "scale": QUAD_SCALE,
            "components": [
                {"type": "MeshRenderer", "fields": {"m_mesh": "Builtin/Quad", "m_material": layer["material"]}},
                {"type": "SphereCheckSpawner"},
            ],
            "children": [probe_object(k, p, lift) for k, p in enumerate(layer["probes"])],
        })
        record = {
            "layerMesh": {"ref": "%s/Layer%d" % (art_piece, i), "component": "MeshRenderer"},
            "layerColour": layer["colour"],
            "glueNormal": "Builtin/GlueNormal",
        }
        # A layer whose glitter would not show on the art piece's pale glue has a glue of its own.
        if "glue" in layer:
            record["glueColour"] = layer["glue"]
        layer_records.append(record)

    art_object = {
        "name": "ArtPiece", "position": r(ART_LOCAL_POSITION), "rotation": ART_LOCAL_ROTATION,
        "components": [{"type": "ArtPiece", "fields": {
            "m_sparkleParticles": [{"ref": art_piece + "/SparklesNear"}, {"ref": art_piece + "/SparklesFar"}],
            "m_glitterNormal": "Builtin/GlitterNormal",
            "m_layers": layer_records}}],
        "children": layer_objects + [sparkles("SparklesNear", -3.2), sparkles("SparklesFar", 3.2)],
    }
    paper_object = {
        "name": "Paper", "position": PAPER_POSITION, "rotation": PAPER_ROTATION,
        "components": [{"type": "ArtLayer"}],
        "children": [
            {"name": "PaperBoard", "position": [0, 0.46, 0], "scale": [10, 0.1, 15],
             "components": [{"type": "MeshRenderer", "fields": {"m_mesh": "Builtin/Cube", "m_material": "Materials/Paper"}}]},
            {"name": "PaperCollider", "position": [0, 0.46, 0], "scale": [10, 0.1, 15],
             "components": [{"type": "ConvertToEntity"},
                            {"type": "PhysicsShapeAuthoring", "fields": {"m_shapeType": "BOX", "m_size": [1, 1, 1], "m_friction": 0.8}}]},
            {"name": "Outline", "position": r([0, PAPER_TOP - PAPER_POSITION[1] + OUTLINE_LIFT, 0]),
             "rotation": [90, 180, 0], "scale": QUAD_SCALE,
             "components": [{"type": "MeshRenderer", "fields": {"m_mesh": "Builtin/Quad", "m_material": art["outlineMaterial"]}}]},
            {"name": "Hands", "prefab": "Prefabs/Level/Hands"},
            art_object,
        ],
    }
    pots = []
    for i, layer in enumerate(layers):
        pots.append({
            "name": "GlitterPot%d" % i, "prefab": "Prefabs/Level/GlitterPot", "position": POT_PARKED[i],
            "set": [
                {"path": "", "type": "GlitterPot", "fields": {"m_glitterColour": layer["glitter"]}},
                {"path": "Body/Jar", "type": "MeshRenderer", "fields": {"m_material": "Materials/Pot%d" % i}},
            ],
        })
    level_object = {
        "name": "Level",
        "components": [
            {"type": "Level", "fields": {"m_glitterPots": [{"ref": "%s/GlitterPot%d" % (level, i)} for i in range(3)]}},
            {"type": "Animator", "fields": {"m_controller": "animation/Hands.controller.json"}},
            {"type": "LMCore.UI.UIAnimator", "fields": {"m_animStates": [{"animationName": s} for s in [
                "HandsTappingIntro", "HandsTappingOutro", "HandsTappingOutroBig", "HandsTappingSmall",
                "HandsTappingShort", "HandsTappingBig", "HandsTappingSmalltoBig"]]}},
            {"type": "HandyHands"},
        ],
        "children": [paper_object] + pots + [{
            "name": "Paintbrush", "prefab": "Prefabs/Level/Paintbrush",
            # The brush shows each layer's glue appearing behind it as it paints.
            "set": [{"path": "", "type": "GlueStroke", "fields": {"m_layerMeshes": [
                {"ref": "%s/Layer%d" % (art_piece, i), "component": "MeshRenderer"} for i in range(3)]}}],
        }],
    }
    # The table under the paper takes the level's palette colour (Recolour reads the palette of the
    # level index being played when the scene comes to life).
    tablecloth = {
        "name": "Tablecloth", "position": [0, 0.655, 0], "scale": [4, 1, 4],
        "components": [{"type": "MeshRenderer", "fields": {"m_mesh": "Builtin/Plane", "m_material": "Materials/Table"}},
                       {"type": "Recolour"}],
    }
    # The table's top as the glitter meets it, owned by the level like every collider it brings.
    table_collider = {
        "name": "TableCollider", "position": [0, 0.35, 0], "scale": [40, 0.6, 40],
        "components": [{"type": "ConvertToEntity"},
                       {"type": "PhysicsShapeAuthoring", "fields": {"m_shapeType": "BOX", "m_size": [1, 1, 1], "m_friction": 0.8}}],
    }
    spawner = {
        "name": "GlitterSpawner",
        "components": [
            {"type": "ConvertToEntity"},
            {"type": "ParticleSpawner", "fields": {"m_glitterPrefabs": [
                {"prefab": "Prefabs/Glitter/GlitterSmall"}, {"prefab": "Prefabs/Glitter/GlitterMedium"},
                {"prefab": "Prefabs/Glitter/GlitterLarge"}]}},
        ],
    }
    return {"objects": [{
        "name": root,
        "components": [{"type": "Chunk", "fields": {"m_endPoint": [0, 0, 0]}}],
        "children": [level_object, tablecloth, table_collider, spawner],
    }]}


def template_scene():
    # The placeholder the difficulty-driven loader modes pick: a chunk with an empty level and no
    # art piece, so nothing is painted or poured.
    return {"objects": [{
        "name": "Template",
        "components": [{"type": "Chunk", "fields": {"m_endPoint": [0, 0, 0]}}],
        "children": [{"name": "Level", "components": [{"type": "Level"}]}],
    }]}


def render(scene):
    return json.dumps(scene, indent=1, ensure_ascii=False) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--assets", default=os.path.join(here, "..", "..", "assets"))
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()

    outputs = {"Template": render(template_scene())}
    for name in LEVELS:
        manifest = os.path.join(args.assets, "art", "baked", name + ".json")
        try:
            with open(manifest, encoding="utf-8") as f:
                art = json.load(f)
            outputs[name] = render(level_scene(name, art))
        except (OSError, ValueError, KeyError, TypeError) as e:
            print("levelgen: %s: %s" % (manifest, e), file=sys.stderr)
            return 2

    files = {os.path.join("scenes", name + ".scene.json"): text for name, text in outputs.items()}
    for name in LEVELS:
        with open(os.path.join(args.assets, "art", "baked", name + ".json"), encoding="utf-8") as f:
            table = json.load(f)["table"]
        files[os.path.join("Palettes", name + ".palette.json")] = json.dumps(
            {"type": "ProjectPalette", "tableColour": table}) + "\n"

    stale = []
    for rel, text in files.items():
        path = os.path.join(args.assets, rel)
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(path)
            except OSError:
                stale.append(path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if stale:
        print("levelgen: out of date (run tools/levelgen/levelgen.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    if not args.check:
        print("levelgen: wrote %d scenes and %d palettes" % (len(outputs), len(LEVELS)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
