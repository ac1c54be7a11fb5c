#!/usr/bin/env bash
# Bootstraps, builds the game optimised and starts it. Arguments go to the game.
#   bash scripts/run.sh --web [--port N]   builds the browser build instead and serves its page on
#                                          http://127.0.0.1:8480/ (zorvex-server web), opening it
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ZORVEX_BUILD:-build/release}
jobs=${ZORVEX_JOBS:-$(nproc)}
if [ "${1:-}" = "--web" ]; then
  shift
  bash scripts/bootstrap.sh web
  bash scripts/web_deps.sh >/dev/null
  eval "$(bash scripts/web_deps.sh --env)"
  emcmake cmake -S . -B build/web -DZORVEX_WEB=ON -DZORVEX_WEB_PREFIX="$ZORVEX_WEB_PREFIX" -DCMAKE_BUILD_TYPE=Release
  cmake --build build/web -j "$jobs"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZORVEX_TESTS=OFF -DZORVEX_BENCH=OFF
  cmake --build "$build" -j "$jobs" --target zorvex-server
  port=8480
  if [ "${1:-}" = "--port" ] && [ -n "${2:-}" ]; then port=$2; fi
  url="http://127.0.0.1:$port/"
  # The browser is asked once the server answers; without one the address is printed.
  if command -v xdg-open >/dev/null 2>&1 && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    (for _ in $(seq 50); do
      if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        xdg-open "$url" >/dev/null 2>&1
        break
      fi
      sleep 0.1
    done) &
  fi
  echo "open $url in a browser (Ctrl-C stops the server)"
  exec "$build/app/zorvex-server" web --dir build/web/page --port "$port"
fi
bash scripts/bootstrap.sh game
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZORVEX_TESTS=OFF -DZORVEX_BENCH=OFF
cmake --build "$build" -j "${ZORVEX_JOBS:-$(nproc)}" --target zorvex
exec "$build/app/zorvex" "$@"
