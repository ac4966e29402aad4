#!/usr/bin/env bash
# ./run.sh        set up, build and start the game
# ./run.sh test   set up, build and run every test, then each test program whole, in order and
#                 shuffled (scripts/whole-tests.sh), then every test again under the sanitizers
#                 (AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer: build-asan)
# ./run.sh package  set up, build and make the Debian package; prints its path
set -euo pipefail
cd "$(dirname "$0")"

# For package, standard output carries only the package's path; the rest goes to stderr.
if [[ ${1:-} == package ]]; then
  exec 3>&1 1>&2
fi

./scripts/setup-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
if [[ ! -f build/build.ninja ]]; then
  cmake --preset default
fi
cmake --build --preset default -j "$jobs"

case "${1:-}" in
  test)
    ctest --preset default -j "$jobs"
    # Before the sanitizers' run, so that CTest's summary stays the last word of the log.
    ./scripts/whole-tests.sh build
    if [[ ! -f build-asan/build.ninja ]]; then
      cmake --preset asan
    fi
    cmake --build --preset asan -j "$jobs"
    ctest --preset asan -j "$jobs"
    ;;
  package)
    rm -f build/package/brellhaven_*.deb
    (cd build && cpack --config CPackConfig.cmake)
    debs=(build/package/brellhaven_*.deb)
    [[ -f ${debs[0]} ]] || { echo "error: cpack made no package" >&2; exit 1; }
    realpath "${debs[0]}" >&3
    ;;
  "")
    exec ./build/bin/brellhaven
    ;;
  *)
    echo "usage: ./run.sh [test|package]" >&2
    exit 2
    ;;
esac
