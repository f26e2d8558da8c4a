"""Shared by the whole-game benchmarks: where the runner and the packer are, packing a project
with its constants replaced, running a game headless, PNG writing and medians of alternating
runs."""
import json
import os
import shutil
import statistics
import struct
import subprocess
import sys
import zlib

here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
root = os.path.dirname(here)
build = os.path.abspath(os.environ.get("ZORVEX_BUILD", os.path.join(root, "build")))
zorvex = os.path.join(build, "zorvex")
zxpack = os.path.join(build, "tools", "zxpack")

HEADLESS = {"SDL_VIDEODRIVER": "offscreen", "SDL_AUDIODRIVER": "dummy", "ALSOFT_DRIVERS": "null",
            "LIBGL_ALWAYS_SOFTWARE": "1", "LP_NUM_THREADS": "8"}


def fail(name, text):
    sys.exit(f"{name}: {text}")


def check_built(name):
    for program in (zorvex, zxpack):
        if not os.access(program, os.X_OK):
            fail(name, f"{program} not found: build the runner first (scripts/build)")


def environment(extra=None):
    env = dict(os.environ)
    env.update(HEADLESS)
    env.update(extra or {})
    return env


def write_png(path, width, height, rows):
    """rows: height byte strings of width RGBA pixels each."""
    raw = b"".join(b"\0" + row for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 1)))
        f.write(chunk(b"IEND", b""))


def pack(name, project, folder, constants=None):
    """Copies project into folder with constants replaced and packs it; returns the game file."""
    target = os.path.join(folder, "project")
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(project, target)
    if constants:
        path = os.path.join(target, "project.json")
        with open(path) as f:
            data = json.load(f)
        data["constants"].update({key: str(value) for key, value in constants.items()})
        with open(path, "w") as f:
            json.dump(data, f)
    game = os.path.join(folder, "data.win")
    out = subprocess.run([zxpack, target, "-o", game], capture_output=True, text=True)
    if out.returncode != 0:
        fail(name, f"the game did not pack:\n{out.stdout}{out.stderr}")
    return game


def run_timed(name, command, cwd, env):
    """Runs a command to its end; returns its output and the processor seconds it used."""
    before = os.times()
    out = subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True, timeout=600)
    after = os.times()
    if out.returncode != 0:
        fail(name, f"{command[0]} failed ({out.returncode}):\n{out.stdout[-2000:]}{out.stderr[-2000:]}")
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    return out, cpu


def run_game(name, game, folder, extra_env=None):
    """Runs a packed game headless; returns the lines it printed and the processor seconds."""
    log = os.path.join(folder, "output.log")
    if os.path.exists(log):
        os.remove(log)
    _, cpu = run_timed(name, [zorvex, "-game", game, "-output", log, "-noerrors"], folder, environment(extra_env))
    if not os.path.exists(log):  # a game that prints nothing leaves no log
        return [], cpu
    with open(log) as f:
        return [line.strip() for line in f if line.strip()], cpu


def median(values):
    return statistics.median(values)


def print_table(rows):
    print(f"{'NAME':24} {'OURS':>10} {'PEER':>10} {'RATIO':>7}")
    for label, ours, peer in rows:
        print(f"{label:24} {ours:10.3f} {peer:10.3f} {ours / peer if peer else float('inf'):7.2f}")
