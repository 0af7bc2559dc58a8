#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR under a /usr prefix, checks the
# tree and the desktop files, and runs the installed program offscreen: it
# must find its sounds under share/ (the build folder's copies are not
# beside it) and end on its own.
#   installtree.sh <build folder>
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
usr=$root/usr
fail() { echo "FAIL: $*" >&2; exit 1; }

for f in bin/halvix libexec/halvix/halvix-icmp-helper \
         share/halvix/Sounds/startup.wav share/halvix/Sounds/shutdown.wav \
         share/icons/hicolor/scalable/apps/halvix.svg \
         share/applications/halvix.desktop \
         share/metainfo/org.example.halvix.metainfo.xml \
         share/man/man1/halvix.1 share/bash-completion/completions/halvix; do
  [ -f "$usr/$f" ] || fail "missing $f"
done
[ -x "$usr/bin/halvix" ] || fail "bin/halvix is not executable"
[ -x "$usr/libexec/halvix/halvix-icmp-helper" ] || fail "the probe helper is not executable"
# Installing grants nothing: the capability is the package's or the
# administrator's step.
caps=$(getcap "$usr/bin/halvix" "$usr/libexec/halvix/halvix-icmp-helper")
[ -z "$caps" ] || fail "cmake --install set capabilities: $caps"
for size in 16 32 48 256; do
  png=$usr/share/icons/hicolor/${size}x${size}/apps/halvix.png
  [ -f "$png" ] || fail "missing ${size}px icon"
  file -b "$png" | grep -q "PNG image data, $size x $size" || fail "$png is $(file -b "$png")"
done
# Nothing else lands outside the prefix.
[ "$(ls -A "$root")" = usr ] || fail "installed outside the prefix: $(ls -A "$root")"

desktop-file-validate "$usr/share/applications/halvix.desktop"

# The manual page reads without a warning; the completion loads and offers
# the commands.
warnings=$(groff -man -ww -z "$usr/share/man/man1/halvix.1" 2>&1)
[ -z "$warnings" ] || fail "groff warns about halvix.1: $warnings"
completion=$(bash -c 'source "$1"; complete -p halvix; COMP_WORDS=(halvix sw); COMP_CWORD=1; _halvix; echo "${COMPREPLY[*]}"' _ \
  "$usr/share/bash-completion/completions/halvix")
echo "$completion" | grep -q -- '-F _halvix halvix' || fail "the completion does not register: $completion"
echo "$completion" | grep -qx 'sweep' || fail "the completion does not offer sweep: $completion"
# The installed command line runs without a display.
env -u DISPLAY -u WAYLAND_DISPLAY "$usr/bin/halvix" calc 10.0.0.0/8 --json | grep -q '"addresses": "16777216"' ||
  fail "halvix calc does not run without a display"
appstreamcli validate --no-net "$usr/share/metainfo/org.example.halvix.metainfo.xml" >/dev/null ||
  appstreamcli validate --no-net "$usr/share/metainfo/org.example.halvix.metainfo.xml"
grep -q '<release version="2.35"' "$usr/share/metainfo/org.example.halvix.metainfo.xml" || fail "release 2.35 missing"

# The installed program, run with its settings in a fresh folder.
home=$root/home
mkdir -p -m 700 "$home"
out=$root/out
err=$root/err
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_RUNTIME_DIR=$home \
  QT_QPA_PLATFORM=offscreen \
  QT_LOGGING_RULES='qt.multimedia*=false' \
  timeout 60 "$usr/bin/halvix" --self-test >"$out" 2>"$err" || { cat "$out" "$err"; fail "the installed program failed"; }
grep -qx "sound $usr/share/halvix/Sounds/startup.wav" "$out" || { cat "$out"; fail "start sound not found under share/"; }
grep -qx "sound $usr/share/halvix/Sounds/shutdown.wav" "$out" || { cat "$out"; fail "exit sound not found under share/"; }
# Started from a menu nobody reads standard error; nothing of the program's
# own may go there. What remains are this machine's lacks that a desktop
# does not have: the offscreen platform's notes and no sound server.
if grep -v -e 'This plugin does not support propagateSizeHints' \
           -e '^PulseAudioService: pa_context_connect() failed' \
           -e '^No audio device detected' "$err"; then
  fail "the program wrote the lines above to standard error"
fi
echo "installed tree and program OK"
