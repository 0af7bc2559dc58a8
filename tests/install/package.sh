#!/usr/bin/env bash
# Builds the Debian package from the existing build, inspects it, installs it
# with dpkg inside a throwaway root (an overlay over / in a private mount
# namespace, so the real system is never written), checks that the postinst
# gives the capability to the probe helper and to nothing else, and pings
# 127.0.0.1 with the installed program as user nobody in a fresh network
# namespace, where ping sockets are closed to every group: the replies can
# only come through the helper, and neither process may hold a capability
# while they come. Then removes it.
#   package.sh <build folder>      exit 77 (skipped) without root
set -euo pipefail
build=$(cd "$1" && pwd)
[ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root (dpkg, mount and network namespaces)"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/pkg/halvix_2.35_*.deb)

contents=$(dpkg-deb -c "$deb")
helper=/usr/libexec/halvix/halvix-icmp-helper
for f in ./usr/bin/halvix ".$helper" ./usr/share/halvix/Sounds/startup.wav ./usr/share/applications/halvix.desktop \
         ./usr/share/icons/hicolor/48x48/apps/halvix.png ./usr/share/metainfo/org.example.halvix.metainfo.xml; do
  grep -q " $f\$" <<<"$contents" || fail "package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "computed dependencies missing: $depends"
grep -qw 'traceroute' <<<"$depends" || fail "traceroute not a dependency: $depends"
dpkg-deb -e "$deb" "$work/control"
grep -qx "helper=\"$helper\"" "$work/control/postinst" && grep -q 'setcap cap_net_raw+ep "$helper"' "$work/control/postinst" ||
  fail "postinst grants the helper no capability"
! grep -q 'setcap[^"]*"/usr/bin/halvix"' "$work/control/postinst" || fail "postinst grants halvix a capability"
[ -x "$work/control/postinst" ] || fail "postinst is not executable"

cp "$deb" "$work/halvix.deb"
systemBefore=$(dpkg-query -W halvix 2>&1 || true)
# Inside the namespace: / is overlaid on a tmpfs that vanishes with it.
unshare --mount --propagation private bash -euo pipefail -s "$work" "$helper" <<'INSIDE'
work=$1
helper=$2
mkdir -p "$work/upper" "$work/root"
mount -t tmpfs scratch "$work/upper"
mkdir "$work/upper/data" "$work/upper/work"
mount -t overlay scratchroot -o "lowerdir=/,upperdir=$work/upper/data,workdir=$work/upper/work" "$work/root"
mount --rbind /dev "$work/root/dev"
mount -t proc proc "$work/root/proc"
r=$work/root
fail() { echo "FAIL: $*" >&2; exit 1; }

chroot "$r" dpkg -i "$work/halvix.deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }
grep -q "gave cap_net_raw to $helper only" "$work/dpkg.log" || { cat "$work/dpkg.log"; fail "postinst did not say what it did"; }
caps=$(chroot "$r" getcap "$helper")
grep -q 'cap_net_raw=ep' <<<"$caps" || fail "no capability on the probe helper: '$caps'"
caps=$(chroot "$r" getcap /usr/bin/halvix)
[ -z "$caps" ] || fail "the program holds a capability: '$caps'"
[ ! -u "$r/usr/bin/halvix" ] && [ ! -g "$r/usr/bin/halvix" ] || fail "the program is setuid or setgid"

home=$(chroot "$r" mktemp -d)
chroot "$r" chown nobody "$home"
runAsNobody() {
  # A new network namespace: only its loopback, and net.ipv4.ping_group_range
  # at the kernel's default that lets no group open a ping socket.
  unshare --net chroot "$r" sh -c 'ip link set lo up && exec "$@"' sh \
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.multimedia*=false' \
    timeout 60 "$@" --self-test
}
runAsNobody /usr/bin/halvix >"$work/ping.out" 2>&1 || { cat "$work/ping.out"; fail "no replies for nobody"; }
grep -q 'Reply from 127.0.0.1' "$work/ping.out" || { cat "$work/ping.out"; fail "no replies for nobody"; }
grep -qx 'sound /usr/share/halvix/Sounds/startup.wav' "$work/ping.out" || { cat "$work/ping.out"; fail "sounds"; }
# While the replies came, neither the program nor its helper held any
# capability: the helper gives its own up once its socket is open.
grep -qx 'capabilities /usr/bin/halvix 0000000000000000' "$work/ping.out" ||
  { cat "$work/ping.out"; fail "the program holds capabilities"; }
grep -qx "capabilities $helper 0000000000000000" "$work/ping.out" ||
  { cat "$work/ping.out"; fail "the helper did not run, or kept its capabilities"; }
# Without the helper's capability there is no reply, and the message names
# the helper and the sysctl: the helper's capability is what works.
chroot "$r" setcap -r "$helper"
status=0
runAsNobody /usr/bin/halvix >"$work/nocap.out" 2>&1 || status=$?
[ "$status" -eq 1 ] && grep -q "^message Error 70: Permission denied.*setcap cap_net_raw+ep $helper.*ping_group_range" "$work/nocap.out" ||
  { cat "$work/nocap.out"; fail "without the capability: exit $status, not the refusal; the check proves nothing"; }

chroot "$r" dpkg -r halvix >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -r"; }
[ ! -e "$r/usr/bin/halvix" ] || fail "dpkg -r left /usr/bin/halvix"
[ ! -e "$r/usr/share/applications/halvix.desktop" ] || fail "dpkg -r left the desktop entry"
INSIDE
[ "$(dpkg-query -W halvix 2>&1 || true)" = "$systemBefore" ] || fail "the real system's package database changed"
echo "package OK"
