#!/usr/bin/env bash
# Synthesises the small WAV files the audio tests play (assets/sounds/test/). Run again after changing them;
# the results are committed, so building and testing need no sox. No dither, so each run writes the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."

out=assets/sounds/test
mkdir -p "$out"

# 0.25 s of 880 Hz, mono 16-bit at 44.1 kHz: the device's own rate, with a known length.
sox -D -n -r 44100 -c 1 -b 16 -e signed-integer "$out/beep-250ms.wav" synth 0.25 sine 880 fade 0 0.25 0.02 vol 0.5

# 0.1 s of a falling 1200-400 Hz sweep, stereo 8-bit at 22.05 kHz: a format the mixer must convert.
sox -D -n -r 22050 -c 2 -b 8 -e unsigned-integer "$out/tick-100ms-stereo.wav" synth 0.1 sine 1200-400 fade 0 0.1 0.03 vol 0.5

echo "make-test-sounds: wrote $(ls "$out" | wc -l) files to $out"
