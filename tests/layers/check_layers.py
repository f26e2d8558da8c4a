#!/usr/bin/env python3
"""Checks that the layers of the runner never reach up, and that the packer links no start-up.

  check_layers.py SOURCE_ROOT ZXPACK
"""
import pathlib
import re
import subprocess
import sys

# (folder, include prefixes it must not use, why)
RULES = [
    ("src/Host", ("Files/", "Win32/"), "the host layers know no game"),
    ("src/Platform", ("Files/", "Win32/"), "the platform layer knows no game"),
    ("src/Files/Graphics_API", ("Files/Code/",), "the device layer knows no scripts"),
    ("src/Files/Variable", ("Files/Function/",), "variables reach built-ins only through the registry"),
    ("tools", ("Zorvex.h",), "the tools do not use the runner's start-up"),
]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
# Functions of the start-up files (Zorvex.cpp, Win32/ZorvexM.cpp) that the packer must not hold.
START_UP = ("PreInitRunner", "StartRunner", "ShutdownRunner", "ZorvexMain", "ParseCommandLine")


def main():
    root = pathlib.Path(sys.argv[1])
    zxpack = sys.argv[2]
    faults = []
    for folder, banned, why in RULES:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            for name in INCLUDE.findall(path.read_text(errors="replace")):
                if name.startswith(banned):
                    faults.append(f"{path.relative_to(root)} includes {name}: {why}")
    symbols = subprocess.run(["nm", "-C", zxpack], capture_output=True, text=True, check=True).stdout
    for line in symbols.splitlines():
        parts = line.split(maxsplit=2)
        if len(parts) == 3 and parts[1] in "TtWw" and parts[2].split("(")[0] in START_UP:
            faults.append(f"zxpack links the start-up function {parts[2]}")
    for fault in faults:
        print("FAIL:", fault)
    if faults:
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
