#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Quillmark need, and only those
# that are missing. Safe to run again and again; uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  libgtest-dev
  libncurses-dev libvterm-dev libcups2-dev
  libcairo2-dev libfontconfig-dev fonts-dejavu-core
  cups-daemon cups-filters poppler-utils
  dpkg-dev man-db
  libical-dev python3 python3-icalendar python3-dateutil
)
if [[ "${QUILLMARK_WITH_CLANG:-0}" == 1 ]]; then
  packages+=(clang libclang-rt-14-dev)
fi
if [[ "${QUILLMARK_WITH_LINT:-0}" == 1 ]]; then
  packages+=(clang-format clang-tidy)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
