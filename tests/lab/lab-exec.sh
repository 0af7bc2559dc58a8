#!/usr/bin/env bash
# lab-exec.sh PROGRAM [ARGS...]
# Runs a test program inside the lab's client namespace (its resolv.conf
# names 127.0.0.1 there). Without root or without the lab the program runs
# here with HALVIX_LAB unset, and its lab tests skip and say why.
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/lab.env"

if [ "$(id -u)" -eq 0 ] && [ -e "/run/netns/$LAB_CLIENT" ]; then
  export HALVIX_LAB="$LAB_CLIENT"
  export HALVIX_LAB_DIR="$here"
  exec ip netns exec "$LAB_CLIENT" "$@"
fi
unset HALVIX_LAB
exec "$@"
