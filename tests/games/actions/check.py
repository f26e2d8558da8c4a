"""The frame the game saved, checked from the numbers of its draw event: the instance stands at
(100, 0); health is 50, lives 3; the room is 640 x 480 and black."""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "lib"))
from png_pixels import read_png  # noqa: E402

BLACK, WHITE = (0, 0, 0), (255, 255, 255)
RED, LIME, BLUE = (255, 0, 0), (0, 255, 0), (0, 0, 255)
YELLOW, AQUA, GREY, SILVER = (255, 255, 0), (0, 255, 255), (128, 128, 128), (192, 192, 192)

width, height, rows = read_png(pathlib.Path(sys.argv[1]) / "save" / "Actions" / "actions.png")
faults = []
if (width, height) != (640, 480):
    faults.append(f"size {width}x{height}")
    rows = [[(0, 0, 0, 255)] * 640 for _ in range(480)]


def rgb(x, y):
    return rows[y][x][:3]


def near(colour, expected, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def expect(what, x, y, expected, tolerance=2):
    if not near(rgb(x, y), expected, tolerance):
        faults.append(f"{what}: ({x}, {y}) is {rgb(x, y)}, expected {expected}")


def expect_in_column(what, x, ys, expected):
    if not any(near(rgb(x, y), expected, 2) for y in ys):
        faults.append(f"{what}: no {expected} at x {x}, y {ys[0]} to {ys[-1]}")


# Shapes: a filled and an outlined rectangle, a relative one 100 pixels right.
expect("filled rectangle", 20, 20, RED)
expect("outline inside", 50, 20, BLACK)
expect_in_column("outline edge", 50, range(9, 12), RED)
expect("relative rectangle", 120, 50, LIME)
expect("not at the absolute place", 20, 50, BLACK)
# Gradients from red to blue over 100 (left to right) and 100 (top to bottom) pixels.
expect("horizontal gradient left", 11, 80, RED, 8)
expect("horizontal gradient middle", 60, 80, (128, 0, 128), 8)
expect("horizontal gradient right", 108, 80, BLUE, 8)
expect("vertical gradient top", 130, 71, RED, 8)
expect("vertical gradient bottom", 130, 168, BLUE, 8)
# Ellipses: a filled one in (150, 10)-(189, 49), a gradient one white in the centre.
expect("ellipse centre", 170, 30, YELLOW)
expect("ellipse corner", 151, 11, BLACK)
# Within 2 pixels of the centre of a radius-20 ellipse the colour is at least 90 % white.
expect("gradient ellipse centre", 220, 30, (242, 242, 242), 13)
if sum(rgb(202, 30)) >= sum(rgb(220, 30)):
    faults.append(f"gradient ellipse: edge {rgb(202, 30)} not darker than centre {rgb(220, 30)}")
expect_in_column("line", 270, range(19, 22), AQUA)
expect_in_column("arrow shaft", 320, range(19, 22), AQUA)
expect_in_column("arrow head", 336, range(17, 24), AQUA)
# Health bars (10, y)-(109, y + 7) at health 50: the bar to x 59.5 in the middle colour of its
# table, the back beyond (none for number 0).
MAROON, GREEN, OLIVE, NAVY = (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128)
PURPLE, TEAL, FUCHSIA = (128, 0, 128), (0, 128, 128), (255, 0, 255)
BACKS = [BLACK, BLACK, GREY, SILVER, WHITE, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, RED, LIME, YELLOW, BLUE,
         FUCHSIA, AQUA]
BARS = [YELLOW, GREY, BLACK, GREY, SILVER, WHITE, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, RED, LIME, YELLOW, BLUE,
        FUCHSIA, AQUA]
for i, bar in enumerate(BARS):
    expect(f"health bar {i}", 30, 204 + i * 10, bar)
    expect(f"health back {i % 17}", 90, 204 + i * 10, BACKS[i % 17])
# Three life images of 8 pixels side by side, a sprite, and a relative sprite.
for x in (453, 461, 469):
    expect("life image", x, 13, BLUE)
expect("after the lives", 477, 13, BLACK)
expect("sprite", 453, 43, BLUE)
expect("relative sprite", 483, 43, BLUE)
expect("between the sprites", 470, 43, BLACK)


# Text: each action's text equals what the script built-ins draw 30 pixels lower.
def region(x, y, w, h):
    return [[rgb(x + i, y + j) for i in range(w)] for j in range(h)]


def lit(area):
    points = [(i, j) for j, line in enumerate(area) for i, c in enumerate(line) if c != BLACK]
    return points


for what, x, y in (("score", 10, 400), ("lives", 100, 400), ("variable", 200, 400), ("text", 300, 400),
                   ("transformed text", 400, 380)):
    drawn, reference = region(x, y, 90, 30), region(x, y + 30, 90, 30)
    if not lit(reference):
        faults.append(f"{what}: nothing drawn at ({x}, {y + 30})")
    elif drawn != reference:
        faults.append(f"{what}: the action's text at ({x}, {y}) differs from the built-in's")


def span(points):
    return max(i for i, _ in points) - min(i for i, _ in points) + 1


plain, scaled = lit(region(300, 400, 90, 30)), lit(region(400, 380, 90, 30))
if plain and scaled and abs(span(scaled) - 2 * span(plain)) > 3:
    faults.append(f"transformed text {span(scaled)} wide, plain {span(plain)}")

# The high-score table in fuchsia: names from x 220, values ending at 420, rows from y 140.
table = [(x, y) for y in range(100, 380) for x in range(180, 460)
         if (lambda c: c[1] < 40 and c[0] > 60 and abs(c[0] - c[2]) < 12)(rgb(x, y))]
if not table:
    faults.append("high-score table: nothing drawn")
else:
    left, right = min(x for x, _ in table), max(x for x, _ in table)
    top, bottom = min(y for _, y in table), max(y for _, y in table)
    if not (220 <= left <= 223 and 412 <= right <= 420 and 140 <= top <= 147 and 320 <= bottom <= 340):
        faults.append(f"high-score table in ({left}, {top})-({right}, {bottom}), expected (220, 140)-(420, 340)")
for fault in faults:
    print("FAIL:", fault)
sys.exit(1 if faults else 0)
