#!/usr/bin/env bash
# The game's sound files, made by sox and oggenc: a beep of 0.3 s, a loop of 0.5 s and a
# streamed piece of 0.5 s, all at 22,050 Hz.
set -euo pipefail
sox -n -r 22050 -c 1 -b 16 sounds/beep.wav synth 0.3 sine 440
sox -n -r 22050 -c 2 -b 16 sounds/loop.wav synth 0.5 sine 330 sine 550
oggenc -Q -o sounds/loop.ogg sounds/loop.wav
sox -n -r 22050 -c 1 -b 16 sounds/stream.wav synth 0.5 sine 660
oggenc -Q -o sounds/stream.ogg sounds/stream.wav
