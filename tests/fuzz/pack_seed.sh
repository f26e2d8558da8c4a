#!/usr/bin/env bash
# Packs a game project as a fuzz seed: pack_seed.sh ZXPACK PROJECT OUT. A project's generate.sh
# first makes the files it needs in a copy of it, as the game tests do.
set -euo pipefail
zxpack=$1 project=$2 out=$3
mkdir -p "$(dirname "$out")"
if [ -f "$project/generate.sh" ]; then
    copy=$(mktemp -d)
    trap 'rm -rf "$copy"' EXIT
    cp -r "$project/." "$copy"
    (cd "$copy" && bash ./generate.sh) > /dev/null
    project=$copy
fi
"$zxpack" "$project" -o "$out" > /dev/null
