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

# The staff view: a grand staff on paper, 90 pixels high as the view is at 100% zoom, one
# diatonic step every 3 pixels: E2 (note 40) at y 85, the top line F5 at y 19; the rows above
# stay clear for the chord names, which the view writes in black. Treble lines E4 G4 B4 D5 F5,
# bass lines G2 B2 D3 F3 A3, middle C on a ledger line between them.
paper='#fbf9f2'
staffline='#8a8f98'
noteink='#141414'
staffh=90
e2y=85
stepy() { echo $((e2y - 3 * $1)); }   # the y of the diatonic step $1 above E2
lines=""
for d in 2 4 6 8 10 14 16 18 20 22; do lines="$lines line 0,$(stepy "$d") W,$(stepy "$d")"; done
staff() { echo "$lines" | sed "s/W/$1/g"; }
# Curves drawn four times as large and scaled down keep their shape at this size: $1 = width,
# $2 = the drawing in the picture's own pixels, $3 = the file of the ink on a clear ground.
ink() {
  convert -size $(($1 * 4))x$((staffh * 4)) xc:none -fill none -stroke "$noteink" -draw "scale 4,4 $2" \
    -resize 25% "$3"
}
# Lines through the points "x,y x,y ..." (a polyline would be closed by ImageMagick).
segments() { echo "$1" | awk '{ for (i = 1; i < NF; i++) printf "line %s %s ", $i, $(i + 1) }'; }
# Paper, staff lines and the extra lines $3 of a picture $1 wide, its ink $2 on top, saved as $4.
paper() {
  convert -size "$1x$staffh" "xc:$paper" +antialias -stroke "$staffline" -draw "$(staff $(($1 - 1))) $3" \
    "$2" -composite -type Palette -compress None "BMP3:$4"
}

# The clefs, drawn in units of a tenth of a line space round the middle line of each staff.
treble=$(awk 'BEGIN {
  pi = 3.14159265
  for (i = 0; i <= 80; i++) {   # the curl round the G line, from inside out
    a = pi + i * 3.2 * pi / 80
    r = 3 + 9 * i / 80
    printf "%.2f,%.2f ", 2 + 1.05 * r * cos(a), 11 - r * sin(a)
  }
  print "-9,0 -7,-9 -3,-19 1,-28 4,-35 6,-38 7.5,-35 7,-29 4,-23 0,-16 -1,-8 0,4 1,16 1.5,25 0.5,30 -2,32 -5,30.5"
}')
bass="-6,0 -6.5,-4 -4,-8 1,-10 6,-9 10,-5 11,1 10,8 6,15 0,21 -7,26"
unit='scale 0.6,0.6 stroke-width 1.7 stroke-linecap round'
ink 400 "push graphic-context translate 37,$(stepy 18) $unit $(segments "$treble")
  stroke none fill $noteink circle -4.3,29 -1.3,29 pop graphic-context
  push graphic-context translate 37,$(stepy 8) $unit $(segments "$bass")
  stroke none fill $noteink circle -5,0 -1.5,0 circle 16,-5 16,-3.3 circle 16,5 16,6.7 pop graphic-context
  stroke-width 1.5 line 4,$(stepy 22) 4,$(stepy 2)" "$tmp/clefs.png"
convert -size 400x$staffh xc:none "$tmp/clear.png"
# The start is as wide as a tile: the tiles follow it every 400 pixels.
paper 400 "$tmp/clefs.png" "" "$res/shpent_1.bmp"
paper 400 "$tmp/clear.png" "" "$res/shpent_2.bmp"

# Note pictures: note 40 (E2) to 76 (E5), the head on its line or space, a sharp before the
# black keys, a ledger line at E2 and at middle C.
letters="0 0 1 1 2 3 3 4 4 5 5 6"   # the letter of each semitone from C (C = 0 .. B = 6)
sharps="0 1 0 1 0 0 1 0 1 0 1 0"
for note in $(seq 40 76); do
  within=$((note % 12))
  letter=$(echo "$letters" | cut -d' ' -f$((within + 1)))
  sharp=$(echo "$sharps" | cut -d' ' -f$((within + 1)))
  d=$(( (note / 12) * 7 + letter - 23 ))   # steps above E2, whose octave is 3 and letter 2
  y=$(stepy "$d")
  ledger=""
  if [ "$d" -eq 0 ] || [ "$d" -eq 12 ]; then ledger="line 8,$y 22,$y"; fi
  sharpdraw=""
  if [ "$sharp" -eq 1 ]; then
    sharpdraw="stroke-width 1 line 3,$((y - 6)) 3,$((y + 7)) line 6,$((y - 7)) 6,$((y + 6))
      stroke-width 1.5 line 1,$((y - 1)) 8,$((y - 3)) line 1,$((y + 3)) 8,$((y + 1))"
  fi
  ink 24 "$sharpdraw stroke none fill $noteink
    push graphic-context translate 15,$y rotate -20 ellipse 0,0 4.2,2.9 0,360 pop graphic-context" "$tmp/note.png"
  paper 24 "$tmp/note.png" "$ledger" "$res/note$note.bmp"
done

# A text document's icon, 32 x 32 on a transparent ground: a page with a folded corner and
# lines of writing, for pictures that stand for a TXT or RTF file.
convert -size 32x32 xc:none -fill '#f4f4f0' -stroke "$ink" -strokewidth 1 \
  -draw "polygon 6,2 20,2 26,8 26,29 6,29" -fill "$ink" -draw "polygon 20,2 20,8 26,8" \
  -stroke "$accent" -draw "line 9,12 23,12" -draw "line 9,16 23,16" -draw "line 9,20 23,20" -draw "line 9,24 18,24" \
  "$res/text.gif"
