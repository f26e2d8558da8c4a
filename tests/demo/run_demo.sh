#!/usr/bin/env bash
# Plays the demo headless: a copy of examples/demo gets an autopilot object that presses the
# arrow keys, walks through both rooms and ends the game with Escape. What the game prints must
# match expected.txt and the game must end by itself.
#   run_demo.sh ZXPACK ZORVEX DEMO_DIR WORK [vm|oldexec]
# With "oldexec" the code is packed as source text and runs on the tree interpreter.
set -uo pipefail
zxpack=$1 zorvex=$2 demo=$3 work=$4
pack_options=() run_options=()
if [[ "${5:-}" == "oldexec" ]]; then pack_options=(-source) run_options=(-oldexec); fi
here=$(cd "$(dirname "$0")" && pwd)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1

rm -rf "$work"
mkdir -p "$work"
cp -r "$demo" "$work/project"
cp "$here/obj_autopilot.json" "$work/project/objects/"
cp "$here/obj_autopilot.zxs" "$here/obj_autopilot_create.zxs" "$work/project/objects/"
python3 - "$work/project" <<'PY'
import json, sys
root = sys.argv[1]
project = json.load(open(root + "/project.json"))
project["objects"].append("obj_autopilot")
json.dump(project, open(root + "/project.json", "w"))
room = json.load(open(root + "/rooms/room_field.json"))
room["instances"].insert(0, {"object": "obj_autopilot", "x": 0, "y": 0})
json.dump(room, open(root + "/rooms/room_field.json", "w"))
PY
if ! "$zxpack" "$work/project" -o "$work/data.win" "${pack_options[@]}" > "$work/pack.txt" 2>&1; then
    cat "$work/pack.txt"
    echo "FAIL: the demo did not pack"
    exit 1
fi
cd "$work"
timeout 90 "$zorvex" -game "$work/data.win" "${run_options[@]}" -output "$work/output.log" -noerrors > "$work/stdout.txt" 2>&1
status=$?
if [ "$status" -ne 0 ]; then
    tail -n 30 "$work/stdout.txt"
    echo "FAIL: exit status $status"
    exit 1
fi
grep -v -x -E -e 'Start debug server' -e 'Failed to create debug server' \
    -e '\.\.\.Waiting for debugger to connect\.\.\.' "$work/output.log" > "$work/printed.txt"
if ! diff -u "$here/expected.txt" "$work/printed.txt"; then
    echo "FAIL: the printed lines differ from expected.txt"
    exit 1
fi
echo ok
