#!/usr/bin/env bash
# Packs a game project, runs it headless and compares what it printed with its expected lines.
#   run_game.sh ZXPACK ZORVEX PROJECT WORK [vm|oldexec]
# With "oldexec" the code is packed as source text and runs on the tree interpreter.
# The project may hold "limit" (seconds the game may run, default 30), "generate.sh" (makes files
# the project needs, such as sounds or a second game packed with $ZXPACK, in a copy of it; the
# work folder is its parent), "bin" (programs found first on PATH, standing in for the desktop's
# own, such as xdg-open; they run in the work folder) and "bundle" (files, one a line, copied
# beside the game file for the game to read; a line may start with $ZORVEX_TEST_LIBRARIES, the
# folder of the libraries the build makes for games). The code place under an error message is left out of
# the comparison. Where the two engines differ by design, "expected.oldexec.txt" holds what
# the tree interpreter prints. "saves" lists every file the game must leave in its save areas
# (paths under the work folder's save/ and config/). "answers" holds the scripted answers of the
# game's dialogs, one a line; the error dialog is then shown and answered too, instead of being
# left out with -noerrors. "options" holds more runner options (one line), and "check.py"
# checks the files the run left: it is given the work folder and the engine. "replay" holds the
# options of a second run (one line, in place of "options", such as playing back what the first
# run recorded), whose printed lines must be the expected ones too.
set -uo pipefail
zxpack=$1 zorvex=$2 project=$3 work=$4
pack_options=() run_options=()
if [[ "${5:-}" == "oldexec" ]]; then pack_options=(-source) run_options=(-oldexec); fi
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
export ALSOFT_DRIVERS=null
export LIBGL_ALWAYS_SOFTWARE=1
# Files the game saves stay in the work folder: the local save areas under save/, the roaming
# ones under config/.
export XDG_DATA_HOME="$4/save"
export XDG_CONFIG_HOME="$4/config"

mkdir -p "$work"
rm -rf "$work/output.log" "$work/printed.txt" "$work/save" "$work/config"
export ZXPACK="$zxpack"
if [ -f "$project/generate.sh" ]; then
    rm -rf "$work/project"
    cp -r "$project" "$work/project"
    if ! (cd "$work/project" && bash ./generate.sh) > "$work/generate.txt" 2>&1; then
        cat "$work/generate.txt"
        echo "FAIL: the project's files could not be made"
        exit 1
    fi
    project="$work/project"
fi
[ -d "$project/bin" ] && export PATH="$project/bin:$PATH"
if ! "$zxpack" "$project" -o "$work/data.win" "${pack_options[@]}" > "$work/pack.txt" 2>&1; then
    cat "$work/pack.txt"
    echo "FAIL: the project did not pack"
    exit 1
fi
if [ -f "$project/bundle" ]; then
    while IFS= read -r file; do
        file=${file/#\$ZORVEX_TEST_LIBRARIES/${ZORVEX_TEST_LIBRARIES:-}}
        [ -n "$file" ] && cp "$file" "$work/"
    done < "$project/bundle"
fi
errors=(-noerrors)
if [ -f "$project/answers" ]; then
    export ZORVEX_DIALOG_ANSWERS="$project/answers"
    errors=()
fi
limit=30
[ -f "$project/limit" ] && limit=$(cat "$project/limit")
expected="$project/expected.txt"
[[ "${5:-}" == "oldexec" && -f "$project/expected.oldexec.txt" ]] && expected="$project/expected.oldexec.txt"
cd "$work"

# Runs the game with the options given after the common ones and compares what it printed.
run_and_compare() {
    rm -f "$work/output.log"
    # A game caught in a loop gets the termination request at the limit, and is killed 10 s later.
    timeout -k 10 "$limit" "$zorvex" -game "$work/data.win" "${run_options[@]}" "$@" -output "$work/output.log" "${errors[@]}" > "$work/stdout.txt" 2>&1
    status=$?
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        tail -n 30 "$work/stdout.txt"
        echo "FAIL: the game did not end within $limit seconds"
        exit 1
    fi
    touch "$work/output.log"
    # The code place under an error message ("at Object.NAME.Create.0") is known to the bytecode
    # engine only, so it is left out too.
    grep -v -x -E -e 'at [A-Za-z]+\.[^ ]+' "$work/output.log" > "$work/printed.txt"
    if ! diff -u "$expected" "$work/printed.txt"; then
        echo "FAIL: the printed lines differ from $(basename "$expected") (exit status $status) with options: $*"
        exit 1
    fi
}

extra_options=()
[ -f "$project/options" ] && read -r -a extra_options < "$project/options"
run_and_compare "${extra_options[@]}"
if [ -f "$project/replay" ]; then
    read -r -a replay_options < "$project/replay"
    run_and_compare "${replay_options[@]}"
fi
if [ -f "$project/saves" ]; then
    (cd "$work" && find save config -type f 2>/dev/null | sort) > "$work/saved.txt"
    if ! diff -u "$project/saves" "$work/saved.txt"; then
        echo "FAIL: the files the game saved differ from saves"
        exit 1
    fi
fi
if [ -f "$project/check.py" ] && ! python3 "$project/check.py" "$work" "${5:-vm}"; then
    echo "FAIL: the files the run left do not pass check.py"
    exit 1
fi
expected_status=0
[ -f "$project/status" ] && expected_status=$(cat "$project/status")
if [ "$status" -ne "$expected_status" ]; then
    tail -n 30 "$work/stdout.txt"
    echo "FAIL: exit status $status, expected $expected_status"
    exit 1
fi
echo ok
