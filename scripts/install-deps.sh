#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Quillmark need, and only those
# that are missing. Safe to run again and again; uses sudo when not run as root.
#
#   install-deps.sh [STAMP]  STAMP is touched once everything is installed (make's deps step)
#
#   QUILLMARK_WITH_TESTS=0  only what the build needs (a build with BUILD_TESTING=OFF)
#   QUILLMARK_WITH_CLANG=1  clang and its fuzzer runtime as well (make fuzz)
#   QUILLMARK_WITH_LINT=1   clang-format and clang-tidy as well (make lint)
#
# On a machine without dpkg-query (not Debian), or without the rights to install, it says what
# to install and goes on: the build then finds for itself whether anything is missing.
set -euo pipefail

# What the program needs to build, run and be packaged (sync: libcurl, libxml2 and libical).
build_packages=(
  cmake make g++ pkg-config
  libncurses-dev libcups2-dev
  libcairo2-dev libfontconfig-dev libpango1.0-dev libqpdf-dev fonts-dejavu-core
  dpkg-dev man-db
  gettext libunistring-dev
  libcurl4-openssl-dev libxml2-dev libical-dev
)
# What the tests need besides: GoogleTest, the pseudo-terminal's screen, a private cupsd, the
# readers of the PDFs and calendars the program writes, the locales they are read in (and a font
# for the Japanese one), strace, and FAT, exFAT and ext4 volumes of their own (through FUSE, a
# loop device and chattr); a CalDAV server with its password hashes, another CalDAV client and
# openssl for sync's tests.
test_packages=(
  libgtest-dev libvterm-dev
  fonts-wqy-microhei
  cups-daemon cups-filters poppler-utils
  python3 python3-icalendar python3-dateutil khal python3-vobject khard
  # remind(1), and the BSD calendar(1): on Debian 12 its own package "calendar" (bsdmainutils
  # only suggests it)
  remind calendar
  locales
  strace fusefat dosfstools exfat-fuse exfatprogs e2fsprogs
  radicale python3-caldav python3-passlib python3-bcrypt openssl
)

packages=("${build_packages[@]}")
# CMake's false values, as BUILD_TESTING is given.
case "${QUILLMARK_WITH_TESTS:-1}" in
  0 | OFF | off | NO | no | FALSE | false | N | n) with_tests=0 ;;
  *) with_tests=1 ;;
esac
if [[ $with_tests == 1 ]]; then
  packages+=("${test_packages[@]}")
fi
if [[ "${QUILLMARK_WITH_CLANG:-0}" == 1 ]]; then
  packages+=(clang libclang-rt-14-dev)
fi
# The peer that make compare-gramps reads GEDCOM files with.
if [[ "${QUILLMARK_WITH_GRAMPS:-0}" == 1 ]]; then
  packages+=(gramps)
fi
if [[ "${QUILLMARK_WITH_LINT:-0}" == 1 ]]; then
  packages+=(clang-format clang-tidy)
fi

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "No dpkg-query here: install these packages or your system's equivalents, if missing:"
  echo "  ${packages[*]}"
  exit 0
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    if [[ ${#missing[@]} -gt 0 ]]; then
      echo "Not root and no sudo: install these packages, then build again: ${missing[*]}"
    fi
    exit 0
  fi
  sudo=(sudo)
fi
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

stamp=${1:-}
done_here() {
  [[ -z $stamp ]] || { mkdir -p "$(dirname "$stamp")" && touch "$stamp"; }
  exit 0
}

[[ $with_tests == 1 ]] || done_here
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
done_here
