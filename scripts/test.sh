#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice:
# with AddressSanitizer and UndefinedBehaviorSanitizer, and as the release
# build users run (scripts/example.sh's configuration). Last, builds the fuzz
# targets with clang.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# build_and_test FOLDER CMAKE-ARGS...: configures, builds every target and
# runs every test in FOLDER.
build_and_test() {
  local build=$1
  shift
  cmake -S . -B "$build" -G Ninja "$@"
  cmake --build "$build"
  (cd "$build" && ctest --output-on-failure --timeout 300 -j "$(nproc)")
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
build_and_test "${SUITE_TEST_BUILD:-build-test}" -DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=ON
build_and_test "${SUITE_RELEASE_BUILD:-build-release}" -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The fuzz targets keep building with clang as documented (compiled only,
# not run; their seeds are replayed by the tests above), in a build folder
# of their own.
fuzz_build=${SUITE_FUZZ_BUILD:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSUITE_FUZZ=ON
fuzz_targets=$(ninja -C "$fuzz_build" -t targets all | sed -n 's/^\([a-z0-9_]*_fuzz\): .*/\1/p' | grep -v '^cmake_' | sort -u)
cmake --build "$fuzz_build" --target $fuzz_targets
