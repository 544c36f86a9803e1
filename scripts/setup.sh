#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need.
# Safe to run again: it installs only what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libqt6sql6-sqlite qt6-translations-l10n
  libsqlite3-dev sqlite3 librtmidi-dev libasound2-dev libfluidsynth-dev timgm6mb-soundfont
  libmpg123-dev libsndfile1-dev libsamplerate0-dev librubberband-dev libsoundtouch-dev libmp3lame-dev libcurl4-openssl-dev libtag1-dev
  portaudio19-dev libjack-dev libmpv-dev libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
  mdbtools libmdb3 mdbtools-dev
  liblilv-dev libsuil-dev lv2-dev libx11-dev so-synth-lv2
  libhyphen-dev hyphen-en-us hyphen-it hyphen-de hyphen-fr hyphen-es
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xfonts-base fonts-crosextra-carlito imagemagick lame sox espeak-ng ffmpeg unrtf xdotool
  locales openssl
  jackd1 strace dbus-daemon
  fluidsynth
  rt-tests
  python3-mido
  mold
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The tests check that our files do not change under locales that write a decimal comma.
for loc in it_IT de_DE; do
  if ! locale -a 2>/dev/null | grep -qi "^${loc}\.utf-\?8$"; then
    $SUDO sed -i "s/^# *\(${loc}\.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -q "^${loc}\.UTF-8 UTF-8" /etc/locale.gen || echo "${loc}.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    need_gen=1
  fi
done
if [ "${need_gen:-0}" = 1 ]; then
  $SUDO locale-gen >/dev/null
fi
