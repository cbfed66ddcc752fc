#!/bin/sh
# Checks that the Debian packages the build and the tests need are installed.
# As root it installs the missing ones; otherwise it names them and stops.
set -e
PACKAGES="cmake ninja-build g++ clang libclang-rt-14-dev pkg-config libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev universal-ctags"
missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = "0" ]; then
  echo "Installing missing packages:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >/dev/null
  apt-get install -y -qq $missing >/dev/null
else
  echo "These Debian packages are missing:$missing"
  echo "Install them (for example: sudo apt-get install$missing) and run make again."
  exit 1
fi
