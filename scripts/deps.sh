#!/bin/sh
# Installs what building and testing need, when it is missing (Debian).
#   scripts/deps.sh [package ...]    the packages named are needed too
set -e
need=""
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "ok installed"; }
for p in cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev python3 python3-pyte socat lrzsz zip groff-base \
    nlohmann-json3-dev libpugixml-dev libminizip-dev zlib1g-dev libsodium-dev telnet ckermit faketime \
    websockify node-xterm fonts-dejavu-core chromium binkd; do
  have "$p" || need="$need $p"
done
if [ "${ZW_FUZZ:-0}" = 1 ]; then
  for p in clang libclang-rt-14-dev; do have "$p" || need="$need $p"; done
fi
if [ "${ZW_LINT:-0}" = 1 ]; then
  for p in clang-tidy clang-format; do have "$p" || need="$need $p"; done
fi
for p in "$@"; do
  have "$p" || need="$need $p"
done
[ -z "$need" ] && exit 0
echo "Installing:$need"
if [ "$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $need
