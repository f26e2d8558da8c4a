"""The screenshots the game saved, checked from the game's numbers: the view doubles room
(100, 50) to (180, 110) into the 160 x 120 window, and the game drew a red square of room
(110, 60) to (119, 69) on a transparent green clear."""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "lib"))
from png_pixels import read_png  # noqa: E402

saved = pathlib.Path(sys.argv[1]) / "save" / "DisplayBuiltins"
GREEN, RED = (0, 128, 0, 255), (255, 0, 0, 255)  # c_green, c_red
faults = []


def screen_at(x, y):
    return RED if 20 <= x < 40 and 20 <= y < 40 else GREEN  # room (110, 60) -> port (20, 20), 10 px -> 20 px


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


expect("opaque.png", (160, 120), screen_at)   # opaque although the clear left alpha 0
expect("part.png", (40, 20), screen_at)       # x -10, width 50: 40 pixels from x 0
expect("kept.png", (160, 120), screen_at)     # the last frame drawn (opaque) before the switch went off
if (saved / "none.png").exists():
    faults.append("none.png: a part outside the window was saved")
for fault in faults:
    print("FAIL:", fault)
sys.exit(1 if faults else 0)
