#!/usr/bin/env bash
# Times whole kavrin-cli runs side by side with a previous revision, built
# from this repository's history:
#   1. the structures of the shared test collection, default settings, one
#      core (the last, with taskset), every file ten times over in one run;
#   2. the same batch with --jobs 1 and --jobs 2 on two cores (this build);
#   3. a P 1 cell of more than 10 000 sites (grossular 4 x 4 x 4), both
#      sides, one core, reading included.
# Usage: tools/bench_batch.sh [CURRENT_CLI]
#   PREVIOUS=rev   the revision to compare with (default below)
#   ROUNDS=n       how often the collection is repeated in a run (default 10)
#   REPEAT=n       runs of each measurement, the best one kept (default 3)
#   KAVRIN_SHARED_DATA_DIR  where cif/ lies (default ../shared/data)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
current=$(realpath "${1:-$src/build-bench/kavrin-cli}")
# The release before the batch work: one structure per file, one core.
previous_rev=${PREVIOUS:-e56b045}
rounds=${ROUNDS:-10}
data=${KAVRIN_SHARED_DATA_DIR:-$src/../shared/data}
work=$src/build-bench/batch
mkdir -p "$work"

if [ ! -d "$data/cif" ]; then
  echo "bench_batch: $data/cif is missing; the batch timings need the shared structures." >&2
  exit 0
fi
if ! git -C "$src" rev-parse --verify -q "$previous_rev^{commit}" > /dev/null; then
  echo "bench_batch: revision $previous_rev is not in this clone (a shallow clone?); nothing to compare with." >&2
  exit 0
fi

# The previous revision's command-line program, built once.
previous=$work/previous-build/kavrin-cli
stamp=$work/previous-build/revision
if [ ! -x "$previous" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$previous_rev" ]; then
  rm -rf "$work/previous-src" "$work/previous-build"
  mkdir -p "$work/previous-src"
  git -C "$src" archive "$previous_rev" | tar -x -C "$work/previous-src"
  cmake -S "$work/previous-src" -B "$work/previous-build" -DCMAKE_BUILD_TYPE=Release \
    -DKAVRIN_TESTS=OFF -DKAVRIN_GUI=OFF > /dev/null
  cmake --build "$work/previous-build" -j 2 --target kavrin-cli > /dev/null
  echo "$previous_rev" > "$stamp"
fi

# Both programs read the same parameter table: the working directory's.
ln -sf "$src/data/bvsparm.cif" "$work/bvsparm.cif"
cd "$work"

files=()
for ((i = 0; i < rounds; ++i)); do
  for f in "$data"/cif/*.cif; do files+=("$f"); done
done

# Seconds (wall, user + system) of a command, its output dropped: the best
# of REPEAT runs (default 3), as other work on the machine only adds time.
seconds() {
  local TIMEFORMAT='%R %U %S'
  for ((r = 0; r < ${REPEAT:-3}; ++r)); do
    { time "$@" > /dev/null 2>&1; } 2>&1
  done | awk 'NR == 1 || $1 < wall { wall = $1 } NR == 1 || $2 + $3 < cpu { cpu = $2 + $3 }
              END { printf "%.2f %.2f\n", wall, cpu }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# One core: the last one (the first often serves the machine's interrupts).
core=$(( $(nproc) - 1 ))

echo "Batch: ${#files[@]} structures ($rounds x the collection), default settings"
read -r _ prev_cpu < <(seconds taskset -c "$core" "$previous" "${files[@]}")
read -r _ cur_cpu < <(seconds taskset -c "$core" "$current" --jobs 1 "${files[@]}")
echo "  one core   previous $previous_rev: ${prev_cpu} s   this build: ${cur_cpu} s   speed-up: $(ratio "$prev_cpu" "$cur_cpu")x"

read -r one_wall _ < <(seconds taskset -c 0,1 "$current" --jobs 1 "${files[@]}")
read -r two_wall _ < <(seconds taskset -c 0,1 "$current" --jobs 2 "${files[@]}")
echo "  two cores  --jobs 1: ${one_wall} s   --jobs 2: ${two_wall} s   throughput: $(ratio "$one_wall" "$two_wall")x"

# A P 1 supercell written from this build's completed cell.
large=$work/grossular-444-p1.cif
if [ ! -s "$large" ]; then
  "$current" --table "$data/cif/grossular.cif" | awk -F '\t' -v n=4 -v cif="$data/cif/grossular.cif" '
    BEGIN {
      while ((getline line < cif) > 0) {
        split(line, f, " ")
        if (f[1] ~ /^_cell_(length|angle)_/) { v = f[2]; sub(/\(.*/, "", v); cell[f[1]] = v }
      }
      print "data_grossular_444_P1"
      printf "_cell_length_a %.4f\n_cell_length_b %.4f\n_cell_length_c %.4f\n",
        cell["_cell_length_a"] * n, cell["_cell_length_b"] * n, cell["_cell_length_c"] * n
      printf "_cell_angle_alpha %s\n_cell_angle_beta %s\n_cell_angle_gamma %s\n",
        cell["_cell_angle_alpha"], cell["_cell_angle_beta"], cell["_cell_angle_gamma"]
      print "_symmetry_space_group_name_H-M \047P 1\047\nloop_\n_symmetry_equiv_pos_as_xyz\n\047x,y,z\047\n"
      print "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy"
    }
    {
      label = $2; sub(/^\*/, "", label)
      q = $4 + 0; type = $12 sprintf("%d", (q < 0 ? -q : q)) (q < 0 ? "-" : "+")
      for (i = 0; i < n; ++i) for (j = 0; j < n; ++j) for (k = 0; k < n; ++k)
        printf "%sx%d %s %.6f %.6f %.6f %s\n", label, ++serial, type, ($6 + i) / n, ($7 + j) / n, ($8 + k) / n, $9
    }' > "$large"
fi
sites=$(grep -c 'x[0-9]' "$large")
both() { "$1" --side cation "$large" && "$1" --side anion "$large"; }
export -f both
export large
read -r _ prev_large < <(seconds taskset -c "$core" bash -c 'both "$0"' "$previous")
read -r _ cur_large < <(seconds taskset -c "$core" bash -c 'both "$0"' "$current")
echo "P 1 cell of $sites sites, both sides, reading included, one core"
echo "  previous $previous_rev: ${prev_large} s   this build: ${cur_large} s   speed-up: $(ratio "$prev_large" "$cur_large")x"
