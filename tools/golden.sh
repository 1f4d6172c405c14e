#!/usr/bin/env bash
# Every output form of a set of structures, one file per structure and option
# set, so that two builds can be compared byte for byte.
#
#   tools/golden.sh gate [REV]                 (make golden: builds REV, default
#                                               main, in a work tree of its own,
#                                               runs it and this checkout's build,
#                                               shows every difference)
#   tools/golden.sh run CLI OUTDIR [CIF...]   (default: ../shared/data/cif, the
#                                              examples, the test structures and
#                                              the fixtures in tools/golden)
#   tools/golden.sh compare DIR_A DIR_B       (lists the outputs that differ,
#                                              timings aside; DIFF=1 shows them)
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export here

# An output's name: folder and structure, since several folders hold a
# rutile.cif.
output_name() { echo "$(basename "$(dirname "$1")")-$(basename "$1" .cif)"; }
export -f output_name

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
  "end-delta|--end-iteration delta --detailed"
  "end-mapd|--end-iteration mapd --mapd-improvement 5 --detailed --side anion"
  "chardi-one|--chardi --end-iteration one --side anion"
  "omit|--detailed --omit-zero-weight --side anion"
  "sections-off|--geometry --detailed --no-bond-angles --no-dihedral-angles --no-interligand --no-central-distances --no-123-45"
  "zone|--geometry --detailed --opposing-bonds --all-cn --zone 0,0,1"
  "faces|--geometry --detailed --min-dih 160 --max-split-dist 0.5"
  "bond-lengths|--bond-lengths BOND_LENGTHS --detailed"
  "no-assign|--no-assign --detailed"
  "ox|--ox O=-2 --detailed --side anion"
)

run_one() {  # cli outdir cif name|options
  local cli=$1 out=$2 cif=$3 option_set=$4
  local name=${option_set%%|*} opts=${option_set#*|}
  local base
  base=$(output_name "$cif")
  opts=${opts//BOND_LENGTHS/$here/tools/golden/bond_lengths.txt}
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
    cifs=("$here"/examples/*.cif "$here"/tests/data/*.cif "$here"/tools/golden/*.cif)
    if [ -d "$here/../shared/data/cif" ]; then cifs+=("$here"/../shared/data/cif/*.cif); fi
  fi
  for cif in "${cifs[@]}"; do
    for option_set in "${option_sets[@]}"; do printf '%s\0%s\0' "$cif" "$option_set"; done
  done | xargs -0 -n 2 -P "${JOBS:-2}" bash -c 'run_one "$0" "$1" "$2" "$3"' "$cli" "$out"
  # Report files as --out writes them, headers included.
  for cif in "${cifs[@]}"; do
    base=$(output_name "$cif")
    mkdir -p "$out/files-$base"
    "$cli" --out "$out/files-$base" "$cif" >/dev/null 2>&1
    "$cli" --out "$out/files-$base" --detailed --side anion "$cif" >/dev/null 2>&1
    "$cli" --out "$out/files-$base" --geometry --detailed "$cif" >/dev/null 2>&1
    "$cli" --svg "$out/files-$base/svg" "$cif" >/dev/null 2>&1
    "$cli" --svg "$out/files-$base/svg-all" --svg-all-ligands --side anion "$cif" >/dev/null 2>&1
  done
  "$cli" --sites-csv "$out/sites.csv" --geometry --quiet "${cifs[@]}" >/dev/null 2>&1
  echo "$(find "$out" -type f | wc -l) files in $out"
  ;;
gate)
  # The reference build: REV in a work tree of its own, kavrin-cli only.
  rev=$(git -C "$here" rev-parse --verify "${2:-main}^{commit}") || exit 2
  work="$here/build-golden"
  tree="$work/tree-$rev"
  if [ ! -x "$tree/build/kavrin-cli" ]; then
    rm -rf "$tree"
    git -C "$here" worktree prune
    git -C "$here" worktree add --detach "$tree" "$rev" >/dev/null || exit 2
    launcher=()
    if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
    cmake -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE=Release -DKAVRIN_GUI=OFF -DKAVRIN_TESTS=OFF \
      "${launcher[@]}" >/dev/null || exit 2
    cmake --build "$tree/build" -j "${JOBS:-2}" --target kavrin-cli >/dev/null || exit 2
  fi
  rm -rf "$work/reference" "$work/current"
  "$0" run "$tree/build/kavrin-cli" "$work/reference" || exit 2
  "$0" run "$here/${BUILD:-build}/kavrin-cli" "$work/current" || exit 2
  echo "reference: $(git -C "$here" log -1 --format='%h %s' "$rev" | cut -c1-72)"
  DIFF=1 "$0" compare "$work/reference" "$work/current"
  ;;
compare)
  # Timings are the only lines allowed to differ.
  python3 - "$2" "$3" "${DIFF:-0}" <<'PY'
import difflib, os, re, sys
a, b, show = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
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
        if not os.path.exists(pb):
            print("missing:", rel)
            differ += 1
        elif lines(pa) != lines(pb):
            print("differs:", rel)
            differ += 1
            if show:
                diff = list(difflib.unified_diff(lines(pa), lines(pb), "reference/" + rel, "current/" + rel, lineterm="", n=1))
                for line in diff[:40]:
                    print("   ", line)
                if len(diff) > 40:
                    print(f"    ... {len(diff) - 40} more diff lines")
for root, _, files in os.walk(b):
    for name in sorted(files):
        rel = os.path.relpath(os.path.join(root, name), b)
        if not os.path.exists(os.path.join(a, rel)):
            print("new:", rel)
            differ += 1
print(f"{differ} of {sum(len(f) for _, _, f in os.walk(a))} outputs differ")
sys.exit(1 if differ else 0)
PY
  ;;
*)
  sed -n '2,9p' "$0"; exit 1 ;;
esac
