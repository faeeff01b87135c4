#!/usr/bin/env bash
# Builds the fuzz targets (libFuzzer, address and undefined-behaviour sanitizers) with clang in
# build-fuzz/ and runs each for a bounded time.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS per target, default 30. Without TARGET every target runs. Each target starts from its
# seeds (fuzz/<folder>/seeds/<target>/ and, for card and settings files, the sample lesson) and
# keeps what it finds in build-fuzz/corpus/<target>/; an input that breaks a property, crashes
# or hangs is written to build-fuzz/artifacts/<target>/ and the script ends with status 1.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
shift || true
case "$seconds" in
  ''|*[!0-9]*) echo "usage: $0 [SECONDS] [TARGET...]" >&2; exit 2 ;;
esac

bash "$root/scripts/setup.sh" --fuzz

build="$root/build-fuzz"
jobs="$(nproc)"
[ "$jobs" -gt 2 ] && jobs=2
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTAVLO_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target fuzzers -j"$jobs"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(find "$build/fuzz" -type f -perm -u+x -name 'fuzz_*' -printf '%f\n' | sort)
fi

# Seeds beyond the committed ones: the sample lesson's own files.
lesson_seeds() {
  case "$1" in
    fuzz_card_record) find "$root/examples/lesson" -name '*.txt' ;;
    fuzz_settings_records) find "$root/examples/lesson" -name '*.ini' ;;
  esac
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=()
start=$(date +%s)
for target in "${targets[@]}"; do
  program="$(find "$build/fuzz" -type f -name "$target" | head -n 1)"
  if [ -z "$program" ]; then
    echo "no fuzz target $target" >&2
    failed+=("$target")
    continue
  fi
  folder="$(basename "$(dirname "$program")")"
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  seeds="$root/fuzz/$folder/seeds/$target"
  [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  while IFS= read -r f; do
    cp -n "$f" "$corpus/seed-$(printf '%s' "$f" | md5sum | cut -c1-12)"
  done < <(lesson_seeds "$target")
  options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 -max_len=65536
           -print_final_stats=1 -artifact_prefix="$artifacts/")
  dict="$root/fuzz/$folder/$target.dict"
  [ -f "$dict" ] && options+=(-dict="$dict")
  echo "== $target for ${seconds} s"
  if ! "$program" "${options[@]}" "$corpus" 2>"$build/$target.log"; then
    failed+=("$target")
    tail -n 40 "$build/$target.log" >&2
  else
    grep -E '^stat::number_of_executed_units|^Done' "$build/$target.log" || true
  fi
done
echo "fuzzing took $(( $(date +%s) - start )) s for ${#targets[@]} targets"

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that found a fault: ${failed[*]} (inputs in $build/artifacts/)" >&2
  exit 1
fi
