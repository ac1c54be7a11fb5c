#!/usr/bin/env bash
# Bootstraps and runs every check, as CI does, in this order:
#   format    the layout of our sources, by clang-format-14
#   tsan      clang++-14 with ThreadSanitizer: the suites that start threads (the records client and
#             service, the room service, the bots, start-up loading, the game's networked scripts)
#   gcc       GCC, AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors: the whole suite
#   headless  GCC without the front end (-DZORVEX_FRONTEND=OFF): its suite
#   clang     clang++-14 with both sanitizers, warnings as errors: the whole suite
#   release   GCC, Release, warnings as errors: everything, the benchmarks included; the whole suite
#             (on a machine of 8 cores or more),
#             and each benchmark and load driver run once briefly (their figures mean nothing there)
#   fuzz      the libFuzzer targets of fuzz/, each for ZORVEX_FUZZ_SECONDS (default 20; 10 below 8 cores)
#   web       the browser build in headless Chromium (scripts/test_web.sh)
# Name stages to run only those: bash scripts/test.sh gcc fuzz. Each configuration has its own build
# folder under build/ (ZORVEX_TEST_BUILD moves the gcc one); ZORVEX_JOBS caps parallel jobs. Compiles
# go through ccache (bootstrap installs it; its cache in build/ccache unless CCACHE_DIR says otherwise),
# so the stages that compile alike (gcc and headless) share their objects.
set -euo pipefail
cd "$(dirname "$0")/.."

all_stages=(format tsan gcc headless clang release web fuzz)
stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=("${all_stages[@]}")
for s in "${stages[@]}"; do
  [[ " ${all_stages[*]} " == *" $s "* ]] || { echo "test.sh: unknown stage '$s' (stages: ${all_stages[*]})" >&2; exit 2; }
done

jobs=${ZORVEX_JOBS:-$(nproc)}
# A small machine (CI may give two cores) keeps the whole run well under 45 minutes: fuzzing is shorter
# and the release stage, whose suite repeats the gcc stage's optimised, builds and runs the benchmarks
# only. ZORVEX_FUZZ_SECONDS and ZORVEX_RELEASE_SUITE=1/0 decide it either way.
small_machine=0
[ "$(nproc)" -lt 8 ] && small_machine=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
started=$SECONDS

section() {
  printf '\n==== %s (%dm%02ds in) ====\n' "$1" $(((SECONDS - started) / 60)) $(((SECONDS - started) % 60))
}

# configure_build_test DIR CMAKE-ARGS...: one configuration, built and its suite run.
configure_build_test() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900
}

# Line tables are all a sanitizer's report needs; full debug info makes the compiles and links slower.
debug_lines=(-DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1)
sanitized=(-DCMAKE_BUILD_TYPE=Debug -DZORVEX_SANITIZE=ON -DZORVEX_WERROR=ON -DZORVEX_BENCH=OFF "${debug_lines[@]}")

stage_format() {
  section "layout: clang-format-14 --dry-run -Werror"
  # Our sources: everything but build folders (as .gitignore names them) and git's own.
  find . \( -path ./.git -o -path './build*' -o -path ./out \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format-14 --dry-run -Werror
  echo "layout: clean"
}

stage_gcc() {
  section "GCC, AddressSanitizer + UndefinedBehaviorSanitizer, -Werror: the whole suite"
  CC=gcc CXX=g++ configure_build_test "${ZORVEX_TEST_BUILD:-build/test}" "${sanitized[@]}"
}

# The suites compiled alike with and without the front end: only the game executable differs.
same_without_frontend='^(engine|platform|game|protocol|server|app)_tests$'

stage_headless() {
  local dir=build/headless skip=()
  # Where the gcc stage runs too, those suites would repeat its run of the same objects (the compiles
  # are one cache entry): here they are built and linked, and what runs is the rest, the tests of the
  # game executable without a front end (scripts, golden runs, install, layers, the records clients).
  if [[ " ${stages[*]} " == *" gcc "* ]]; then
    section "GCC without the front end (-DZORVEX_FRONTEND=OFF): the suites of what differs"
    skip=(-LE "$same_without_frontend")
  else
    section "GCC without the front end (-DZORVEX_FRONTEND=OFF): its suite"
  fi
  CC=gcc CXX=g++ cmake -S . -B "$dir" "${sanitized[@]}" -DZORVEX_FRONTEND=OFF
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900 "${skip[@]}"
}

stage_clang() {
  section "clang++-14, AddressSanitizer + UndefinedBehaviorSanitizer, -Werror: the whole suite"
  CC=clang-14 CXX=clang++-14 configure_build_test build/clang "${sanitized[@]}"
}

# The suites whose tests start threads, by the label each suite gives its tests, and the scripted runs
# of the real game that start the in-process room service with its bots or the records client.
tsan_labels='^(engine|game|records|server|app|render)_tests$'
tsan_scripts='^script\.(online_fresh_install|online_lobby_visit|race_fresh_install)$'

stage_tsan() {
  section "clang++-14, ThreadSanitizer: the suites that start threads"
  local dir=build/tsan frontend=0 targets=(engine_tests game_tests records_tests server_tests app_tests zorvex-server)
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DZORVEX_TSAN=ON -DZORVEX_WERROR=ON \
    -DZORVEX_BENCH=OFF "${debug_lines[@]}"
  # The front end's suite and the game itself exist only where the front end is built.
  if grep -q '^ZORVEX_FRONTEND:BOOL=ON' "$dir/CMakeCache.txt"; then
    frontend=1
    targets+=(render_tests zorvex)
  fi
  cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
  # The first race ends the process (exit 66), so a scripted run that races cannot pass on its output.
  local -x TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900 -L "$tsan_labels"
  if [ $frontend -eq 1 ]; then
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900 -R "$tsan_scripts" --no-tests=error
  fi
}

# How each load driver of bench/ runs briefly; the Google Benchmark programs need no entry.
declare -A brief_args=(
  [bot_pilots]="--rooms 1 --seconds 1"
  [records_load]="--clients 2 --seconds 1"
  [room_load]="--rooms 4 --seconds 1 --threads 1"
  [relay_floor]="--rooms 4 --seconds 1 --threads 1"
  [room_soak]="--rooms 2 --phase-seconds 1"
  [proxy_error]="--seconds 1"
  [records_attack]="client"
  [render_launch]="start --runs 1"
)

stage_release() {
  section "GCC, Release, -Werror: everything, benchmarks included; each benchmark run once briefly"
  local dir=build/release window=(xvfb-run -a -s "-screen 0 1280x720x24" env LIBGL_ALWAYS_SOFTWARE=1)
  local suite=${ZORVEX_RELEASE_SUITE:-$((1 - small_machine))} tests=ON
  [ "$suite" = 1 ] || tests=OFF
  CC=gcc CXX=g++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DZORVEX_WERROR=ON -DZORVEX_BENCH=ON \
    -DZORVEX_TESTS=$tests
  cmake --build "$dir" -j "$jobs"
  if [ "$suite" = 1 ]; then
    # The suite once optimised: what only -O2 shows (undefined behaviour, timing assumptions).
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900
  else
    echo "release: the suite is left to the sanitizer stages on this $(nproc)-core machine (ZORVEX_RELEASE_SUITE=1 runs it)"
  fi
  mkdir -p "$dir/brief"
  local src n exe run failed=()
  for src in bench/*.cpp; do
    n=$(basename "$src" .cpp)
    exe=$dir/bench/$n
    # Frame benchmarks and the launcher exist only where the front end is built.
    if [ ! -x "$exe" ]; then
      echo "benchmark $n: not built in this configuration"
      continue
    fi
    rm -f "$dir/brief/$n.json"
    run=()
    [[ $n == render_* ]] && run=("${window[@]}")
    section "benchmark $n, briefly"
    if [ -n "${brief_args[$n]:-}" ]; then
      # shellcheck disable=SC2206
      run+=("$exe" ${brief_args[$n]})
    elif grep -q 'BENCHMARK_MAIN\|benchmark::Initialize' "$src"; then
      run+=("$exe" --benchmark_min_time=0.01 --benchmark_out="$dir/brief/$n.json" --benchmark_out_format=json)
    else
      echo "benchmark $n: no brief run known; add it to brief_args in scripts/test.sh" >&2
      failed+=("$n")
      continue
    fi
    # A case that skips with an error still exits 0: its JSON says so.
    if ! ZORVEX_BENCH_BRIEF=1 ZORVEX_BENCH_DOCS=2000 "${run[@]}" ||
      grep -q '"error_occurred": true' "$dir/brief/$n.json" 2>/dev/null; then
      failed+=("$n")
    fi
  done
  # The launcher's other mode: a solo run in the window.
  if [ -x "$dir/bench/render_launch" ]; then
    section "benchmark render_launch solo, briefly"
    "${window[@]}" "$dir/bench/render_launch" solo --runs 1 --seconds 2 || failed+=(render_launch_solo)
  fi
  if [ ${#failed[@]} -gt 0 ]; then
    echo "release: benchmarks that failed: ${failed[*]}" >&2
    return 1
  fi
}

stage_fuzz() {
  section "libFuzzer targets (clang++-14, fuzzer + address + undefined)"
  local dir=build/fuzz seconds=${ZORVEX_FUZZ_SECONDS:-$((small_machine ? 10 : 20))}
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVEX_FUZZ=ON \
    -DZORVEX_SANITIZE=ON -DZORVEX_WERROR=ON -DZORVEX_TESTS=OFF -DZORVEX_BENCH=OFF -DZORVEX_FRONTEND=OFF
  local targets=()
  for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
  cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
  for t in "${targets[@]}"; do
    if [ ! -d "fuzz/corpus/$t" ]; then
      echo "fuzz: $t has no seed inputs in fuzz/corpus/$t" >&2
      return 1
    fi
  done
  # The targets run side by side, $jobs at a time, each into its own log; the logs are printed in
  # order as they finish, and any target that failed fails the stage.
  mkdir -p "$dir/crashes" "$dir/logs"
  local pids=() names=() failed=()
  fuzz_one() {
    local t=$1 work=$dir/corpus/$1 extra=()
    mkdir -p "$work"
    # New inputs go to the build folder; the committed seeds (and, for the tables, data/) are read only.
    if [[ $t == *_table ]]; then extra=(data); fi
    "$dir/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$dir/crashes/$t-" "$work" "fuzz/corpus/$t" "${extra[@]}" >"$dir/logs/$t.log" 2>&1
  }
  flush() {
    local i
    for i in "${!pids[@]}"; do
      section "fuzz: ${names[$i]} for ${seconds}s"
      if wait "${pids[$i]}"; then
        grep -E '^(stat::|Done|INFO: Running with entropic)' "$dir/logs/${names[$i]}.log" || true
      else
        cat "$dir/logs/${names[$i]}.log"
        failed+=("${names[$i]}")
      fi
    done
    pids=()
    names=()
  }
  for t in "${targets[@]}"; do
    fuzz_one "$t" &
    pids+=($!)
    names+=("$t")
    if [ ${#pids[@]} -ge "$jobs" ]; then flush; fi
  done
  flush
  if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: failed: ${failed[*]} (inputs in $dir/crashes/)" >&2
    return 1
  fi
}

stage_web() {
  section "the browser build in headless Chromium (scripts/test_web.sh)"
  bash scripts/test_web.sh
}

bash scripts/bootstrap.sh test
# Installed by the bootstrap just before, on a fresh machine.
if command -v ccache >/dev/null 2>&1; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_DIR=${CCACHE_DIR:-$PWD/build/ccache}
  # Paths below the tree hashed relative to the build folder, and the folder itself not at all: the
  # build folders stand at one depth, so the same compile in two of them is one cache entry.
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
fi
# The CPU seconds of this script's finished children (compilers, tests, fuzzers), from /proc: with the
# wall time, what a stage would take on fewer cores (at least CPU / cores).
cpu_seconds() {
  local f
  read -ra f </proc/$$/stat
  echo $(((f[15] + f[16]) / $(getconf CLK_TCK)))
}
took=()
for s in "${stages[@]}"; do
  t0=$SECONDS c0=$(cpu_seconds)
  "stage_$s"
  c=$(($(cpu_seconds) - c0))
  took+=("$(printf '%-9s %3dm%02ds wall, %3dm%02ds CPU' "$s" $(((SECONDS - t0) / 60)) $(((SECONDS - t0) % 60)) \
    $((c / 60)) $((c % 60)))")
done
section "all passed: ${stages[*]}"
printf '  %s\n' "${took[@]}"
