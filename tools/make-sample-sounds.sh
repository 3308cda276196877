#!/bin/bash
# Makes the sample game's own sounds with sox:
#   Sounds/theme.ogg  a short looping melody (stereo Ogg Vorbis, long enough
#                     to stream through the channels' two buffers)
#   Sounds/menu.ogg   the menus' music: slow chords in C major over a low
#                     C, a loop of its own (stereo Ogg Vorbis)
#   Sounds/click.wav  a short click (16-bit mono PCM, buffered whole)
#   Sounds/chime.wav  a two-note chime (16-bit mono PCM, buffered whole)
#   Sounds/waves.ogg  the harbour's ambient sound: waves washing in and out,
#                     a loop (stereo Ogg Vorbis)
# and the sound list sounds.xml that names them.
# Usage: tools/make-sample-sounds.sh [assets folder]   (default samples/Assets)
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
assets="${1:-$here/samples/Assets}"
sounds="$assets/Sounds"
mkdir -p "$sounds"

# Melody: eight plucked notes of an A minor arpeggio over a soft drone,
# 0.3 s each (2.4 s, 22050 Hz stereo), with a short fade so that the loop
# point does not click. The band from 1850 to 2100 Hz is taken out of it:
# the chime rings there, so a recording shows the chime apart from the music.
notes=(A3 C4 E4 A4 G4 E4 C4 E4)
args=()
for n in "${notes[@]}"; do
    args+=(synth 0.3 pluck "$n" :)
done
unset 'args[${#args[@]}-1]'
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
sox -q -R -n -r 22050 -c 1 "$tmp/notes.wav" "${args[@]}"
sox -q -R -n -r 22050 -c 1 "$tmp/drone.wav" synth 2.4 sine A2 gain -18
sox -q -R -m "$tmp/notes.wav" "$tmp/drone.wav" -c 2 "$tmp/mix.wav" remix 1 1 sinc -a 90 2100-1850 gain -n -3 fade t 0.01 2.4 0.05
sox -q -R "$tmp/mix.wav" -C 2 "$sounds/theme.ogg"

# Menu music: four chords of 1.2 s (C, A minor, F, G), each a soft triad
# that swells and fades, over a quiet low drone; the fades at both ends
# make a seamless loop. Like the level's music, it leaves the chime's band
# free.
chords=("C4 E4 G4" "A3 C4 E4" "F3 A3 C4" "G3 B3 D4")
parts=()
for i in "${!chords[@]}"; do
    read -r a b c <<<"${chords[$i]}"
    sox -q -R -n -r 22050 -c 1 "$tmp/chord$i.wav" synth 1.2 sine "$a" sine "$b" sine "$c" \
        remix 1,2,3 gain -12 fade h 0.35 1.2 0.45
    parts+=("$tmp/chord$i.wav")
done
sox -q -R "${parts[@]}" "$tmp/chords.wav"
sox -q -R -n -r 22050 -c 1 "$tmp/low.wav" synth 4.8 sine C2 gain -20
sox -q -R -m "$tmp/chords.wav" "$tmp/low.wav" -c 2 "$tmp/menu.wav" remix 1 1 sinc -a 90 2100-1850 gain -n -3 fade t 0.05 4.8 0.05
sox -q -R "$tmp/menu.wav" -C 2 "$sounds/menu.ogg"

# Click: 15 ms of a falling square burst.
sox -q -R -n -r 22050 -c 1 -b 16 "$sounds/click.wav" synth 0.015 square 1800-300 gain -8 fade t 0 0.015 0.01

# Chime: two bell-like tones, 0.45 s; the second rings at B6 (1976 Hz), in
# the band the music leaves free.
sox -q -R -n -r 22050 -c 1 "$tmp/chime1.wav" synth 0.45 sine E5 sine E6 remix 1,2 gain -6 fade t 0.005 0.45 0.4
sox -q -R -n -r 22050 -c 1 "$tmp/chime2.wav" synth 0.45 sine B5 sine B6 remix 1v0.5,2v1 gain -6 fade t 0.005 0.45 0.4 pad 0.12
sox -q -R -m "$tmp/chime1.wav" "$tmp/chime2.wav" -b 16 "$sounds/chime.wav" gain -n -4 trim 0 0.57

# Waves: pink noise between 300 and 900 Hz that swells and ebbs once in
# 4.8 s, with short fades at both ends for a seamless loop. It stays clear
# of the music's drone below 150 Hz and of the chime's band.
sox -q -R -n -r 22050 -c 2 "$tmp/waves.wav" synth 4.8 pinknoise sinc -a 90 -t 60 300-900 tremolo 0.2083 70 \
    gain -n -12 fade t 0.05 4.8 0.05
sox -q -R "$tmp/waves.wav" -C 2 "$sounds/waves.ogg"

# The sound list: it must start with its root element (no XML declaration).
cat > "$assets/sounds.xml" <<'XML'
<SOUNDS>
  <SOUND ID="theme" path="Sounds/theme.ogg"/>
  <SOUND ID="menu" path="Sounds/menu.ogg"/>
  <SOUND ID="click" path="Sounds/click.wav"/>
  <SOUND ID="chime" path="Sounds/chime.wav"/>
  <SOUND ID="waves" path="Sounds/waves.ogg"/>
</SOUNDS>
XML
