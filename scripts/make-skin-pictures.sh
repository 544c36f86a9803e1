#!/bin/sh
# Draws the interface pictures of resources/res with ImageMagick: the 23 theme backgrounds,
# the icons, the slider and progress pictures and the staff view's pieces. Run it from the
# repository's top folder after changing a drawing; the pictures it makes are committed.
set -eu

res=resources/res
mkdir -p "$res"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

ink='#dcdcdc'      # the light grey of the window icons
accent='#55a0b7'   # the logo's blue
panel='#101a2a'    # dark blue behind small pictures

# Theme backgrounds: a dark gradient with two soft circles, one hue per theme. The .rsc name
# keeps its format inside the file (JPEG).
hues="215 220 205 230 195 240 210 185 250 200 225 175 260 215 190 235 205 170 245 220 180 255 215"
n=0
for hue in $hues; do
  top="hsl($hue,45%,15%)"
  bottom="hsl($hue,50%,4%)"
  circle1="hsla($hue,45%,25%,0.45)"
  circle2="hsla($hue,40%,20%,0.35)"
  # The circles wander round the picture from theme to theme.
  x1=$((900 + (n * 137) % 600)); y1=$((120 + (n * 89) % 260))
  x2=$((200 + (n * 71) % 500)); y2=$((700 + (n * 53) % 220))
  convert -size 1600x1000 "gradient:$top-$bottom" \
    -fill "$circle1" -draw "circle $x1,$y1 $((x1 + 420)),$y1" \
    -fill "$circle2" -draw "circle $x2,$y2 $((x2 + 380)),$y2" \
    -blur 0x2 -strip -quality 80 "jpeg:$res/lfs$n.rsc"
  n=$((n + 1))
done

# Window-size icons, 16 x 16 on a transparent ground.
convert -size 16x16 xc:none -fill none -stroke "$ink" -strokewidth 2 \
  -draw "rectangle 3,5 10,12" -draw "line 6,2 13,2" -draw "line 13,2 13,9" "$res/windowed.gif"

# Karaoke song icons: a microphone, crossed out for songs without lyrics.
mic() {
  convert -size 16x16 xc:none -fill "$1" -stroke none \
    -draw "roundrectangle 5,1 10,8 2,2" -fill none -stroke "$1" -strokewidth 1 \
    -draw "arc 3,4 12,11 0,180" -draw "line 7,11 7,14" -draw "line 8,11 8,14" -draw "line 5,14 10,14" "$2"
}
mic "$accent" "$res/kar.gif"
mic '#6b7685' "$tmp/nokar.png"
convert "$tmp/nokar.png" -stroke '#c05050' -strokewidth 2 -draw "line 2,14 14,2" "$res/Nokar.gif"

# The CD+G box's idle picture: the logo's bars, small, on the dark panel.
bars() {
  # $1 = left, $2 = bottom, $3 = bar width, $4 = gap, $5 = scale in tenths
  x=$1
  for h in 4 8 13 9 15 11 6; do
    hh=$((h * $5 / 10))
    printf ' rectangle %d,%d %d,%d' "$x" $(($2 - hh)) $((x + $3 - 1)) "$2"
    x=$((x + $3 + $4))
  done
}
convert -size 288x192 "gradient:#16233a-#05080f" -fill "$accent" -draw "$(bars 102 120 8 4 40)" \
  "$res/SmallLogo.gif"

# Notification pictures: a bell, idle and with a new notice.
bell() {
  # $1 = colour, $2 = width, $3 = height, $4 = left
  printf 'fill %s path "M %d,%d C %d,%d %d,%d %d,%d L %d,%d L %d,%d L %d,%d C %d,%d %d,%d %d,%d Z" circle %d,%d %d,%d' \
    "$1" "$4" $(($3 - 8)) "$4" 2 $(($4 + 16)) 2 $(($4 + 16)) $(($3 - 8)) \
    $(($4 + 18)) $(($3 - 6)) $(($4 - 2)) $(($3 - 6)) "$4" $(($3 - 8)) \
    "$4" $(($3 - 8)) "$4" $(($3 - 8)) "$4" $(($3 - 8)) \
    $(($4 + 8)) $(($3 - 4)) $(($4 + 10)) $(($3 - 4))
}
convert -size 24x24 xc:none -draw "$(bell "$ink" 24 24 4)" -fill '#e0a040' -draw "circle 19,5 22,5" \
  "gif:$res/notify2.rsc"
convert -size 240x40 "xc:$panel" -fill none -stroke '#24344c' -draw "rectangle 0,0 239,39" -stroke none \
  -draw "$(bell '#6b7685' 34 34 12)" -fill '#24344c' -draw "rectangle 44,17 220,21" "gif:$res/notify3.rsc"
convert -size 240x40 "xc:$panel" -fill none -stroke "$accent" -draw "rectangle 0,0 239,39" -stroke none \
  -draw "$(bell "$ink" 34 34 12)" -fill '#e0a040' -draw "circle 29,9 33,9" -fill "$accent" \
  -draw "rectangle 44,17 220,21" "gif:$res/notify4.rsc"

# Slider thumbs: plain and with the focus; the second-track slider on and off.
thumb() {
  convert -size 28x14 "gradient:$1-$2" -fill none -stroke "$3" -draw "rectangle 0,0 27,13" \
    -draw "line 13,3 13,10" -draw "line 14,3 14,10" -type Palette "BMP3:$4"
}
thumb '#5a6a80' '#2a3548' '#8a9ab0' "$res/slid1.bmp"
thumb '#6fb4ca' '#2f6477' '#d0f0ff' "$res/slid2.bmp"
thumb '#e0a040' '#8a5a18' '#ffe0a0' "$res/sectrack.bmp"
thumb '#4a5260' '#262b34' '#6b7685' "$res/sectrackOff.bmp"

# The progress bars' background: dark, with a tick every tenth.
ticks=""
for i in 1 2 3 4 5 6 7 8 9; do ticks="$ticks line $((i * 40)),9 $((i * 40)),11"; done
convert -size 400x12 "gradient:#1b2940-#070b13" -stroke '#2c3e58' -draw "$ticks" "jpeg:$res/mbkv.rsc"

# The staff view: a grand staff 140 pixels high, one diatonic step every 5 pixels, E2 at the
# bottom (y 130) and E5 at the top (y 25). Treble lines E4 to F5, bass lines G2 to A3.
staffbg='#0c1422'
staffline='#5d6f88'
lines="line 0,20 W,20 line 0,30 W,30 line 0,40 W,40 line 0,50 W,50 line 0,60 W,60"
lines="$lines line 0,80 W,80 line 0,90 W,90 line 0,100 W,100 line 0,110 W,110 line 0,120 W,120"
staff() { echo "$lines" | sed "s/W/$1/g"; }
convert -size 400x140 "xc:$staffbg" -stroke "$staffline" -draw "$(staff 399)" -type Palette "BMP3:$res/shpent_2.bmp"
# The start is as wide as a tile: the tiles follow it every 400 pixels.
convert -size 400x140 "xc:$staffbg" -stroke "$staffline" -draw "$(staff 399)" -strokewidth 3 \
  -draw "line 2,20 2,120" -strokewidth 1 -draw "line 6,20 6,120" -type Palette "BMP3:$res/shpent_1.bmp"

# Note pictures: note 40 (E2) to 76 (E5), the head on its line or space, a sharp before the
# black keys, ledger lines below and above the staff and at middle C.
steps="0 0 1 2 2 3 3 4 5 5 6 6"   # diatonic step of each semitone from E, sharps on the step below
sharps="0 1 0 0 1 0 1 0 0 1 0 1"
for note in $(seq 40 76); do
  k=$((note - 40))
  octave=$((k / 12)); within=$((k % 12))
  step=$(echo "$steps" | cut -d' ' -f$((within + 1)))
  sharp=$(echo "$sharps" | cut -d' ' -f$((within + 1)))
  d=$((octave * 7 + step))
  y=$((130 - d * 5))
  draw="$(staff 23)"
  ledgers=""
  for ly in 130 70 10; do
    if [ "$ly" -eq 130 ] && [ "$y" -ge 125 ]; then ledgers="$ledgers line 9,130 22,130"; fi
    if [ "$ly" -eq 70 ] && [ "$y" -ge 65 ] && [ "$y" -le 75 ]; then ledgers="$ledgers line 9,70 22,70"; fi
    if [ "$ly" -eq 10 ] && [ "$y" -le 15 ]; then ledgers="$ledgers line 9,10 22,10"; fi
  done
  sharpdraw=""
  if [ "$sharp" -eq 1 ]; then
    sharpdraw="line 3,$((y - 5)) 3,$((y + 5)) line 6,$((y - 6)) 6,$((y + 4)) line 1,$((y - 1)) 8,$((y - 3)) line 1,$((y + 3)) 8,$((y + 1))"
  fi
  convert -size 24x140 "xc:$staffbg" -stroke "$staffline" -draw "$draw" -stroke '#c8d4e4' \
    ${ledgers:+-draw "$ledgers"} ${sharpdraw:+-draw "$sharpdraw"} -stroke none -fill '#e8eef6' \
    -draw "ellipse 15,$y 5,4 0,360" -type Palette "BMP3:$res/note$note.bmp"
done
