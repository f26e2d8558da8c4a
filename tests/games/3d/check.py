"""The model file the game saved, written out from the game's own commands, and the screen it
saved, each part's colour worked out from its draw colour, its own colour and its texture."""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "lib"))
from png_pixels import read_png  # noqa: E402

saved = pathlib.Path(sys.argv[1]) / "save" / "Drawing3D"
faults = []

# The commands: floor (15) with its corners and repeats, a strip begun (0, kind 5), four lime
# textured vertices with their own colour (5, then u, v, colour 65280, alpha 1), the end (1).
# Unused fields are 0.
commands = [(15, [0, 0, 0, 32, 32, 0, 1, 1]), (0, [5])]
corners = ((36, 0, 0, 0), (52, 0, 1, 0), (36, 32, 0, 1), (52, 32, 1, 1))
commands += [(5, [x, y, 0, u, v, 65280, 1]) for x, y, u, v in corners]
commands += [(1, [])]
lines = ["100", str(len(commands))]
for kind, fields in commands:
    fields = fields + [0] * (10 - len(fields))
    lines.append(str(kind) + "".join(" %10.4f" % f for f in fields))
expected_text = "\n".join(lines) + "\n"
text = (saved / "model.txt").read_text()
if text != expected_text:
    faults.append(f"model.txt is\n{text}expected\n{expected_text}")

WHITE, YELLOW, LIME = (255, 255, 255), (255, 255, 0), (0, 255, 0)
TEX_WHITE, TEX_VIOLET = (255, 255, 255), (128, 64, 255)  # the two background images


def times(a, b):
    return tuple(x * y / 255 for x, y in zip(a, b))


width, height, screen = read_png(saved / "scene.png")
if (width, height) != (160, 120):
    faults.append(f"scene.png is {width}x{height}")
else:
    # (offset, draw colour, texture): the floor spans 0..32 of the offset, the lime square 36..52.
    for (ox, oy), colour, texture in (((8, 8), WHITE, TEX_WHITE), ((8, 64), YELLOW, TEX_WHITE),
                                      ((80, 64), YELLOW, TEX_VIOLET), ((80, 8), YELLOW, TEX_VIOLET)):
        for (x, y), expected in (((ox + 16, oy + 16), times(colour, texture)),
                                 ((ox + 44, oy + 16), times(LIME, texture)),
                                 ((ox + 34, oy + 16), (0, 0, 0))):
            actual = screen[y][x][:3]
            if any(abs(a - e) > 3 for a, e in zip(actual, expected)):
                faults.append(f"scene.png: ({x}, {y}) is {actual}, expected {tuple(round(e) for e in expected)}")
for fault in faults:
    print("FAIL:", fault)
sys.exit(1 if faults else 0)
