#!/usr/bin/env bash
# Synthesises the game's sound effects (assets/sounds/sfx/) with sox. Run again after changing them; the
# results are committed, so building and testing need no sox. No dither, so each run writes the same bytes.
# Every clip is mono 16-bit at 44.1 kHz, under 1.5 s, with soft edges, and peak-normalised to -4 dBFS so
# none is harsh; SfxSettings balances them against each other with its volumes.
set -euo pipefail
cd "$(dirname "$0")/.."

out=assets/sounds/sfx
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fmt=(-r 44100 -c 1 -b 16 -e signed-integer)
# A logarithmic fade-in clicks, so tones ramp in on a quarter sine and only fade out logarithmically.
# Every sox call: quiet, no dither, repeatable noise.
sx() { sox -q -D -R "$@"; }
# A raw layer in a temporary file: $1 name, then synth arguments and effects.
layer() {
  local name=$1
  shift
  sx -n "${fmt[@]}" "$tmp/$name.wav" "$@"
}
# Mixes the named layers into $1 (a clip name) and normalises it.
mixto() {
  local name=$1
  shift
  local inputs=()
  for l in "$@"; do inputs+=("$tmp/$l.wav"); done
  if [ ${#inputs[@]} -eq 1 ]; then
    sx "${inputs[0]}" "${fmt[@]}" "$out/$name.wav" gain -n -4
  else
    sx -m "${inputs[@]}" "${fmt[@]}" "$out/$name.wav" gain -n -4
  fi
}
# One note of a tune: $1 name, $2 pitch (Hz or note name), $3 seconds.
note() {
  layer "$1" synth "$3" triangle "$2" sine "$2" remix - fade h 0.006 "$3" "$(awk "BEGIN { print $3 * 0.7 }")" \
    lowpass 3500
}

# uiClick: a soft, short tick, more felt than heard.
layer click synth 0.045 sine 1450 fade h 0.001 0.045 0.04 lowpass 4000
layer clickbody synth 0.03 sine 520 fade h 0.001 0.03 0.028
mixto uiClick click clickbody

# place: a thud, a low falling tone with a breath of dust.
layer thud synth 0.26 sine 170-52 fade q 0.002 0.26 0.24
layer thuddust synth 0.12 brownnoise fade h 0.002 0.12 0.11 lowpass 700 vol 0.5
mixto place thud thuddust

# destroy: a crunch and a pop, for a tool taken away.
layer crunch synth 0.22 pinknoise fade l 0.001 0.22 0.2 bandpass 1800 1.2q tremolo 38 70
layer pop synth 0.12 sine 420-90 fade q 0.001 0.12 0.1
mixto destroy crunch pop

# drown: a splash falling into bubbles.
layer splash synth 0.55 whitenoise fade l 0.01 0.55 0.5 lowpass 2400 lowpass 1800 vol 0.8
layer bubble1 synth 0.06 sine 620-980 fade h 0.005 0.06 0.05 pad 0.32
layer bubble2 synth 0.05 sine 760-1150 fade h 0.005 0.05 0.04 pad 0.48
layer bubble3 synth 0.07 sine 540-880 fade h 0.005 0.07 0.06 pad 0.6
mixto drown splash bubble1 bubble2 bubble3

# jump: a spring's boing under a short rush of air as a jumper fires a walker up.
layer spring synth 0.2 sine 240-760 fade q 0.002 0.2 0.14 vol 0.7
layer jumpair synth 0.32 pinknoise fade q 0.08 0.32 0.2 bandpass 1400 0.9q vol 0.9
mixto jump spring jumpair

# throw: the catapult arm's thwack, then a longer, deeper whoosh as the walker flies.
layer thwack synth 0.09 sine 150-60 fade q 0.001 0.09 0.08
layer thwackcrack synth 0.03 whitenoise vol 0.5 fade l 0.001 0.03 0.025 highpass 1800
layer throwair synth 0.5 pinknoise fade q 0.18 0.5 0.3 bandpass 800 0.7q vol 1.6 pad 0.04
mixto throw thwack thwackcrack throwair

# land: a soft, low footfall with a breath of dust, quieter than a tool being placed.
layer landthud synth 0.16 sine 120-48 fade q 0.002 0.16 0.14
layer landdust synth 0.1 brownnoise fade h 0.002 0.1 0.09 lowpass 600 vol 0.4
mixto land landthud landdust

# turn: a redirector swings a walker round, a quick swish with a small rising click of the arrow.
layer swish synth 0.16 pinknoise fade q 0.03 0.16 0.1 bandpass 2600 1.1q vol 0.8
layer turnclick synth 0.05 sine 660-990 fade h 0.002 0.05 0.04 vol 0.6
mixto turn swish turnclick

# hammerHit: a crack, a heavy thump and the rubble of a wall coming down.
layer crack synth 0.05 whitenoise vol 0.6 fade l 0.001 0.05 0.045 highpass 1500
layer hitthump synth 0.22 sine 110-38 fade q 0.001 0.22 0.2
layer rubble synth 0.4 brownnoise fade h 0.01 0.4 0.3 tremolo 23 70 lowpass 1600 vol 0.7 pad 0.03
mixto hammerHit crack hitthump rubble

# finished: a bright little chime when a walker makes it.
layer chime1 synth 0.8 sine E6 fade q 0.004 fade l 0 0.8 0.77
layer chime2 synth 0.6 sine B6 fade q 0.004 fade l 0 0.6 0.58 vol 0.35 pad 0.06
mixto finished chime1 chime2

# win: a short rising jingle, C major up to the octave.
note w1 C5 0.11
note w2 E5 0.11
note w3 G5 0.11
note w4 C6 0.45
sx "$tmp/w1.wav" "$tmp/w2.wav" "$tmp/w3.wav" "$tmp/w4.wav" "${fmt[@]}" "$tmp/winmel.wav"
layer winspark synth 0.45 sine G6 fade q 0.004 fade l 0 0.45 0.44 vol 0.25 pad 0.33
mixto win winmel winspark

# loose: a short falling tune, a soft sad trombone of three steps down and a longer last one.
note l1 G4 0.22
note l2 F#4 0.22
note l3 F4 0.22
layer l4 synth 0.55 triangle E4 sine E4 remix - tremolo 6 25 fade h 0.006 0.55 0.4 lowpass 3000
sx "$tmp/l1.wav" "$tmp/l2.wav" "$tmp/l3.wav" "$tmp/l4.wav" "${fmt[@]}" "$tmp/loose.wav"
mixto loose loose

# kek: something silly, two quick squeaks going up and a boing.
layer k1 synth 0.07 triangle 700-1100 fade h 0.004 0.07 0.03 lowpass 2500
layer k2 synth 0.07 triangle 800-1300 fade h 0.004 0.07 0.03 lowpass 2500 pad 0.11
layer boing synth 0.35 sine 220-520 tremolo 14 40 fade h 0.01 0.35 0.25 pad 0.22
mixto kek k1 k2 boing

# buy: a look bought, two bright coin notes and a shimmer.
layer coin1 synth 0.09 square B5 sine B5 remix - vol 0.4 fade h 0.002 0.09 0.05 lowpass 5000
layer coin2 synth 0.32 square E6 sine E6 remix - vol 0.4 fade h 0.002 0.32 0.26 lowpass 5000 pad 0.08
layer shimmer synth 0.3 sine 2600 tremolo 24 60 fade h 0.02 0.3 0.25 vol 0.25 pad 0.1
mixto buy coin1 coin2 shimmer

echo "make-sounds: wrote $(ls "$out" | wc -l) files to $out"
for f in "$out"/*.wav; do
  printf '  %-14s %ss\n' "$(basename "$f")" "$(soxi -D "$f")"
done

# Music (assets/sounds/music/): one short loop a mood, mono at 22.05 kHz to stay small, peak-normalised to
# -6 dBFS; SfxSettings plays it well under the effects. Every note dies away inside its own length, so the
# end runs into the start without a click. The playable advert leaves the music out.
mus=assets/sounds/music
mkdir -p "$mus"
mfmt=(-r 22050 -c 1 -b 16 -e signed-integer)
# A soft plucked note: $1 file, $2 pitch, $3 seconds, $4 gain.
pluck() {
  sx -n "${mfmt[@]}" "$1" synth "$3" triangle "$2" sine "$2" remix - \
    fade h 0.01 "$3" "$(awk "BEGIN { print $3 * 0.85 }")" lowpass 2600 vol "$4"
}
# A line of notes at one length each: $1 file, $2 seconds a note, $3 gain, then the pitches ("-" rests).
line() {
  local file=$1 len=$2 gain=$3 i=0 parts=()
  shift 3
  for p in "$@"; do
    if [ "$p" = - ]; then
      sx -n "${mfmt[@]}" "$tmp/n$i.wav" trim 0 "$len"
    else
      pluck "$tmp/n$i.wav" "$p" "$len" "$gain"
    fi
    parts+=("$tmp/n$i.wav")
    i=$((i + 1))
  done
  sx "${parts[@]}" "${mfmt[@]}" "$file"
}
# Mixes the layers ($2...) into the track $1, cut to the length of the first.
track() {
  local name=$1 first=$2
  shift
  local len
  len=$(soxi -D "$first")
  sx -m "$@" "${mfmt[@]}" "$mus/$name.wav" trim 0 "$len" gain -n -6
}

# menu: an unhurried tune over a warm bass, C - A minor - F - G at 84 beats a minute, 8 bars of 2 beats.
beat=0.357
line "$tmp/menumel.wav" "$beat" 0.8 \
  E5 G5 C6 G5  E5 A5 C6 A5  F5 A5 C6 A5  D5 G5 B5 G5 \
  E5 G5 C6 E6  C6 A5 E5 A5  F5 A5 C6 F6  D6 B5 G5 -
line "$tmp/menubass.wav" "$(awk "BEGIN { print $beat * 4 }")" 1.0 C3 A2 F2 G2 C3 A2 F2 G2
track menu "$tmp/menumel.wav" "$tmp/menubass.wav"

# run: a busier loop for the level, A minor - F - C - G at 120 beats a minute, eighths over a pulsing bass
# and a soft tick on the off-beats.
eighth=0.25
line "$tmp/runmel.wav" "$eighth" 0.7 \
  A4 C5 E5 C5 A4 C5 E5 A5  F4 A4 C5 A4 F4 A4 C5 F5  C5 E5 G5 E5 C5 E5 G5 C6  G4 B4 D5 B4 G4 B4 D5 G5 \
  A4 C5 E5 A5 E5 C5 A4 E5  F4 A4 C5 F5 C5 A4 F4 C5  C5 E5 G5 C6 G5 E5 C5 G5  B4 D5 G5 B5 D6 B5 G5 -
line "$tmp/runbass.wav" "$(awk "BEGIN { print $eighth * 2 }")" 1.0 \
  A2 A2 A2 A2 F2 F2 F2 F2 C3 C3 C3 C3 G2 G2 G2 G2 A2 A2 A2 A2 F2 F2 F2 F2 C3 C3 C3 C3 G2 G2 G2 G2
sx -n "${mfmt[@]}" "$tmp/tick.wav" synth 0.04 pinknoise fade h 0.002 0.04 0.035 highpass 5000 vol 0.25 pad 0.25 0.21
ticks=()
for _ in $(seq 32); do ticks+=("$tmp/tick.wav"); done
sx "${ticks[@]}" "${mfmt[@]}" "$tmp/runticks.wav"
track run "$tmp/runmel.wav" "$tmp/runbass.wav" "$tmp/runticks.wav"

echo "make-sounds: wrote $(ls "$mus" | wc -l) files to $mus"
for f in "$mus"/*.wav; do
  printf '  %-14s %ss %s bytes\n' "$(basename "$f")" "$(soxi -D "$f")" "$(stat -c %s "$f")"
done
