#!/usr/bin/env python3
"""Writes a "Debug.ini" with Python's configparser, and checks the one the runner wrote back.

  debug_ini.py write FILE
  debug_ini.py check FILE WATCH...
  debug_ini.py expect FILE SECTION KEY=VALUE...
"""
import configparser
import sys

mode, path, watches = sys.argv[1], sys.argv[2], sys.argv[3:]


def parser():
    ini = configparser.ConfigParser(interpolation=None)
    ini.optionxform = str  # keys keep their case
    return ini


GLOBALS = {"left": "40", "top": "50", "right": "340", "bottom": "450"}
LOCALS = {"left": "7", "top": "8", "right": "207", "bottom": "308", "InstanceID": "100002"}

if mode == "write":
    ini = parser()
    ini["DebugForm"] = {"FPSVisible": "false", "NumWatches": "5", "Watch0": "(100001).hp",
                        "Watch1": "1/3", "Watch2": "undefined_name(", "Watch3": "(100099).x",
                        "Watch4": "global.level"}
    ini["GlobalsWindow"] = {"Visible": "true", **GLOBALS}
    ini["MessagesWindow"] = {"Visible": "false"}
    ini["LocalsWindow3"] = {"Visible": "true", **LOCALS}
    with open(path, "w") as out:
        ini.write(out)
    sys.exit(0)

ini = parser()
ini.read(path)
faults = []
if mode == "expect":
    section, pairs = watches[0], watches[1:]
    for pair in pairs:
        key, value = pair.split("=", 1)
        if ini.get(section, key, fallback=None) != value:
            faults.append(f"[{section}] {key} {ini.get(section, key, fallback=None)!r}, {value!r} expected")
    print("\n".join(faults) if faults else "ok")
    sys.exit(1 if faults else 0)
form = ini["DebugForm"]
if form.get("FPSVisible") != "false":
    faults.append(f"FPSVisible {form.get('FPSVisible')!r}")
if form.get("NumWatches") != str(len(watches)):
    faults.append(f"NumWatches {form.get('NumWatches')!r}, {len(watches)} expected")
for i, watch in enumerate(watches):
    if form.get(f"Watch{i}") != watch:
        faults.append(f"Watch{i} {form.get(f'Watch{i}')!r}, {watch!r} expected")
if watches:
    expected = {"GlobalsWindow": {"Visible": "true", **GLOBALS, "InstanceID": "-1"},
                "LocalsWindow3": {"Visible": "true", **LOCALS}}
    for section, keys in expected.items():
        if dict(ini[section]) != keys:
            faults.append(f"[{section}] {dict(ini[section])}, {keys} expected")
for section in ("InstancesWindow", "MessagesWindow", "LocalsWindow4", "LocalsWindow8"):
    if dict(ini[section]) != {"Visible": "false"}:
        faults.append(f"[{section}] {dict(ini[section])}")
print("\n".join(faults) if faults else "ok")
sys.exit(1 if faults else 0)
