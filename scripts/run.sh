#!/usr/bin/env bash
# Bootstraps, builds the game optimised and starts it. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh game
build=${ZORVEX_BUILD:-build/release}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZORVEX_TESTS=OFF -DZORVEX_BENCH=OFF
cmake --build "$build" -j "${ZORVEX_JOBS:-$(nproc)}" --target zorvex
exec "$build/app/zorvex" "$@"
