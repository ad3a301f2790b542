#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   ./build.sh run    install what is missing, build, start the program
#   ./build.sh test   install what is missing, build every test build and run them all
# VYJ_JOBS sets how many compile jobs a build runs at once (every core by default).
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
          qt6-base-dev qt6-translations-l10n libhidapi-dev libudev-dev libcjson-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          fonts-liberation fonts-wqy-microhei iputils-ping locales xvfb xauth openbox desktop-file-utils
          libxlsxwriter-dev poppler-utils unzip)
JOBS=$(nproc)
BUILD_JOBS=${VYJ_JOBS:-$JOBS}
if ! [[ $BUILD_JOBS =~ ^[1-9][0-9]*$ ]]; then
  echo "VYJ_JOBS must be a whole number above 0, not '$BUILD_JOBS'" >&2
  exit 2
fi

install_deps() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# The number formatting tests switch to a comma-decimal locale to prove they do not follow it.
install_test_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
}

configure_and_build() { # dir, then cmake options
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$BUILD_JOBS"
}

# Runs a build's tests. A test runs in a process of its own, or, in a build configured with
# VYJ_TEST_SHARDS, in a shard of many to a process, where ctest counts the processes; after the
# run the tests themselves are counted, and each test that GoogleTest skipped is named once more
# with the reason it gave, so that a test that never ran is seen: inside a shard by GoogleTest's
# own line, in a process of its own also by ctest ("***Skipped").
run_ctest() { # dir, then ctest options
  local dir=$1; shift
  local status=0
  ctest --test-dir "$dir" "$@" || status=$?
  local log="$dir/Testing/Temporary/LastTest.log"
  local skipped
  skipped=$(awk 'function name_once(test) { if (!(test in named)) { named[test]; print "  " test ": " reason[test] } }
                 /^[0-9]+\/[0-9]+ Test: / { name = $3 }
                 /^\[ RUN      \] / { name = $4 }
                 /: Skipped$/ { getline why; reason[name] = why }
                 /^Skip regular expression found/ { name_once(name) }
                 /^\[  SKIPPED \] [^ ]+ \([0-9]+ ms\)$/ { name_once($4) }' \
            "$log" 2>/dev/null || true)
  echo "GoogleTest cases run in $dir: $(grep -c '^\[ RUN      \] ' "$log" 2>/dev/null || true)"
  if [ -n "$skipped" ]; then
    echo "Tests that did not run in $dir:"
    echo "$skipped"
  fi
  never_started "$dir" || status=1
  return "$status"
}

# Names every test a build's test programs hold that no process started (a shard that ended early,
# a filter that left it out) and fails if there is one.
never_started() { # dir
  local dir=$1
  local started
  started=$(awk '/^\[ RUN      \] / { print $4 }' "$dir/Testing/Temporary/LastTest.log" 2>/dev/null | sort -u)
  local missing=""
  for program in core_tests gui_tests install_tests; do
    [ -x "$dir/$program" ] || continue
    local listed
    listed=$(ASAN_OPTIONS=detect_leaks=0 "$dir/$program" --gtest_list_tests 2>/dev/null |
             awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }' | sort -u)
    missing+=$(comm -23 <(echo "$listed") <(echo "$started"))$'\n'
  done
  missing=$(echo "$missing" | sed '/^$/d')
  [ -z "$missing" ] && return 0
  echo "Tests that no process started in $dir:"
  echo "$missing" | sed 's/^/  /'
  return 1
}

run_program() {
  install_deps
  configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYJ_TESTS=OFF -DVYJ_BENCH=OFF
  exec ./build/vyj-w58t "$@"
}

# Each fuzzer is one process on one core: they run side by side, each for its full time, and their
# reports are printed one after the other.
run_fuzzers() {
  CC=clang CXX=clang++ configure_and_build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYJ_WERROR=ON \
    -DVYJ_GUI=OFF -DVYJ_TESTS=OFF -DVYJ_BENCH=OFF -DVYJ_FUZZ=ON \
    -DVYJ_SANITIZE=address,undefined,fuzzer-no-link
  local seconds=${VYJ_FUZZ_SECONDS:-60}
  local reports
  reports=$(mktemp -d)
  local pids=()
  for corpus in tests/fuzz/corpus/*/; do
    local name
    name=$(basename "$corpus")
    [ -x "build-fuzz/$name" ] || continue
    mkdir "$reports/$name.corpus"
    cp -r "$corpus". "$reports/$name.corpus"/
    "build-fuzz/$name" -max_total_time="$seconds" -print_final_stats=1 "$reports/$name.corpus" \
      >"$reports/$name.log" 2>&1 &
    pids+=($!)
  done
  local status=0
  for pid in "${pids[@]}"; do
    wait "$pid" || status=$?
  done
  for log in "$reports"/*.log; do
    [ -e "$log" ] || continue
    echo "== $(basename "$log" .log)"
    tail -n 12 "$log"
  done
  rm -rf "$reports"
  return "$status"
}

run_tests() {
  install_deps
  install_test_locale
  export QT_QPA_PLATFORM=offscreen
  export VYJ_DEVICE_IP=127.0.0.1
  # No window process of the tests reaches or starts a session bus (tests/gui/NoSessionBus.h).
  export DBUS_SESSION_BUS_ADDRESS=disabled:
  .ci/check-includes
  # Every test runs under the address and undefined-behaviour sanitizers, the windows and the
  # program they start included; tests/lsan.supp names the only leaks let through, those of
  # system libraries. The benchmarks are timed by hand in a Release build (tests/bench/README.md),
  # not here. Each test program runs as one shard for each core, the shards side by side. Clang
  # builds this tree in about half of GCC's time; GCC builds the next, so both compilers' warnings
  # hold.
  CC=clang CXX=clang++ configure_and_build build-asan -DCMAKE_BUILD_TYPE=Debug -DVYJ_WERROR=ON -DVYJ_BENCH=OFF \
    -DVYJ_SANITIZE=address,undefined -DVYJ_TEST_SHARDS="$JOBS"
  run_ctest build-asan -j "$JOBS" --output-on-failure --timeout 240
  # Every core test runs once more under ThreadSanitizer, as any of them may start a thread; so do
  # the window tests that run threads (the view's link and worker, the program's own link, posts
  # from other threads), which is all the window tests this build makes. tests/tsan.supp names
  # the libraries, Qt's, whose doings the sanitizer cannot judge. Clang 14's thread sanitizer
  # fails its own check when Qt starts a process, which the program's own link test does; GCC's
  # does not.
  configure_and_build build-tsan -DCMAKE_BUILD_TYPE=Debug -DVYJ_WERROR=ON -DVYJ_BENCH=OFF \
    -DVYJ_SANITIZE=thread -DVYJ_TEST_SHARDS="$JOBS"
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
    run_ctest build-tsan -j "$JOBS" --output-on-failure --timeout 240
  run_fuzzers
}

case "${1:-}" in
  run)  shift; run_program "$@" ;;
  test) run_tests ;;
  deps) install_deps ;;
  *) echo "usage: $0 run|test|deps" >&2; exit 2 ;;
esac
