#!/usr/bin/env python3
"""The library's finalisation function ran after its initialisation, at the game's end.

  check.py WORK ENGINE
"""
import sys

work = sys.argv[1]
try:
    text = open(f"{work}/zxtest_final.txt").read()
except OSError:
    sys.exit("FAIL: the finalisation function left no zxtest_final.txt")
if text != "final after init\n":
    sys.exit(f"FAIL: zxtest_final.txt holds {text!r}")
