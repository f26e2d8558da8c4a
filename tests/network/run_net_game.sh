#!/usr/bin/env bash
# Plays a network game test against its peer.
#   run_net_game.sh ZXPACK ZORVEX PROJECT WORK [vm|oldexec]
# The project's peer.py starts first and names the ports it chose (see zxpeer.py); they become
# constants of the game, which is then packed and played by tests/games/run_game.sh. The test
# passes when the game printed what expected.txt holds and the peer ended content. A project
# holding "netns" plays in a network namespace of its own with only the loopback device up and a
# route for the limited broadcast, so that nothing it broadcasts leaves the machine; where such a
# namespace cannot be made the test is skipped (status 77).
set -uo pipefail
zxpack=$1 zorvex=$2 project=$3 work=$4 engine=${5:-vm}
here=$(cd "$(dirname "$0")" && pwd)
if [ -f "$project/netns" ] && [ -z "${ZORVEX_IN_NETNS:-}" ]; then
    if ! unshare -n true 2>/dev/null; then
        echo "SKIPPED: no network namespace can be made here"
        exit 77
    fi
    exec env ZORVEX_IN_NETNS=1 unshare -n bash -c \
        'ip link set lo up && ip route add broadcast 255.255.255.255 dev lo table local && exec bash "$0" "$@"' \
        "$0" "$@"
fi
rm -rf "$work"
mkdir -p "$work"
cp -r "$project" "$work/project"
ports=$work/ports.json
PYTHONPATH=$here python3 "$project/peer.py" "$ports" > "$work/peer.txt" 2>&1 &
peer=$!
for _ in $(seq 100); do
    [ -s "$ports" ] && break
    sleep 0.1
done
if [ ! -s "$ports" ]; then
    kill "$peer" 2>/dev/null
    cat "$work/peer.txt"
    echo "FAIL: the peer named no ports"
    exit 1
fi
python3 - "$work/project/project.json" "$ports" <<'PY'
import json, sys
project = json.load(open(sys.argv[1]))
project.setdefault("constants", {}).update(json.load(open(sys.argv[2])))
json.dump(project, open(sys.argv[1], "w"), indent=1)
PY
bash "$here/../games/run_game.sh" "$zxpack" "$zorvex" "$work/project" "$work/run" "$engine"
status=$?
# The peer ends by itself within its time limit.
wait "$peer"
peer_status=$?
if [ "$peer_status" -ne 0 ]; then
    cat "$work/peer.txt"
    echo "FAIL: the peer ended with status $peer_status"
    exit 1
fi
exit $status
