#!/usr/bin/env python3
"""Reads the profile the game dumped at its end: header, columns, order and merged rows.

  check.py WORK ENGINE
"""
import glob
import sys

work, engine = sys.argv[1], sys.argv[2]
found = glob.glob(f"{work}/save/*/prof.txt")
if len(found) != 1:
    sys.exit(f"FAIL: one prof.txt expected in the save area, found {found}")
lines = open(found[0]).read().split("\n")
assert lines[-1] == "", "the dump ends with a line feed"
lines = lines[:-1]
faults = []
if not (lines[0].startswith(f"{work}/data.win") and lines[0].endswith(" (Linux)")):
    faults.append(f"header: {lines[0]!r}")
frames = int(lines[1][31:])
if lines[1] != "%-30s %d" % ("Frame Count:", frames) or not 15 <= frames <= 20:
    faults.append(f"frame count: {lines[1]!r}")
for line, label in zip(lines[2:5], ("Frame total ms:", "Average frame time(ms):", "Average step time(ms):")):
    if not line.startswith("%-30s " % label):
        faults.append(f"figure: {line!r}")
if lines[5] != "" or lines[6] != "%-50s %-12s %-12s %s" % ("CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME"):
    faults.append(f"column titles: {lines[5:7]!r}")
rows = {}
order = []
for line in lines[7:]:
    name, per_frame, per_call, calls = line.rsplit(maxsplit=3)
    name = name.rstrip()
    expected = "%-50s %-12.3f %-12.3f %.3f" % (name, float(per_frame), float(per_call), float(calls))
    if line != expected:
        faults.append(f"row layout: {line!r}")
    if name in rows:
        faults.append(f"row {name} not merged")
    rows[name] = (float(per_frame), float(calls))
    order.append(float(per_frame))
if order != sorted(order, reverse=True):
    faults.append("rows are not sorted by time")
for name in ("[DoAStep]", "[HandleStep]", "[RoomSpeedSync]", "abs"):
    if name not in rows:
        faults.append(f"no row {name}")
# One step a frame; the frame of the last step (the game's end) is not counted. Each step
# calls abs twice (once through the script).
if "[DoAStep]" in rows and not 1.0 <= rows["[DoAStep]"][1] <= 20 / frames + 0.001:
    faults.append(f"DoAStep calls per frame {rows['[DoAStep]'][1]}")
if "abs" in rows and not 2.0 <= rows["abs"][1] <= 2.0 * 20 / frames + 0.001:
    faults.append(f"abs calls per frame {rows['abs'][1]}")
long_name = "scr_a_script_whose_name_is_long_enough_to_push_the_columns"
if engine == "vm" and not any(name.endswith(long_name) for name in rows):
    faults.append("no row for the script")
for fault in faults:
    print("FAIL:", fault)
sys.exit(1 if faults else 0)
