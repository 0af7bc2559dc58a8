# Shared by the benchmark scripts, which source it.

# Installs a peer tool's Debian package when its command is missing.
install_peer() { # command package
  command -v "$1" >/dev/null && return
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$2" >/dev/null
}

# How to enter a network namespace of one's own: as root, or through a user
# namespace.
unshare_args=(--net)
[ "$(id -u)" -eq 0 ] || unshare_args=(--user --map-root-user --net)
