#!/usr/bin/env bash
# Every output form of a set of structures, one file per structure and option
# set, so that two builds can be compared byte for byte.
#
#   tools/golden.sh run CLI OUTDIR [CIF...]   (default: ../shared/data/cif, the
#                                              examples and the test structures)
#   tools/golden.sh compare DIR_A DIR_B       (lists the outputs that differ, timings aside)
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

option_sets=(
  "summary-cc|"
  "summary-ac|--side anion"
  "detailed-cc|--detailed"
  "detailed-ac|--detailed --side anion"
  "csv-cc|--csv"
  "csv-ac|--csv --side anion"
  "table|--table"
  "json|--json"
  "json-geometry|--json --geometry"
  "geometry-cc|--geometry"
  "geometry-ac|--geometry --side anion"
  "geometry-detailed-cc|--geometry --detailed"
  "geometry-detailed-ac|--geometry --detailed --side anion"
  "geometry-csv-cc|--geometry --csv"
  "opposing|--geometry --opposing-bonds --all-cn --opposing-bonds-csv"
  "averages|--geometry --opposing-bonds --averages-csv"
  "r3-geometry|--max-r 3.0 --geometry --detailed"
  "r5-geometry|--max-r 5.0 --geometry --detailed --side anion"
  "nearest|--nearest-limit --detailed"
  "exclude|--exclude-zero-weight --detailed --side anion"
  "chardi|--chardi --detailed"
  "noniter|--non-iterated --end-iteration delta --threshold 0.001"
  "one|--end-iteration one --detailed --side anion"
  "strict|--strict-bv-parameters --detailed"
  "maxh|--max-h 1.2 --detailed"
)

run_one() {  # cli outdir cif name|options
  local cli=$1 out=$2 cif=$3 option_set=$4
  local name=${option_set%%|*} opts=${option_set#*|}
  local base
  base=$(basename "$cif" .cif)
  # shellcheck disable=SC2086
  "$cli" $opts "$cif" >"$out/$base.$name.out" 2>"$out/$base.$name.err"
  echo "exit $?" >>"$out/$base.$name.err"
}
export -f run_one

case "${1:-}" in
run)
  cli=$(realpath "$2"); out=$3; shift 3
  mkdir -p "$out"
  cifs=("$@")
  if [ ${#cifs[@]} -eq 0 ]; then
    cifs=("$here"/../shared/data/cif/*.cif "$here"/examples/*.cif "$here"/tests/data/*.cif)
  fi
  for cif in "${cifs[@]}"; do
    for option_set in "${option_sets[@]}"; do printf '%s\0%s\0' "$cif" "$option_set"; done
  done | xargs -0 -n 2 -P "${JOBS:-2}" bash -c 'run_one "$0" "$1" "$2" "$3"' "$cli" "$out"
  # Report files as --out writes them, headers included.
  for cif in "${cifs[@]}"; do
    base=$(basename "$cif" .cif)
    mkdir -p "$out/files-$base"
    "$cli" --out "$out/files-$base" "$cif" >/dev/null 2>&1
    "$cli" --out "$out/files-$base" --detailed --side anion "$cif" >/dev/null 2>&1
    "$cli" --out "$out/files-$base" --geometry --detailed "$cif" >/dev/null 2>&1
  done
  "$cli" --sites-csv "$out/sites.csv" --geometry --quiet "${cifs[@]}" >/dev/null 2>&1
  echo "$(find "$out" -type f | wc -l) files in $out"
  ;;
compare)
  # Timings are the only lines allowed to differ.
  python3 - "$2" "$3" <<'PY'
import os, re, sys
a, b = sys.argv[1], sys.argv[2]
timing = re.compile(r"Elapsed time|Time elapsed")
def lines(path):
    with open(path, errors="replace") as f:
        return [l for l in f.read().split("\n") if not timing.search(l)]
differ = 0
for root, _, files in os.walk(a):
    for name in sorted(files):
        pa = os.path.join(root, name)
        rel = os.path.relpath(pa, a)
        pb = os.path.join(b, rel)
        if not os.path.exists(pb) or lines(pa) != lines(pb):
            print("differs:", rel)
            differ += 1
print(f"{differ} of {sum(len(f) for _, _, f in os.walk(a))} outputs differ")
sys.exit(1 if differ else 0)
PY
  ;;
*)
  sed -n '2,9p' "$0"; exit 1 ;;
esac
