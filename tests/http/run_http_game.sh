#!/usr/bin/env bash
# Plays the HTTP game against a server of its own on 127.0.0.1: the server leaves its port in
# port.txt beside the game file, and ends when the game asks for /quit (or after 60 seconds).
#   run_http_game.sh ZXPACK ZORVEX PROJECT WORK [vm|oldexec]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$4
mkdir -p "$work"
rm -f "$work/port.txt"
python3 "$here/server.py" "$work/port.txt" 60 > /dev/null 2>&1 &
server=$!
for _ in $(seq 100); do
    [ -f "$work/port.txt" ] && break
    sleep 0.1
done
bash "$here/../games/run_game.sh" "$@"
status=$?
kill "$server" 2> /dev/null
wait "$server" 2> /dev/null
exit $status
