#!/usr/bin/env bash
# ./run.sh        set up, build and start the game
# ./run.sh test   set up, build and run every test, then again under the sanitizers
#                 (AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer: build-asan)
set -euo pipefail
cd "$(dirname "$0")"

./scripts/setup-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
if [[ ! -f build/build.ninja ]]; then
  cmake --preset default
fi
cmake --build --preset default -j "$jobs"

case "${1:-}" in
  test)
    ctest --preset default -j "$jobs"
    if [[ ! -f build-asan/build.ninja ]]; then
      cmake --preset asan
    fi
    cmake --build --preset asan -j "$jobs"
    ctest --preset asan -j "$jobs"
    ;;
  "")
    exec ./build/bin/brellhaven
    ;;
  *)
    echo "usage: ./run.sh [test]" >&2
    exit 2
    ;;
esac
