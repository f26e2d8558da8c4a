"""The frames around a room change asked to use a transition: the first room's red, then at once
the next room's blue, with nothing in between."""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "lib"))
from png_pixels import read_png  # noqa: E402

saved = pathlib.Path(sys.argv[1]) / "save" / "RoomTransitions"
faults = []
for name, colour in (("before.png", (255, 0, 0, 255)), ("after.png", (0, 0, 255, 255))):
    width, height, rows = read_png(saved / name)
    if (width, height) != (64, 48):
        faults.append(f"{name}: {width}x{height}")
    others = {p for row in rows for p in row if p != colour}
    if others:
        faults.append(f"{name}: pixels other than {colour}: {sorted(others)[:3]}")
for fault in faults:
    print("FAIL:", fault)
sys.exit(1 if faults else 0)
