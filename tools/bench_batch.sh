#!/usr/bin/env bash
# Times whole kavrin-cli runs side by side with a previous revision, built
# from this repository's history (by default the last 1.8 commit, before the
# redesign of the core):
#   1. the structures of the shared test collection, one core (the last,
#      with taskset), every file ROUNDS times over in one run: default
#      settings, then --geometry --detailed (both programs get the same
#      options);
#   2. the default batch with --jobs 1 and --jobs 2 on two cores (this build);
#   3. a P 1 cell of more than 10 000 sites (grossular 4 x 4 x 4), both
#      sides (--side cation, then --side anion), one core, reading included;
#   4. the peak resident memory of each program on that cell (the larger
#      side), also per site.
# A table of all of it, previous against this build, comes last.
# Usage: tools/bench_batch.sh [CURRENT_CLI]
#   PREVIOUS=rev   the revision to compare with (default below)
#   ROUNDS=n       how often the collection is repeated in a run (default 10)
#   REPEAT=n       runs of each measurement, the best one kept (default 3)
#   KAVRIN_SHARED_DATA_DIR  where cif/ lies (default ../shared/data)
# Times are CPU seconds (user + system); memory needs GNU time (/usr/bin/time,
# Debian package "time").
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
current=$(realpath "${1:-$src/build-bench/kavrin-cli}")
# The last commit of 1.8, before the core was redesigned.
previous_rev=${PREVIOUS:-4ad4920}
if [ "$previous_rev" = 4ad4920 ]; then previous_name="1.8 (4ad4920)"; else previous_name=$previous_rev; fi
rounds=${ROUNDS:-10}
repeat=${REPEAT:-3}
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
  echo "bench_batch: building kavrin-cli of $previous_rev in $work/previous-build"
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
per_round=$(( ${#files[@]} / rounds ))

# Without --jobs a revision that has it runs one worker per core of the
# machine, taskset or not: on one core both get --jobs 1. Older ones have
# a single worker anyway.
previous_one=("$previous")
if "$previous" --help 2>&1 | grep -q -- '--jobs'; then previous_one+=(--jobs 1); fi

gnu_time=""
if [ -x /usr/bin/time ] && /usr/bin/time -f %M true > /dev/null 2>&1; then
  gnu_time=/usr/bin/time
else
  echo "bench_batch: GNU time (/usr/bin/time) is missing; memory is not measured (apt-get install time)." >&2
fi

# "wall cpu peak_kB" of a command, its output dropped: the best wall and CPU
# time of REPEAT runs (other work on the machine only adds time), the largest
# peak resident memory ("-" without GNU time). A command that fails gives
# "- - -" and a message, so a revision lacking an option spoils one line only.
measure() {
  local out=$work/time.out status r
  for ((r = 0; r < repeat; ++r)); do
    status=0
    if [ -n "$gnu_time" ]; then
      "$gnu_time" -f '%e %U %S %M' -o "$out" "$@" > /dev/null 2>&1 || status=$?
    else
      { local TIMEFORMAT='%R %U %S -'; time "$@" > /dev/null 2>&1 || status=$?; } 2> "$out"
    fi
    if [ "$status" -ne 0 ]; then
      local shown="${*:1:8}"
      [ $# -le 8 ] || shown+=" ..."
      echo "bench_batch: '$shown' failed (exit status $status); not measured." >&2
      echo "- - - -"
      break
    fi
    tail -n 1 "$out"
  done | awk '$1 == "-" { failed = 1 }
              NR == 1 || $1 < wall { wall = $1 } NR == 1 || $2 + $3 < cpu { cpu = $2 + $3 }
              $4 != "-" && $4 + 0 > mem { mem = $4 + 0 }
              END { if (failed) print "- - -"; else printf "%.2f %.2f %s\n", wall, cpu, (mem ? mem : "-") }'
}

# Sums of the times, the larger of the memory figures ("-" if one is missing).
combine() {
  awk -v a="$1" -v b="$2" 'BEGIN {
    split(a, x, " "); split(b, y, " ")
    if (x[1] == "-" || y[1] == "-") { print "- - -"; exit }
    printf "%.2f %.2f %s\n", x[1] + y[1], x[2] + y[2],
      (x[3] == "-" || y[3] == "-" ? "-" : (x[3] + 0 > y[3] + 0 ? x[3] : y[3])) }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b <= 0) print "-"; else printf "%.2fx", a / b }'; }

rows=()
# A line of the closing table: measurement, previous, this build (the ratio follows).
row() { rows+=("$1"$'\t'"$2"$'\t'"$3"$'\t'"$(ratio "$2" "$3")"); }

# One core: the last one (the first often serves the machine's interrupts).
core=$(( $(nproc) - 1 ))

batch() {
  local label=$1; shift
  local p c
  read -r _ p _ < <(measure taskset -c "$core" "${previous_one[@]}" "$@" "${files[@]}")
  read -r _ c _ < <(measure taskset -c "$core" "$current" --jobs 1 "$@" "${files[@]}")
  echo "  one core, ${label}: $previous_name ${p} s   this build: ${c} s   speed-up: $(ratio "$p" "$c")"
  row "$per_round structures x $rounds, ${label}, one core (s)" "$p" "$c"
}
echo "Batch: ${#files[@]} structures ($rounds x the $per_round of the collection)"
batch "default settings"
batch "--geometry --detailed" --geometry --detailed

read -r one_wall _ < <(measure taskset -c 0,1 "$current" --jobs 1 "${files[@]}")
read -r two_wall _ < <(measure taskset -c 0,1 "$current" --jobs 2 "${files[@]}")
echo "  two cores, this build  --jobs 1: ${one_wall} s   --jobs 2: ${two_wall} s   throughput: $(ratio "$one_wall" "$two_wall") (wall time)"

# A P 1 supercell written from this build's completed cell; written aside
# first so a failed run leaves no half file to be taken up next time.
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
    }' > "$large.part"
  mv "$large.part" "$large"
fi
sites=$(grep -c 'x[0-9]' "$large" || true)
if [ "$sites" -le 10000 ]; then
  echo "bench_batch: $large has $sites sites, not the 10 240 of grossular 4 x 4 x 4 (has the --table layout changed?)." >&2
  rm -f "$large"
  exit 1
fi

# Each side in its own run, as a user would ask for it; the times add up,
# the memory is that of the larger side.
both_sides() {
  combine "$(measure taskset -c "$core" "$@" --side cation "$large")" \
          "$(measure taskset -c "$core" "$@" --side anion "$large")"
}
read -r _ prev_large prev_kb < <(both_sides "${previous_one[@]}")
read -r _ cur_large cur_kb < <(both_sides "$current" --jobs 1)
per_site() { awk -v k="$1" -v n="$sites" 'BEGIN { if (k == "-") print "-"; else printf "%.2f", k / n }'; }
prev_site=$(per_site "$prev_kb")
cur_site=$(per_site "$cur_kb")
echo "P 1 cell of $sites sites, both sides, reading included, one core"
echo "  $previous_name: ${prev_large} s, ${prev_kb} kB   this build: ${cur_large} s, ${cur_kb} kB   speed-up: $(ratio "$prev_large" "$cur_large")"
row "P 1 cell, $sites sites, both sides, one core (s)" "$prev_large" "$cur_large"
row "P 1 cell, peak resident memory, larger side (kB)" "$prev_kb" "$cur_kb"
row "P 1 cell, peak resident memory per site (kB)" "$prev_site" "$cur_site"

echo
echo "Best of $repeat runs each, CPU time (user + system); ratio = $previous_name / this build,"
echo "above 1 where this build is faster or smaller."
{
  printf 'measurement\t%s\tthis build\tratio\n' "$previous_name"
  printf '%s\n' "${rows[@]}"
} | awk -F '\t' '
  { for (i = 1; i <= NF; ++i) { cell[NR, i] = $i; if (length($i) > w[i]) w[i] = length($i) } }
  END {
    for (r = 1; r <= NR; ++r) {
      printf "%-*s", w[1], cell[r, 1]
      for (i = 2; i <= 4; ++i) printf "  %*s", w[i], cell[r, i]
      printf "\n"
      if (r == 1) { n = w[1] + w[2] + w[3] + w[4] + 6; s = ""; while (length(s) < n) s = s "-"; print s }
    }
  }'
