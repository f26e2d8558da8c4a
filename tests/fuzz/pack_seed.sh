#!/usr/bin/env bash
# Packs a game project as a fuzz seed: pack_seed.sh ZXPACK PROJECT OUT. A project's generate.sh
# first makes the files it needs in a copy of it, as the game tests do.
set -euo pipefail
zxpack=$1 project=$2 out=$3
mkdir -p "$(dirname "$out")"
export ZXPACK="$zxpack"
if [ -f "$project/generate.sh" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir "$work/project"
    cp -r "$project/." "$work/project"
    (cd "$work/project" && bash ./generate.sh) > /dev/null
    project=$work/project
fi
"$zxpack" "$project" -o "$out" > /dev/null
