#!/usr/bin/env python3
"""Runs the real zorvex headless and checks what it does from its first line to its last.

  no-game   EXE MAKER    no game file: the message, a non-zero exit
  startup   EXE MAKER    start-up phases in order, a few empty frames, closed by a termination
                         request (the window's close path), a clean exit
  stuck     EXE ZXPACK   a game caught in an endless loop of its create event still ends on
                         Ctrl+C and on a termination request, on both engines
  refused   EXE MAKER    a game whose bytecode is refused: the code and offset named, no room
                         started, a non-zero exit
  highscores EXE ZXPACK a game run twice finds the scores of its first run, and "hiscore.dat"
                         holds the table byte for byte
MAKER writes a small game file; ZXPACK packs the projects in the folders "stuck" and
"highscores" beside this file.
"""
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time

PHASES = [
    "RunnerLoadGame: ",
    "Get Resolution",
    "Get Header Information",
    "InitZXLFunctions",
    "HighScore..Game..Math..Graphic..Action..File..Resource..Interaction..3D..Particle..Misc..DS.."
    "Sound..Physics..Gamepad..GAMEPAD: 4 axis values (last) at 0x",  # each pad device made
    "Buffers..Networking..Shaders..InitPushFunctions...Vornak..Fini",
    "Create Window",
    "Init Graphics",
    "GR_D3D_Init()",
    "Graphics initialisation end...",
    "Background_InitTextures()",
    "Sprite_InitTextures()",
    "IO Init",
    "Process Messages",
    "Start Frame",
    "Part Create Textures",
    "Debug Init Remote Interface",
    "VM Init",
    "Create Score Form",
    "Create Load Form",
    "Create Error Form",
    "Do The Work",
    "LoadGameData()",
    "PrepareGame()",
    "Run_Start",
]


def environment():
    env = dict(os.environ)
    env.setdefault("SDL_VIDEODRIVER", "offscreen")
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    env.setdefault("ALSOFT_DRIVERS", "null")
    return env


def fail(message, output=""):
    print("FAIL:", message)
    if output:
        print("---- output ----")
        print(output)
    sys.exit(1)


def in_order(lines, expected):
    """Each expected line appears, in this order, among the lines (others may stand between)."""
    at = 0
    for want in expected:
        while at < len(lines) and not lines[at].startswith(want):
            at += 1
        if at == len(lines):
            return want
        at += 1
    return None


def no_game(exe, maker):
    with tempfile.TemporaryDirectory() as folder:
        result = subprocess.run([exe], cwd=folder, env=environment(), capture_output=True,
                                text=True, timeout=60)
    if result.returncode == 0:
        fail("exit status 0 without a game", result.stdout + result.stderr)
    if "Unable to find game!!" not in result.stderr:
        fail("no 'Unable to find game!!' message", result.stdout + result.stderr)


def startup(exe, maker):
    with tempfile.TemporaryDirectory() as folder:
        game = os.path.join(folder, "my game", "data.win")
        os.makedirs(os.path.dirname(game))
        subprocess.run([maker, game], check=True)
        log = os.path.join(folder, "debug.log")
        process = subprocess.Popen([exe, "-game", game, "-debugoutput", log], cwd=folder,
                                   env=environment(), stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and process.poll() is None:
            if os.path.exists(log) and "Run_Start" in open(log).read():
                break
            time.sleep(0.05)
        time.sleep(0.5)  # a few empty frames
        if process.poll() is not None:
            fail("the runner ended by itself", process.stdout.read())
        process.send_signal(signal.SIGTERM)
        try:
            output, _ = process.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            process.kill()
            fail("the runner did not end after the close request", process.communicate()[0])
        if process.returncode != 0:
            fail(f"exit status {process.returncode}", output)
        lines = output.splitlines()
        missing = in_order(lines, PHASES)
        if missing:
            fail(f"phase '{missing}' missing or out of order", output)
        if not any(line == "RunnerLoadGame: " + game for line in lines):
            fail("the game path with its blank did not reach the loader", output)
        logged = open(log).read().splitlines()
        if in_order(logged, PHASES[1:]):
            fail("the -debugoutput log does not hold the phases", "\n".join(logged))


def stuck(exe, zxpack):
    project = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stuck")
    for engine, pack_options, run_options in (("vm", [], []), ("oldexec", ["-source"], ["-oldexec"])):
        for sig in (signal.SIGINT, signal.SIGTERM):
            with tempfile.TemporaryDirectory() as folder:
                game = os.path.join(folder, "data.win")
                subprocess.run([zxpack, project, "-o", game] + pack_options, check=True,
                               capture_output=True)
                log = os.path.join(folder, "output.log")
                process = subprocess.Popen([exe, "-game", game, "-output", log, "-noerrors"] + run_options,
                                           cwd=folder, env=environment(), stdout=subprocess.PIPE,
                                           stderr=subprocess.STDOUT, text=True)
                deadline = time.monotonic() + 60
                while time.monotonic() < deadline and process.poll() is None:
                    if os.path.exists(log) and "looping" in open(log).read():
                        break
                    time.sleep(0.05)
                time.sleep(0.3)  # well inside the loop
                if process.poll() is not None:
                    fail(f"{engine}: the runner ended by itself", process.stdout.read())
                process.send_signal(sig)
                try:
                    process.communicate(timeout=30)
                except subprocess.TimeoutExpired:
                    process.kill()
                    fail(f"{engine}: the looping game did not end on {sig.name}", process.communicate()[0])


def refused(exe, maker):
    with tempfile.TemporaryDirectory() as folder:
        game = os.path.join(folder, "data.win")
        subprocess.run([maker, game, "forged"], check=True)
        result = subprocess.run([exe, "-game", game], cwd=folder, env=environment(),
                                capture_output=True, text=True, timeout=60)
    output = result.stdout + result.stderr
    if result.returncode == 0:
        fail("exit status 0 with refused code", output)
    if "Code room_code (entry 0) is refused at offset 8: the block ends with i on top" not in output:
        fail("no message naming the refused code and its offset", output)
    if "Run_Start" in output:
        fail("the game started", output)


def highscores(exe, zxpack):
    project = os.path.join(os.path.dirname(os.path.abspath(__file__)), "highscores")
    with tempfile.TemporaryDirectory() as folder:
        game = os.path.join(folder, "data.win")
        subprocess.run([zxpack, project, "-o", game], check=True, capture_output=True)
        env = environment()
        env["XDG_DATA_HOME"] = os.path.join(folder, "save")
        printed = []
        for run in range(2):
            log = os.path.join(folder, f"run{run}.log")
            result = subprocess.run([exe, "-game", game, "-output", log, "-noerrors"], cwd=folder, env=env,
                                    capture_output=True, text=True, timeout=60)
            if result.returncode != 0:
                fail(f"run {run} ended with {result.returncode}", result.stdout + result.stderr)
            printed.append([line for line in open(log).read().splitlines() if line.startswith("place ")])
        if printed[0] != ["place 1 <nobody> 0", "place 2 <nobody> 0", "place 3 <nobody> 0"]:
            fail("the first run did not start from the empty table", "\n".join(printed[0]))
        if printed[1] != ["place 1 DEFAULT 50", "place 2 Alice 5", "place 3 <nobody> 0"]:
            fail("the second run did not find the first run's scores", "\n".join(printed[1]))

        def entry(name, value):
            data = name.encode()
            return struct.pack("<I", len(data)) + data + b"\xf0" * (-len(data) % 4) + struct.pack("<i", value)

        # After the second run: DEFAULT 100 and DEFAULT 50, then Alice 5 twice, then nobodies.
        body = entry("DEFAULT", 100) + entry("DEFAULT", 50) + entry("Alice", 5) * 2 + entry("<nobody>", 0) * 6
        expected = b"HISC" + struct.pack("<I", 8 + len(body)) + body
        written = open(os.path.join(folder, "save", "HighScores", "hiscore.dat"), "rb").read()
        if written != expected:
            fail("hiscore.dat differs", f"{written.hex()}\n{expected.hex()}")


def main():
    mode, exe, tool = sys.argv[1:4]
    {"no-game": no_game, "startup": startup, "stuck": stuck, "refused": refused,
     "highscores": highscores}[mode](exe, tool)
    print("ok")


if __name__ == "__main__":
    main()
