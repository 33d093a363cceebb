#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Quillmark need, and only those
# that are missing. Safe to run again and again; uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  libgtest-dev
  libncurses-dev libvterm-dev libcups2-dev
  libcairo2-dev libfontconfig-dev libqpdf-dev fonts-dejavu-core
  cups-daemon cups-filters poppler-utils
  dpkg-dev man-db
  libical-dev python3 python3-icalendar python3-dateutil
  locales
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
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The locales the wall calendar's tests read month and weekday names from: German (a week from
# Monday) and US English (a week from Sunday).
locales=(de_DE.UTF-8 en_US.UTF-8)
generate=()
for name in "${locales[@]}"; do
  # locale -a writes de_DE.utf8 for de_DE.UTF-8.
  listed=$(echo "$name" | sed 's/UTF-8$/utf8/')
  locale -a 2>/dev/null | grep -qx "$listed" || generate+=("$name")
done
if [[ ${#generate[@]} -gt 0 ]]; then
  echo "Generating locales: ${generate[*]}"
  for name in "${generate[@]}"; do
    grep -qx "$name UTF-8" /etc/locale.gen 2>/dev/null ||
      echo "$name UTF-8" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  done
  "${sudo[@]}" locale-gen >/dev/null
fi
