#!/usr/bin/env bash
# Installs into a temporary DESTDIR and launches the installed menu entry with
# `gio launch` on a virtual display, as a desktop does: the main window must
# appear. Then ends that program by its process id.
#   desktoplaunch.sh <build folder>
set -euo pipefail
build=$1
for tool in Xvfb xauth gio xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done

root=$(mktemp -d)
pid=
xvfb=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A virtual display of our own. The server picks a free display number
# itself and writes it to the descriptor given with -displayfd once it takes
# connections, so two tests starting at once never pick the same one. It
# admits only clients with the cookie: the server reads every cookie in its
# file whatever display it names, the clients look theirs up by the number.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
: >"$root/server.auth"
: >"$root/client.auth"
xauth -q -f "$root/server.auth" add :0 . "$cookie"
Xvfb -displayfd 3 -auth "$root/server.auth" -nolisten tcp -screen 0 1280x1024x24 3>"$root/display" \
  >"$root/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 300); do
  grep -q '^[0-9][0-9]*$' "$root/display" 2>/dev/null && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$root/xvfb.log" >&2; fail "the virtual display did not start"; }
  sleep 0.1
done
display=:$(head -n 1 "$root/display")
[ "$display" != ":" ] || { cat "$root/xvfb.log" >&2; fail "the virtual display told no number"; }
export XAUTHORITY=$root/client.auth DISPLAY=$display
xauth -q add "$display" . "$cookie"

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
