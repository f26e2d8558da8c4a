#!/usr/bin/env bash
# The game's sound files: a beep of 0.3 s made by sox and two seconds of music encoded by lame.
set -euo pipefail
sox -n -r 22050 -c 1 -b 16 sounds/beep.wav synth 0.3 sine 440
sox -n -r 44100 -c 1 -b 16 sounds/theme.wav synth 2 sine 330
lame --quiet sounds/theme.wav sounds/theme.mp3
