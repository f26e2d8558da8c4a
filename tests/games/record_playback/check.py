# The recording holds one frame of 3,034 bytes per step: eight steps, A down and pressed in the
# third, B down from the sixth, and the key field (offset 2,056) naming the key last pressed.
import pathlib
import sys

data = (pathlib.Path(sys.argv[1]) / "recording.bin").read_bytes()
FRAME = 3034
frames = [data[i:i + FRAME] for i in range(0, len(data), FRAME)]
assert len(data) == 8 * FRAME, f"{len(data)} bytes, not 8 frames"
A, B = 65, 66
def key(frame):
    return int.from_bytes(frame[2056:2060], "little")
assert frames[2][2060 + A] == 1 and frames[2][2572 + A] == 1, "A down and pressed in step 2"
assert frames[4][2316 + A] == 1 and frames[4][2060 + A] == 0, "A released in step 4"
assert [frames[i][2060 + B] for i in range(8)] == [0, 0, 0, 0, 0, 1, 1, 1], "B held from step 5"
assert [key(f) for f in frames] == [0, 0, A, A, 0, B, B, B], [key(f) for f in frames]
