#!/usr/bin/env bash
# Installs the Debian packages Zorvex needs, and only what is missing, saying what that is. Safe to
# run again.
#   bash scripts/bootstrap.sh game   to build and play (scripts/run.sh)
#   bash scripts/bootstrap.sh test   to build and run every check (scripts/test.sh, CI): adds the
#                                    test and benchmark libraries, Xvfb, Clang with its sanitizer and
#                                    libFuzzer runtimes, clang-format, and ccache
#                                    (the checks share compiled objects through it)
#   bash scripts/bootstrap.sh web    to build the browser build and test it (scripts/web_deps.sh,
#                                    scripts/test_web.sh): Debian's emscripten, the tools that unpack and
#                                    prepare the libraries' source packages, and headless Chromium
# Without an argument it installs both sets.
set -euo pipefail

game_packages=(
  build-essential cmake pkg-config git
  libsqlite3-dev libglm-dev nlohmann-json3-dev libpcre2-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev libepoxy-dev
  libgl1-mesa-dri libgl1-mesa-dev
  fontconfig libfontconfig-dev fonts-dejavu-core fonts-play fonts-open-sans
  xplanet-images
  libenet-dev libhiredis-dev libcpp-httplib-dev libpq-dev libcli11-dev zlib1g-dev
)
test_packages=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  clang-14 libclang-rt-14-dev clang-format-14
  ccache
  postgresql redis-server
)
web_packages=(
  emscripten node-acorn dpkg-dev tcl
  chromium
)

case "${1:-all}" in
  game) packages=("${game_packages[@]}") ;;
  test | all) packages=("${game_packages[@]}" "${test_packages[@]}") ;;
  web) packages=("${game_packages[@]}" "${web_packages[@]}") ;;
  *)
    echo "usage: bash scripts/bootstrap.sh [game|test|web]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "bootstrap: all ${#packages[@]} packages are installed"
  exit 0
fi

echo "bootstrap: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "bootstrap: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "bootstrap: done"
