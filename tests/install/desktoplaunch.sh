#!/usr/bin/env bash
# Installs into a temporary DESTDIR and launches the installed menu entry with
# `gio launch` on a virtual display, as a desktop does: the main window must
# appear. Then ends that program by its process id.
#   desktoplaunch.sh <build folder>
set -euo pipefail
build=$1
if [ -z "${HALVIX_ON_XVFB:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "SKIP: xvfb-run missing"; exit 77; }
  HALVIX_ON_XVFB=1 exec xvfb-run -a "$0" "$@"
fi

root=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
home=$root/home
mkdir -p -m 700 "$home"
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_RUNTIME_DIR=$home
export PATH=$root/usr/bin:$PATH QT_LOGGING_RULES='qt.multimedia*=false'
unset QT_QPA_PLATFORM
gio launch "$root/usr/share/applications/halvix.desktop"

# The main window: the program's name as title, its class the menu entry's
# StartupWMClass (so that a dock matches the two).
window=
for _ in $(seq 1 300); do
  window=$(xwininfo -root -children 2>/dev/null | awk '/"Halvix": \("halvix" "Halvix"\)/ { print $1; exit }')
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { xwininfo -root -children; fail "no main window appeared"; }
pid=$(xprop -id "$window" _NET_WM_PID | awk '{ print $NF }')
[ "$(readlink "/proc/$pid/exe")" = "$root/usr/bin/halvix" ] || fail "the window is not the installed program's"
echo "the menu entry opened the main window"
