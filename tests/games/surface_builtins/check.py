"""The surfaces the game saved, checked pixel by pixel from the game's own numbers, and the screen
of drawing forms compared with its golden image."""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "lib"))
from png_pixels import compare, read_png  # noqa: E402

work = pathlib.Path(sys.argv[1])
saved = work / "save" / "SurfaceBuiltins"
BLUE, RED, BLACK = (0, 0, 255, 255), (255, 0, 0, 255), (0, 0, 0, 255)
faults = []


def expect(name, size, colour_at):
    width, height, rows = read_png(saved / name)
    if (width, height) != size:
        faults.append(f"{name}: {width}x{height}, expected {size[0]}x{size[1]}")
        return
    for y in range(height):
        for x in range(width):
            if rows[y][x] != colour_at(x, y):
                faults.append(f"{name}: ({x}, {y}) is {rows[y][x]}, expected {colour_at(x, y)}")
                return


# s: x 0 to 15 blue, 16 to 31 red.
def s_at(x, y):
    return BLUE if x < 16 else RED


expect("whole.png", (32, 16), s_at)
expect("part.png", (8, 4), lambda x, y: s_at(12 + x, y))
expect("edge.png", (4, 2), lambda x, y: s_at(28 + x, y))  # cut to the surface


def copy_at(x, y):
    if x < 32 and y < 16:
        return s_at(x, y)
    if 40 <= x < 48 and 8 <= y < 12:
        return s_at(12 + x - 40, y - 8)
    return BLACK


expect("copy.png", (64, 32), copy_at)

width, height, screen = read_png(saved / "forms.png")
anchors = [
    ((0, 40), BLUE), ((31, 55), RED), ((32, 40), BLACK),           # draw_surface at (0, 40)
    ((40, 40), BLUE), ((103, 47), RED), ((40, 48), BLACK),         # twice as wide, half as high
    ((112, 40), BLUE), ((127, 47), RED), ((128, 40), BLACK),       # stretched to 16 x 8
    ((0, 64), BLUE), ((7, 67), RED), ((8, 64), BLACK),             # the 8 x 4 part at (0, 64)
    ((16, 64), BLUE), ((31, 71), RED),                            # the part doubled
    ((40, 64), BLUE), ((47, 67), RED),                            # the part, general form
]
for (x, y), colour in anchors:
    if screen[y][x] != colour:
        faults.append(f"forms.png: ({x}, {y}) is {screen[y][x]}, expected {colour}")
difference = compare((width, height, screen), read_png(pathlib.Path(__file__).parent / "golden" / "forms.png"))
if difference:
    faults.append(f"forms.png differs from the golden image: {difference}")
for fault in faults:
    print("FAIL:", fault)
sys.exit(1 if faults else 0)
