#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Quillmark need, and only those
# that are missing. Safe to run again and again; uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  libgtest-dev
  libncurses-dev libvterm-dev libcups2-dev
  libcairo2-dev libfontconfig-dev libpango1.0-dev libqpdf-dev fonts-dejavu-core fonts-wqy-microhei
  cups-daemon cups-filters poppler-utils
  dpkg-dev man-db gettext
  libical-dev python3 python3-icalendar python3-dateutil
  locales
  strace fusefat dosfstools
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

# The locales the tests read month and weekday names from: German (a week from Monday), US
# English (a week from Sunday), German in Latin-1, whose names must still come out as UTF-8,
# Persian (a week from Saturday, in Arabic script) and Japanese (in letters that DejaVu Sans
# lacks, which fonts-wqy-microhei has). Each is its line of /etc/locale.gen and the name
# locale -a lists it by.
locales=(
  "de_DE.UTF-8 UTF-8|de_DE.utf8"
  "en_US.UTF-8 UTF-8|en_US.utf8"
  "de_DE ISO-8859-1|de_DE.iso88591"
  "fa_IR UTF-8|fa_IR.utf8"
  "ja_JP.UTF-8 UTF-8|ja_JP.utf8"
)
generate=()
for entry in "${locales[@]}"; do
  locale -a 2>/dev/null | grep -qx "${entry#*|}" || generate+=("${entry%|*}")
done
if [[ ${#generate[@]} -gt 0 ]]; then
  echo "Generating locales: ${generate[*]}"
  for line in "${generate[@]}"; do
    grep -qx "$line" /etc/locale.gen 2>/dev/null ||
      echo "$line" | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  done
  "${sudo[@]}" locale-gen >/dev/null
fi
