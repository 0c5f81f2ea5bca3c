#!/usr/bin/env bash
# Installs with apt-get whatever the build and the tests need and the machine lacks.
# Quick when everything is present: it only asks dpkg.
set -euo pipefail

packages=(
  cmake g++ make googletest
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  wine wine64 xvfb xauth fonts-wine fonts-ipafont-gothic
  imagemagick xdotool pandoc
  strace
  clang libclang-rt-14-dev python3
  libssl-dev
  locales
  chromium nodejs
)

sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Wine maps Japanese file names to the Unix side only through a glibc locale of that language;
# without it no test could make or open a Japanese name.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  echo "Generating the ja_JP.UTF-8 locale"
  "${sudo_cmd[@]}" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
fi
