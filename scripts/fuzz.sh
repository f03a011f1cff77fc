#!/bin/sh
# Builds the fuzz targets (tests/fuzz: one libFuzzer program per reader,
# with AddressSanitizer and UndefinedBehaviorSanitizer) with clang in
# build-fuzz/, then runs each for SECONDS (60 unless given) on its corpus:
# the seeds in tests/fuzz/corpus/<target>/ and what earlier runs found, kept
# in build-fuzz/corpus/<target>/.
#
#   sh scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Exits 1 when a target crashed, hung or found an invariant broken (its
# input is kept in build-fuzz/artifacts/<target>/ and printed in base64;
# `build-fuzz/<target> FILE` replays it), 77 when clang or its libFuzzer
# runtime is not installed.  QUILLET_FUZZ_BUILD names another build
# directory, FUZZ_CXX another clang++, FUZZ_FLAGS adds libFuzzer options.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=${*:-fuzz_xmlrpc fuzz_rpcvalue fuzz_pageaddress fuzz_probe fuzz_settings fuzz_numbers}
build=${QUILLET_FUZZ_BUILD:-$top/build-fuzz}
cxx=${FUZZ_CXX:-clang++}
case $seconds in
    '' | *[!0-9]*)
        echo "usage: fuzz.sh [SECONDS] [TARGET...]" >&2
        exit 2
        ;;
esac

if ! command -v "$cxx" >/dev/null 2>&1; then
    echo "fuzz.sh: $cxx is not installed (scripts/deps.sh --tests installs clang): skipped" >&2
    exit 77
fi
check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }\n' >"$check/t.cpp"
if ! "$cxx" -fsanitize=fuzzer,address,undefined "$check/t.cpp" -o "$check/t" 2>"$check/err"; then
    cat "$check/err" >&2
    echo "fuzz.sh: $cxx cannot link libFuzzer with the sanitizers (scripts/deps.sh --tests installs libclang-rt-dev): skipped" >&2
    exit 77
fi

generator=
command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
launcher=
command -v ccache >/dev/null 2>&1 && launcher=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
# shellcheck disable=SC2086
nice -n 10 cmake -S "$top/tests/fuzz" -B "$build" $generator -DCMAKE_CXX_COMPILER="$cxx" $launcher >/dev/null
# shellcheck disable=SC2086
nice -n 10 cmake --build "$build" --target $targets

passed=0
failed=0
mkdir -p "$build/logs"
for t in $targets; do
    corpus=$build/corpus/$t
    artifacts=$build/artifacts/$t
    log=$build/logs/$t.log
    mkdir -p "$corpus" "$artifacts"
    dict=
    [ -f "$top/tests/fuzz/$t.dict" ] && dict=-dict=$top/tests/fuzz/$t.dict
    rc=0
    # shellcheck disable=SC2086
    nice -n 10 "$build/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        $dict -artifact_prefix="$artifacts/" ${FUZZ_FLAGS:-} "$corpus" "$top/tests/fuzz/corpus/$t" >"$log" 2>&1 || rc=$?
    # "#RUNS DONE cov: N ft: N corp: N/SIZE ..." (or the last status line
    # before a crash).
    last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    [ -n "$runs" ] || runs=$(printf '%s\n' "$last" | sed -n 's/^#\([0-9]*\).*/\1/p')
    cov=$(printf '%s\n' "$last" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
    ft=$(printf '%s\n' "$last" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
    corp=$(printf '%s\n' "$last" | sed -n 's/.* corp: \([^ ]*\).*/\1/p')
    speed=$(printf '%s\n' "$last" | sed -n 's/.* exec\/s: \([0-9]*\).*/\1/p')
    summary="${runs:-0} runs, ${speed:-?} exec/s, cov ${cov:-?}, ft ${ft:-?}, corpus ${corp:-?}"
    if [ "$rc" -eq 0 ]; then
        passed=$((passed + 1))
        echo "$t: ok, ${seconds} s: $summary"
    else
        failed=$((failed + 1))
        echo "$t: FAILED (exit $rc) after $summary; log: $log"
        # The report from its first line on, without the input's dumps.
        awk '/INVARIANT VIOLATED|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|ALARM: working on the last Unit/ { on = 1 }
             on && !/^(0x|MS: |artifact_prefix|Base64: )/ && n++ < 24' "$log" | sed 's/^/    /'
        sed -n 's/.*Test unit written to //p' "$log" | while read -r unit; do
            if [ -f "$unit" ]; then
                echo "    input $unit (base64): $(base64 -w0 "$unit" | cut -c1-4000)"
            fi
        done
    fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
