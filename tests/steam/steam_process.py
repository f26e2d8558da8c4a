#!/usr/bin/env python3
"""A game that carries a Steam application id, run by a copy of the runner in a folder of its own.

  steam_process.py EXE ZXPACK PROJECT MISSING_LIB ALL_LIB

MISSING_LIB exports twelve of the fourteen Steam names, ALL_LIB all of them; each is put beside
the copy as "libsteam_api.so". Every run must print the game's presets and end by itself.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile


def fail(message, output=""):
    print("FAIL:", message)
    if output:
        print("---- output ----")
        print(output)
    sys.exit(1)


def in_order(text, expected):
    at = 0
    for want in expected:
        found = text.find(want, at)
        if found < 0:
            return want
        at = found + len(want)
    return None


def pack(zxpack, project, app_id, work):
    copy = os.path.join(work, "project")
    shutil.copytree(project, copy)
    with open(os.path.join(copy, "project.json")) as f:
        settings = json.load(f)
    settings["steamAppId"] = app_id
    with open(os.path.join(copy, "project.json"), "w") as f:
        json.dump(settings, f)
    game = os.path.join(work, "data.win")
    result = subprocess.run([zxpack, copy, "-o", game], capture_output=True, text=True)
    if result.returncode != 0:
        fail("the project did not pack", result.stdout + result.stderr)
    return game


def run(exe, project, zxpack, app_id, library=None, appid_folder=False):
    """Runs a copy of the runner; returns its folder, what it printed and the game's log."""
    work = tempfile.mkdtemp(prefix="zorvex-steam-")
    folder = os.path.join(work, "runner")
    os.makedirs(folder)
    runner = os.path.join(folder, "zorvex")
    shutil.copy2(exe, runner)
    if library:
        shutil.copy2(library, os.path.join(folder, "libsteam_api.so"))
    if appid_folder:
        os.makedirs(os.path.join(folder, "steam_appid.txt"))
    game = pack(zxpack, project, app_id, work)
    env = dict(os.environ)
    env.update(SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", ALSOFT_DRIVERS="null",
               XDG_DATA_HOME=os.path.join(work, "save"), XDG_CONFIG_HOME=os.path.join(work, "config"))
    env.pop("LD_LIBRARY_PATH", None)
    log = os.path.join(work, "output.log")
    try:
        result = subprocess.run([runner, "-game", game, "-output", log, "-noerrors"], cwd=work, env=env,
                                capture_output=True, text=True, timeout=60)
    except subprocess.TimeoutExpired:
        fail("the game did not end")
    printed = result.stdout + result.stderr
    if result.returncode != 0:
        fail("the runner ended with %d" % result.returncode, printed)
    with open(log) as f:
        game_log = f.read()
    return work, folder, printed, game_log


def main():
    exe, zxpack, project, missing_lib, all_lib = sys.argv[1:6]
    with open(os.path.join(project, "expected.txt")) as f:
        presets = f.read().splitlines()

    def check_presets(game_log, printed, what):
        lines = [line for line in game_log.splitlines()]
        missing = in_order("\n".join(lines), presets)
        if missing is not None:
            fail("%s: the game did not print its presets (missing %r)" % (what, missing), printed + game_log)

    # No library: the failed load, the id written beside the program.
    work, folder, printed, game_log = run(exe, project, zxpack, 480)
    appid = os.path.join(folder, "steam_appid.txt")
    missing = in_order(printed, ["steamfile:%s\n" % appid, "Steam_Init\n",
                                 "ERROR: Failed to load libsteam_api.so error ",
                                 "SteamInit failed: Error loading libsteam_api.so\n"])
    if missing:
        fail("no library: missing %r" % missing, printed)
    with open(appid, "rb") as f:
        if f.read() != b"480":
            fail("steam_appid.txt does not hold the id alone")
    check_presets(game_log, printed, "no library")
    shutil.rmtree(work)

    # Twelve names: both missing ones reported.
    work, folder, printed, game_log = run(exe, project, zxpack, 480, library=missing_lib)
    missing = in_order(printed, ["Steam_Init\n",
                                 "ERROR: Failed to find function SteamAPI_RegisterCallResult error ",
                                 "ERROR: Failed to find function SteamAPI_UnregisterCallResult error ",
                                 "SteamInit failed: Failed to find steam api functions\n"])
    if missing or "Failed to load" in printed or "SteamAPI_RegisterCallback error" in printed:
        fail("twelve names: missing %r" % missing, printed)
    check_presets(game_log, printed, "twelve names")
    shutil.rmtree(work)

    # Fourteen names: resolved, never started (a call into it would abort).
    work, folder, printed, game_log = run(exe, project, zxpack, 480, library=all_lib)
    if in_order(printed, ["Steam_Init\n", "SteamInit failed: Steam interfaces not supported\n"]) or \
            "Failed to find function" in printed:
        fail("fourteen names: not refused as expected", printed)
    check_presets(game_log, printed, "fourteen names")
    shutil.rmtree(work)

    # A folder where the id file goes: reported, the start-up goes on.
    work, folder, printed, game_log = run(exe, project, zxpack, 480, appid_folder=True)
    appid = os.path.join(folder, "steam_appid.txt")
    if in_order(printed, ["Failed to open %s\n" % appid, "Steam_Init\n"]):
        fail("id file in the way: not reported", printed)
    check_presets(game_log, printed, "id file in the way")
    shutil.rmtree(work)

    # Id 0 and a negative id: no file; only the negative id starts Steam.
    for app_id, starts in ((0, False), (-480, True)):
        work, folder, printed, game_log = run(exe, project, zxpack, app_id)
        if os.path.exists(os.path.join(folder, "steam_appid.txt")) or "steamfile:" in printed:
            fail("id %d wrote steam_appid.txt" % app_id, printed)
        if ("Steam_Init\n" in printed) != starts:
            fail("id %d: Steam start-up %s" % (app_id, "missing" if starts else "attempted"), printed)
        check_presets(game_log, printed, "id %d" % app_id)
        shutil.rmtree(work)
    print("ok")


if __name__ == "__main__":
    main()
