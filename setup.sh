#!/usr/bin/env bash
# Installs every Debian package Halvix needs to build, run and test.
# Safe to run twice: apt-get runs only when a package is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-multimedia-dev
  libgl-dev
  qcoro-qt6-dev
  traceroute iproute2 nftables
  xvfb xauth x11-utils imagemagick sox
  fonts-liberation
  fonts-dejavu-core
  fonts-symbola
  librsvg2-bin
  desktop-file-utils appstream libglib2.0-bin
  dpkg-dev libcap2-bin libcap-dev file
  groff-base
  dnsmasq-base fping
  dbus-daemon
  tzdata
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
