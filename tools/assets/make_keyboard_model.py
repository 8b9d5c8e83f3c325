#!/usr/bin/python3
"""Makes the 61-key synthesizer of the train scene: data/models/quelmark/qxs/keyboard.gltf (+ keyboard.bin).

Five octaves from C to C on a charcoal body between wooden end cheeks, pitch and modulation wheels on
the left, and on the panel behind the keys six faders, a small display, 24 knobs and a floppy drive;
twelve trim knobs sit on the back. Laid out in millimetres and written at 1/10000 of that, so the
keyboard is 0.1 units wide and comes out about a metre wide at the scene's default scale of 10. Keys
run along +X, the player sits at +Z, the feet stand on y = 0 and the body is centred on x and z.

The scene turns numbered series of parts into instances of the first part of each series, each part
keeping its own node placement, so the parts of a series share one mesh and one parent:
  "Knob_000" .. "Knob_035": 000-011 are the trim knobs on the back (hidden by the scene), 012-035 the
      panel knobs, all drawn with one mesh;
  "Fader_000" .. "Fader_005": three fader meshes (cap low, middle, high), 003 drawn like 000, 004 like
      001 and 005 like 002;
  "Key_00" .. "Key_60": the C, E, F and B keys share Key_00's mesh and material, the black keys Key_01's,
      the D, G and A keys Key_02's, and the top C has its own: four key materials, since the scene lights
      each key through its material's per-instance emission.
The scene also hides "Camera", "Camera_001", "Camera_002", "Lamp" (empty place holders) and
"Floppy_Drive_001". All of them hang under the one top node "Synth".
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from assets.gltf_writer import GltfDocument  # noqa: E402
from assets.low_poly_mesh import Mesh  # noqa: E402
from assets.solid_shapes import box, prism  # noqa: E402
from common.generator_cli import output_path, parse_out_root  # noqa: E402

OUTPUT = "data/models/quelmark/qxs/keyboard.gltf"
UNIT = 1e-4  # model units per millimetre

KEYS = 61
BLACK_SEMITONES = {1: -2.5, 3: 2.5, 6: -3.0, 8: 0.0, 10: 3.0}  # offset of each black key from its gap
CEFB_SEMITONES = {0, 4, 5, 11}
WHITE_PITCH = 23.5
WHITE_WIDTH, WHITE_LENGTH, WHITE_HEIGHT = 22.0, 158.0, 21.0
BLACK_WIDTH, BLACK_TOP_WIDTH, BLACK_LENGTH, BLACK_HEIGHT = 13.0, 9.5, 98.0, 12.0

LEFT, RIGHT = -498.0, 498.0
BACK, FRONT = -170.0, 166.0
KEYS_LEFT = -388.0
KEY_BED = 40.0           # top of the key bed
KEY_BOTTOM = 41.0
KEY_FRONT = 166.0        # front of the white keys
PANEL_FRONT = 0.0        # the panel wall rises behind the keys
PANEL_TOP = 95.0
CHEEK = 20.0


def key_group(key):
    """0: C, E, F, B; 1: black; 2: D, G, A; 3: the top C."""
    if key == KEYS - 1:
        return 3
    semitone = key % 12
    if semitone in BLACK_SEMITONES:
        return 1
    return 0 if semitone in CEFB_SEMITONES else 2


def key_place(key):
    """Node translation (mm) of a key: white keys at their front-bottom centre, black keys at the front
    of their top on the white keys."""
    octave, semitone = divmod(key, 12)
    whites_below = octave * 7 + sum(1 for s in range(semitone) if s not in BLACK_SEMITONES)
    if semitone in BLACK_SEMITONES:
        gap = KEYS_LEFT + whites_below * WHITE_PITCH
        return (gap + BLACK_SEMITONES[semitone], KEY_BOTTOM + WHITE_HEIGHT, PANEL_FRONT + 2.0 + BLACK_LENGTH)
    return (KEYS_LEFT + (whites_below + 0.5) * WHITE_PITCH, KEY_BOTTOM, KEY_FRONT)


def white_key():
    """A plain bar with a rounded-off top front edge; the black keys lie on top of its back part."""
    mesh = Mesh()
    profile = [(0.0, 0.0), (0.0, WHITE_HEIGHT - 2.5), (-1.0, WHITE_HEIGHT - 0.7), (-3.0, WHITE_HEIGHT),
               (-WHITE_LENGTH, WHITE_HEIGHT), (-WHITE_LENGTH, 0.0)]
    prism(mesh, [(-WHITE_WIDTH / 2, y, z) for z, y in profile], [(WHITE_WIDTH / 2, y, z) for z, y in profile], 40.0)
    return mesh


def black_key():
    """Narrower at the top than at the bottom, its front face sloping back."""
    mesh = Mesh()
    bottom = [(-BLACK_WIDTH / 2, 0.0), (BLACK_WIDTH / 2, 0.0), (BLACK_TOP_WIDTH / 2, BLACK_HEIGHT),
              (-BLACK_TOP_WIDTH / 2, BLACK_HEIGHT)]
    prism(mesh, [(x, y, -BLACK_LENGTH) for x, y in bottom], [(x, y, 0.0) for x, y in bottom], 40.0)
    return mesh


def knob(radius, height):
    """A knob on its skirt, axis +Y from its foot, with an aluminium top and a white pointer line towards +Z."""
    body, cap, marker = Mesh(), Mesh(), Mesh()
    body.add_lathe([(radius * 0.85, height - 1.0), (radius * 0.85, 3.0), (radius, 3.0), (radius * 1.05, 0.0),
                    (0.0, 0.0)], 16)
    cap.add_lathe([(0.0, height), (radius * 0.8, height), (radius * 0.85, height - 1.0)], 16)
    box(marker, (-0.7, height - 0.01, 0.15 * radius), (0.7, height + 0.3, 0.78 * radius))
    box(marker, (-0.6, 0.0, radius * 1.03), (0.6, 3.2, radius * 1.07))
    return body, cap, marker


def fader(travel):
    """A slot 100 mm long along z in the panel and the cap at `travel` (0 at the front, 1 at the back)."""
    slot, cap = Mesh(), Mesh()
    box(slot, (-2.5, 0.0, -50.0), (2.5, 0.6, 50.0))
    z = 40.0 - 80.0 * travel
    prism(cap, [(-8.0, 0.6, z - 5.0), (8.0, 0.6, z - 5.0), (8.0, 0.6, z + 5.0), (-8.0, 0.6, z + 5.0)],
          [(-7.0, 12.0, z - 3.5), (7.0, 12.0, z - 3.5), (7.0, 12.0, z + 3.5), (-7.0, 12.0, z + 3.5)])
    box(slot, (-7.05, 11.0, z - 0.6), (7.05, 12.05, z + 0.6))
    return slot, cap


def body():
    """Charcoal case and panel, wooden cheeks, the wheel block with its two wheels, a red accent line."""
    case, wood, rubber, accent = Mesh(), Mesh(), Mesh(), Mesh()
    inner_left, inner_right = LEFT + CHEEK, RIGHT - CHEEK
    box(case, (inner_left, 0.0, BACK), (inner_right, KEY_BED, FRONT - 6.0))
    box(case, (inner_left, KEY_BED - 0.01, BACK), (inner_right, PANEL_TOP, PANEL_FRONT))
    keys_right = KEYS_LEFT + 36 * WHITE_PITCH
    box(case, (inner_left, KEY_BED - 0.01, PANEL_FRONT - 0.01), (KEYS_LEFT - 4.0, 58.0, FRONT - 6.0))
    box(case, (keys_right + 1.0, KEY_BED - 0.01, PANEL_FRONT - 0.01), (inner_right, KEY_BOTTOM + WHITE_HEIGHT,
                                                                         FRONT - 6.0))
    for x0, x1 in ((LEFT, inner_left), (inner_right, RIGHT)):
        profile = [(BACK, 0.0), (FRONT, 0.0), (FRONT, 70.0), (PANEL_FRONT + 20.0, 100.0), (BACK, 100.0)]
        prism(wood, [(x0, y, z) for z, y in profile], [(x1, y, z) for z, y in profile], 60.0)
    for x in (-452.0, -418.0):
        box(case, (x - 9.0, 57.99, 40.0), (x + 9.0, 58.5, 130.0))
        rubber.add_lathe([(0.0, 5.0), (32.0, 5.0), (32.0, -5.0), (0.0, -5.0)], 20, origin=(x, 50.0, 85.0),
                         axis=(1, 0, 0), side=(0, 1, 0))
    box(accent, (inner_left, PANEL_TOP - 12.0, PANEL_FRONT - 0.01), (inner_right, PANEL_TOP - 9.0, PANEL_FRONT + 0.6))
    return case, wood, rubber, accent


def display():
    frame, screen = Mesh(), Mesh()
    box(frame, (-320.0, PANEL_TOP - 0.01, -110.0), (-130.0, PANEL_TOP + 2.0, -40.0))
    box(screen, (-312.0, PANEL_TOP + 1.0, -102.0), (-138.0, PANEL_TOP + 2.3, -48.0))
    return frame, screen


def floppy_drive():
    face, slot = Mesh(), Mesh()
    box(face, (395.0, PANEL_TOP - 0.01, -115.0), (470.0, PANEL_TOP + 1.5, -55.0))
    box(slot, (405.0, PANEL_TOP + 1.49, -90.0), (460.0, PANEL_TOP + 1.8, -86.0))
    return face, slot


def y_turn(angle):
    return (0.0, math.sin(angle / 2), 0.0, math.cos(angle / 2))


def build():
    document = GltfDocument()

    def material(name, colour, metallic, roughness, emissive=(0.0, 0.0, 0.0)):
        return document.add_material(name, base_color=tuple(colour) + (1.0,), metallic=metallic, roughness=roughness,
                                     emissive=emissive)

    charcoal = material("Body_Charcoal", (0.045, 0.047, 0.052), 0.3, 0.45)
    wood = material("Cheek_Wood", (0.26, 0.11, 0.045), 0.0, 0.55)
    rubber = material("Wheel_Rubber", (0.13, 0.13, 0.135), 0.0, 0.8)
    accent = material("Accent_Red", (0.6, 0.04, 0.03), 0.0, 0.4)
    knob_black = material("Knob_Black", (0.03, 0.03, 0.032), 0.1, 0.5)
    knob_cap = material("Knob_Cap", (0.62, 0.63, 0.65), 0.9, 0.3)
    marker = material("Knob_Marker", (0.85, 0.85, 0.82), 0.0, 0.4)
    slot_black = material("Slot_Black", (0.01, 0.01, 0.01), 0.0, 0.7)
    cap_grey = material("Fader_Cap", (0.55, 0.56, 0.58), 0.5, 0.35)
    frame_black = material("Display_Frame", (0.02, 0.02, 0.022), 0.0, 0.3)
    lcd = material("Display_LCD", (0.05, 0.25, 0.22), 0.0, 0.3, emissive=(0.1, 0.7, 0.55))
    floppy_grey = material("Floppy_Grey", (0.2, 0.2, 0.21), 0.2, 0.5)
    # Ivory a little below white, so the red a sounding key glows with still shows on it.
    key_materials = [material("Key_White_CEFB", (0.6, 0.59, 0.55), 0.0, 0.3),
                     material("Key_Black", (0.015, 0.015, 0.017), 0.0, 0.25),
                     material("Key_White_DGA", (0.6, 0.59, 0.55), 0.0, 0.3),
                     material("Key_White_Top_C", (0.6, 0.59, 0.55), 0.0, 0.3)]

    def mesh(name, parts):
        primitives = []
        for part, mat in parts:
            attributes, indices = part.transformed(UNIT).attributes(tangents=False)
            primitives.append((attributes, indices, mat))
        return document.add_mesh(name, primitives)

    def node(name, mesh_index=None, place=(0.0, 0.0, 0.0), rotation=None):
        return document.add_node(name, mesh=mesh_index, translation=[v * UNIT for v in place], rotation=rotation)

    children = []
    case, cheeks, wheels, stripe = body()
    children.append(node("Body", mesh("Body", [(case, charcoal), (cheeks, wood), (wheels, rubber), (stripe, accent)])))
    frame, screen = display()
    children.append(node("Display", mesh("Display", [(frame, frame_black), (screen, lcd)])))

    trim_body, trim_cap, trim_marker = knob(5.0, 8.0)
    trim_mesh = mesh("Trim_Knob", [(trim_body, knob_black), (trim_cap, knob_cap), (trim_marker, marker)])
    panel_body, panel_cap, panel_marker = knob(9.0, 15.0)
    panel_mesh = mesh("Knob", [(panel_body, knob_black), (panel_cap, knob_cap), (panel_marker, marker)])
    facing_back = (-math.sin(math.pi / 4), 0.0, 0.0, math.cos(math.pi / 4))
    for k in range(12):
        children.append(node(f"Knob_{k:03d}", trim_mesh, (-300.0 + 40.0 * k, 67.0, BACK), facing_back))
    for k in range(24):
        row, column = divmod(k, 12)
        # Pointers spread from about 7 to 5 o'clock, the way a patch leaves them.
        angle = math.pi * (0.8 - 1.6 * ((k * 7) % 11) / 10.0)
        children.append(node(f"Knob_{12 + k:03d}", panel_mesh, (-70.0 + 38.0 * column, PANEL_TOP,
                                                                 -45.0 - 65.0 * row), y_turn(angle)))

    fader_meshes = []
    for name, travel in (("Fader_Low", 0.2), ("Fader_Middle", 0.55), ("Fader_High", 0.85)):
        slot, cap = fader(travel)
        fader_meshes.append(mesh(name, [(slot, slot_black), (cap, cap_grey)]))
    for k in range(6):
        children.append(node(f"Fader_{k:03d}", fader_meshes[k % 3], (-462.0 + 20.0 * k, PANEL_TOP, -75.0)))

    key_meshes = [mesh(name, [(shape, key_materials[group])]) for group, (name, shape) in enumerate(
        (("Key_White_CEFB", white_key()), ("Key_Black", black_key()), ("Key_White_DGA", white_key()),
         ("Key_White_Top_C", white_key())))]
    for key in range(KEYS):
        children.append(node(f"Key_{key:02d}", key_meshes[key_group(key)], key_place(key)))

    for name, place in (("Camera", (0.0, 700.0, 900.0)), ("Camera_001", (-600.0, 500.0, 600.0)),
                        ("Camera_002", (600.0, 500.0, 600.0)), ("Lamp", (200.0, 1200.0, 400.0))):
        children.append(node(name, place=place))
    face, slot = floppy_drive()
    children.append(node("Floppy_Drive_001", mesh("Floppy_Drive", [(face, floppy_grey), (slot, slot_black)])))

    document.set_scene([document.add_node("Synth", children=children)])
    return document


def main():
    args = parse_out_root(__doc__.split("\n")[0])
    build().write_gltf(output_path(args.out, OUTPUT))


if __name__ == "__main__":
    main()
