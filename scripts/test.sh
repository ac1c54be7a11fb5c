#!/usr/bin/env bash
# Bootstraps and runs every check, as CI does:
#   format    the layout of our sources, by clang-format-14
#   gcc       GCC, AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors: the whole suite
#   headless  GCC without the front end (-DZORVEX_FRONTEND=OFF): its suite
#   clang     clang++-14 with both sanitizers, warnings as errors: the whole suite
#   fuzz      the libFuzzer targets of fuzz/, each for ZORVEX_FUZZ_SECONDS (default 20)
#   web       the browser build in headless Chromium (scripts/test_web.sh)
# Name stages to run only those: bash scripts/test.sh gcc fuzz. Each configuration has its own build
# folder under build/ (ZORVEX_TEST_BUILD moves the gcc one); ZORVEX_JOBS caps parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

all_stages=(format gcc headless clang fuzz web)
stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=("${all_stages[@]}")
for s in "${stages[@]}"; do
  [[ " ${all_stages[*]} " == *" $s "* ]] || { echo "test.sh: unknown stage '$s' (stages: ${all_stages[*]})" >&2; exit 2; }
done

jobs=${ZORVEX_JOBS:-$(nproc)}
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

sanitized=(-DCMAKE_BUILD_TYPE=Debug -DZORVEX_SANITIZE=ON -DZORVEX_WERROR=ON -DZORVEX_BENCH=OFF)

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

stage_headless() {
  section "GCC without the front end (-DZORVEX_FRONTEND=OFF): its suite"
  CC=gcc CXX=g++ configure_build_test build/headless "${sanitized[@]}" -DZORVEX_FRONTEND=OFF
}

stage_clang() {
  section "clang++-14, AddressSanitizer + UndefinedBehaviorSanitizer, -Werror: the whole suite"
  CC=clang-14 CXX=clang++-14 configure_build_test build/clang "${sanitized[@]}"
}

stage_fuzz() {
  section "libFuzzer targets (clang++-14, fuzzer + address + undefined)"
  local dir=build/fuzz seconds=${ZORVEX_FUZZ_SECONDS:-20}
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
for s in "${stages[@]}"; do "stage_$s"; done
section "all passed: ${stages[*]}"
