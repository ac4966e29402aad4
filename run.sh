#!/usr/bin/env bash
# ./run.sh        set up, build and start the game
# ./run.sh test   set up, build and run every test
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
    ;;
  "")
    exec ./build/bin/brellhaven
    ;;
  *)
    echo "usage: ./run.sh [test]" >&2
    exit 2
    ;;
esac
