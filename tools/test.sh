#!/bin/sh
# Builds and runs every test: the suite of the ordinary build, then the same
# suite built with AddressSanitizer and UndefinedBehaviorSanitizer (clang),
# which also runs the fuzz target for 60 seconds from the committed seeds.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
# Line tables are all a sanitizer's report needs, and cost far less to
# compile than full debug information.
CC=clang CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
    -DSTACKCALC_FUZZ=ON -DSTACKCALC_BUILD_BENCH=OFF
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
