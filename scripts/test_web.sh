#!/usr/bin/env bash
# The browser build, tested in a real browser: builds the web libraries (cached), the page
# (build/web) and takes a native build beside it (zorvex-server serves the page, and its zorvex runs the
# same scripts natively): ZORVEX_WEB_NATIVE, else the headless stage's build/headless when it is there,
# else a Release one in build/web-native. Then drives Debian's headless Chromium through its DevTools
# protocol (web/tests/web_test.py). Screenshots land in build/web/shots, the figures in
# build/web/report.json.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${ZORVEX_JOBS:-$(($(nproc) < 6 ? $(nproc) : 6))}
start=$SECONDS
bash scripts/bootstrap.sh web

bash scripts/web_deps.sh >/dev/null
eval "$(bash scripts/web_deps.sh --env)"
echo "web: libraries ready after $((SECONDS - start)) s"

emcmake cmake -S . -B build/web -DZORVEX_WEB=ON -DZORVEX_WEB_PREFIX="$ZORVEX_WEB_PREFIX" \
  -DCMAKE_BUILD_TYPE=Release -DZORVEX_WERROR=ON >/dev/null
cmake --build build/web -j "$jobs"
echo "web: page built after $((SECONDS - start)) s"

native=${ZORVEX_WEB_NATIVE:-}
if [ -z "$native" ] && [ -x build/headless/app/zorvex ] && [ -x build/headless/app/zorvex-server ]; then
  native=build/headless
  # Brought up to date with this tree (it is the headless stage's, so usually nothing to do).
  cmake --build "$native" -j "$jobs" --target zorvex zorvex-server >/dev/null
elif [ -z "$native" ]; then
  native=build/web-native
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DZORVEX_FRONTEND=OFF -DZORVEX_TESTS=OFF \
    -DZORVEX_BENCH=OFF >/dev/null
  cmake --build "$native" -j "$jobs" --target zorvex zorvex-server
fi
echo "web: native build ready after $((SECONDS - start)) s"

python3 web/tests/web_test.py --page build/web/page --server "$native/app/zorvex-server" \
  --native "$native/app/zorvex" --golden tests/golden --scripts tests/scripts --shots build/web/shots \
  --report build/web/report.json
echo "web: passed in $((SECONDS - start)) s"
