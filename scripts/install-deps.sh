#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; quiet when all are there. The list is
# made for Debian 12 (bookworm): on another release a package it does not offer is named, and
# nothing is installed.
set -euo pipefail

made_for="Debian 12 (bookworm)"

packages=(
  wine wine64 wine64-tools xvfb xauth cmake ninja-build g++ pkg-config locales
  libsqlite3-dev sqlite3 libjpeg62-turbo-dev libxlsxwriter-dev zlib1g-dev libgtest-dev libbenchmark-dev
  cups printer-driver-cups-pdf poppler-utils
  libreoffice-writer-nogui
  fonts-wine fonts-liberation
  openbox xdotool x11vnc x11-apps x11-utils netpbm libx11-dev libxtst-dev
  clang libclang-rt-14-dev
  python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# This machine's release, for the messages.
this_release() {
  (. /etc/os-release 2>/dev/null && echo "${PRETTY_NAME:-}") || true
}

# Stops with the packages named, this machine's release beside the one the list is made for.
stop_for() {
  local release
  release=$(this_release)
  {
    echo "install-deps.sh: $1: ${*:2}."
    echo "  The list is made for $made_for; this machine runs ${release:-an unknown release}."
    echo "  Run the commands there, or name this release's equivalents in scripts/install-deps.sh."
  } >&2
  exit 1
}

# A package apt can install here has a candidate version; one this release does not know, or
# knows without a version to install, has none.
has_candidate() {
  local candidate
  candidate=$(apt-cache policy "$1" 2>/dev/null | awk '/Candidate:/ { print $2; exit }')
  [ -n "$candidate" ] && [ "$candidate" != "(none)" ]
}

if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  if ! "${sudo_cmd[@]}" apt-get update -qq; then
    echo "install-deps.sh: apt-get update failed (its message is above); nothing was installed." >&2
    exit 1
  fi
  unavailable=()
  for p in "${missing[@]}"; do has_candidate "$p" || unavailable+=("$p"); done
  ((${#unavailable[@]} == 0)) ||
    stop_for "nothing installed; this release offers no package for" "${unavailable[@]}"
  echo "Installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null || stop_for "apt-get could not install (its message is above)" "${missing[@]}"
fi

# Wine takes its code page from the locale: fr_FR gives 1252, as the program expects.
if ! locale -a 2>/dev/null | grep -qi '^fr_FR\.utf-\?8$'; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" sed -i 's/^# *fr_FR.UTF-8 UTF-8/fr_FR.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^fr_FR.UTF-8 UTF-8' /etc/locale.gen || echo 'fr_FR.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
