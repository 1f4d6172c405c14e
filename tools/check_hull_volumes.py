#!/usr/bin/python3
"""Compare every polyhedron volume of kavrin-cli with the convex hull of its ligands.

For each structure of a CIF folder (and its subfolders), at each radius and on
both sides, runs `kavrin-cli --geometry --detailed`, rebuilds every ligand's
exact fractional position from the atom-site table (`--table`: the row of the
ligand's label and symmetry operator, plus the printed lattice translation)
and compares the reported "Volume of coordination polyhedron" of every
polyhedron of three or more ligands with the volume of the convex hull of its
ligands and its central atom. While the central atom lies inside the ligands'
hull (or on it) that is the ligands' hull; where it lies outside, the volume,
a sum of tetrahedra from the central atom over the faces it sees, is by its
rule that of the larger hull. Ligands and centre in one plane bound nothing:
the volume must be 0.

Tolerance (AGREE): the report prints four decimals (up to 5e-5 Å³ off); the
program works on vertices rounded to 8 decimals (below 1e-5 Å³ for any
polyhedron of the structures met), and cuts a four-cornered face whose
corners lie in one plane up to 1e-6 Å³ along either diagonal. Faces that
overlap or leave a gap are off by a whole tetrahedron: above 1 Å³ in the
structures met.

With --old BINARY the same runs are made with a second program and every
polyhedron whose block of the detailed report differs is listed with its old
and new volume and face count.

    tools/check_hull_volumes.py [--cli build/kavrin-cli] [--old OLD-CLI]
        [--cif-dir ../shared/data/cif] [--bvsparm FILE] [--radii 3.0 4.0 5.0]
        [--jobs N]

Exits with 1 when a volume differs from its hull.

Uses scipy's Qhull when python3-scipy is installed, else a hull of its own
(every plane through three ligands that leaves all others on one side).
"""

import argparse
import concurrent.futures
import math
import os
import re
import subprocess
import sys
from fractions import Fraction

import numpy as np

try:
    from scipy.spatial import ConvexHull  # type: ignore
except ImportError:  # pragma: no cover - depends on the machine
    ConvexHull = None

AGREE = 1e-4  # Å³: see the module text

CENTRE = re.compile(r"^  (\S+)\s+(-?\d+\.\d+)\s+(-?\d+\.\d+)\s+(-?\d+\.\d+)\s+\((-?\d+),(-?\d+),(-?\d+)\) \+ \((.*)\)\s*$")
LIGAND = re.compile(
    r"^\s*(\d+)\. (\S+)\s+(-?\d+\.\d+)\s+(-?\d+\.\d+)\s+(-?\d+\.\d+)\s+\S+\s+\S+\s+"
    r"\((-?\d+),(-?\d+),(-?\d+)\) \+ \((.*)\)\s*$"
)
CELL = re.compile(r"a: (\S+)\s+b: (\S+)\s+c: (\S+)\s+alpha: (\S+)\s+beta: (\S+)\s+gamma: (\S+)")


def run(cli, args):
    p = subprocess.run([cli] + args, capture_output=True, text=True)
    return p.returncode, p.stdout, p.stderr


def parse_op(op):
    """'1/2+y,1/2-x,1/2-z' -> (3x3 matrix, translation) as Fractions."""
    rows, shifts = [], []
    for part in op.replace(" ", "").lower().split(","):
        row, shift = [0, 0, 0], Fraction(0)
        for sign, term in re.findall(r"([+-]?)([^+-]+)", part):
            s = -1 if sign == "-" else 1
            if term in "xyz":
                row["xyz".index(term)] += s
            else:
                shift += s * Fraction(term)
        rows.append(row)
        shifts.append(shift)
    return rows, shifts


def table_rows(cli, cif, bvsparm):
    """(label, op text) -> fractional coordinates as written in the table."""
    rc, out, _ = run(cli, ["--bvsparm", bvsparm, "--table", cif])
    rows = {}
    for line in out.splitlines():
        f = line.split("\t")
        if len(f) < 12 or not f[0].isdigit():
            continue
        label, op = f[1].lstrip("*"), f[10].strip() or "x,y,z"
        rows[(label, op.replace(" ", "").lower())] = [float(f[5]), float(f[6]), float(f[7])]
    return rows


def cif_cell(cif):
    """The six cell parameters as the CIF gives them (the report rounds them)."""
    values = {}
    with open(cif, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r"\s*_cell_(length_a|length_b|length_c|angle_alpha|angle_beta|angle_gamma)\s+([-+0-9.eE]+)", line)
            if m:
                values.setdefault(m.group(1), float(m.group(2)))
    keys = ("length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma")
    return [values[k] for k in keys] if all(k in values for k in keys) else None


def cell_matrix(a, b, c, al, be, ga):
    al, be, ga = (math.radians(v) for v in (al, be, ga))
    ax = np.array([a, 0, 0])
    bx = np.array([b * math.cos(ga), b * math.sin(ga), 0])
    cx = c * math.cos(be)
    cy = c * (math.cos(al) - math.cos(be) * math.cos(ga)) / math.sin(ga)
    cz = math.sqrt(max(c * c - cx * cx - cy * cy, 0))
    return np.array([ax, bx, [cx, cy, cz]]).T  # columns a, b, c


def polyhedra(report):
    """Blocks of the first section: (centre label, centre line, ligands, volume, faces, block text)."""
    out, cur = [], None
    section = report.split("BOND ANGLES")[0].split("DIHEDRAL ANGLES")[0]
    for line in section.splitlines():
        m = CENTRE.match(line)
        if m and not line.lstrip()[0].isdigit() and m.group(1) != "Centroid":
            cur = {"label": m.group(1), "printed": [float(m.group(i)) for i in (2, 3, 4)], "ligands": [],
                   "volume": None, "faces": None, "text": [line]}
            out.append(cur)
            continue
        if cur is None:
            continue
        cur["text"].append(line)
        m = LIGAND.match(line)
        if m:
            cur["ligands"].append((m.group(2), [float(m.group(i)) for i in (3, 4, 5)],
                                   [int(m.group(i)) for i in (6, 7, 8)], m.group(9)))
        elif line.lstrip().startswith(("Volume of coordination polyhedron", "Volume of polyhedron")):
            cur["volume"] = float(line.split()[-1])
        elif "Number of polyhedron faces" in line:
            cur["faces"] = int(line.split()[-1])
    return out


def own_hull(points):
    """(volume, equations) of the hull of points by brute force: planes through three points."""
    n = len(points)
    centre = points.mean(axis=0)
    scale = np.abs(points - centre).max()
    tol = 1e-7 * max(scale, 1.0)
    facets = {}
    for i in range(n):
        for j in range(i + 1, n):
            for k in range(j + 1, n):
                nv = np.cross(points[j] - points[i], points[k] - points[i])
                ln = np.linalg.norm(nv)
                if ln < 1e-9:
                    continue
                nv = nv / ln
                d = (points - points[i]) @ nv
                if (d > tol).any() and (d < -tol).any():
                    continue
                on = tuple(np.nonzero(np.abs(d) <= tol)[0])
                if on not in facets:
                    facets[on] = nv if (d < tol).all() else -nv
    volume, equations = 0.0, []
    for on, nv in facets.items():
        p = points[list(on)]
        c = p.mean(axis=0)
        u = p[0] - c
        u /= np.linalg.norm(u)
        v = np.cross(nv, u)
        ang = np.arctan2((p - c) @ v, (p - c) @ u)
        ring = p[np.argsort(ang)]
        area = 0.0
        for q in range(len(ring)):
            area += np.cross(ring[q] - c, ring[(q + 1) % len(ring)] - c) @ nv / 2
        volume += abs(area) * abs((p[0] - centre) @ nv) / 3
        equations.append(np.append(nv, -nv @ p[0]))
    return volume, np.array(equations)


def hull(points):
    """(volume, equations n·x + d ≤ 0 inside) or None for a flat set."""
    if len(points) < 4 or np.linalg.matrix_rank(points[1:] - points[0], tol=1e-6) < 3:
        return None
    if ConvexHull is not None:
        h = ConvexHull(points)
        return h.volume, h.equations
    return own_hull(points)


def cif_files(cif_dir):
    """Every *.cif below the folder, by path; named by their path in it."""
    out = []
    for root, dirs, files in os.walk(cif_dir):
        dirs.sort()
        out += [os.path.join(root, f) for f in sorted(files) if f.endswith(".cif")]
    return sorted(out, key=lambda f: os.path.relpath(f, cif_dir))


def check_structure(cli, cif, bvsparm, radii):
    """Per (radius, side) of one structure: its run and its polyhedron records."""
    rows = table_rows(cli, cif, bvsparm)
    results = {}
    for r in radii:
        for side in ("cation", "anion"):
            rc, out, err = run(cli, ["--bvsparm", bvsparm, "--geometry", "--detailed", "--max-r", str(r),
                                     "--side", side, cif])
            m = CELL.search(out)
            entry = {"rc": rc, "err": err.strip(), "polyhedra": [],
                     "report": [l for l in out.splitlines() if "lapsed" not in l]}
            results[(r, side)] = entry
            if not m:
                continue
            M = cell_matrix(*(cif_cell(cif) or [float(v) for v in m.groups()]))
            for p in polyhedra(out):
                rec = {"label": p["label"], "volume": p["volume"], "faces": p["faces"],
                       "text": "\n".join(p["text"]), "hull": None, "inside": None, "exact": True}
                entry["polyhedra"].append(rec)
                centre = rows.get((p["label"], "x,y,z"))
                if centre is None or len(p["ligands"]) < 3 or p["volume"] is None:
                    continue
                frac = []
                for label, printed, t, op in p["ligands"]:
                    key = (label, op.replace(" ", "").lower())
                    if key in rows:
                        x = np.array(rows[key]) + t
                    else:  # not in the table: rebuild from the asymmetric unit
                        base = rows.get((label, "x,y,z"))
                        rot, shift = parse_op(op)
                        x = np.array([sum(float(rot[i][j]) * base[j] for j in range(3)) + float(shift[i])
                                      for i in range(3)]) + t
                    if np.abs(x - printed).max() > 6e-5:
                        rec["exact"] = False
                        x = np.array(printed)
                    frac.append(x)
                cart = (M @ (np.array(frac) - np.array(centre)).T).T
                # The centre is the origin.
                with_centre = hull(np.vstack([cart, np.zeros(3)]))
                rec["hull"] = 0.0 if with_centre is None else with_centre[0]
                ligands = hull(cart)
                if ligands is not None:
                    rec["inside"] = bool((ligands[1][:, 3] <= 1e-6).all())
    return results


def check(cli, cif_dir, bvsparm, radii, jobs):
    """Per (structure, radius, side): the run and its polyhedron records."""
    files = cif_files(cif_dir)
    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        done = pool.map(lambda cif: check_structure(cli, cif, bvsparm, radii), files)
        for cif, per_run in zip(files, done):
            name = os.path.relpath(cif, cif_dir)
            for (r, side), entry in per_run.items():
                results[(name, r, side)] = entry
    return results


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--cli", default="build/kavrin-cli")
    ap.add_argument("--old")
    ap.add_argument("--cif-dir", default="../shared/data/cif")
    ap.add_argument("--bvsparm")
    ap.add_argument("--radii", nargs="+", type=float, default=[3.0, 4.0, 5.0])
    ap.add_argument("--jobs", type=int, default=1, help="structures checked at a time")
    args = ap.parse_args()
    bvsparm = args.bvsparm or os.path.join(os.path.dirname(os.path.abspath(args.cif_dir)), "bvsparm.cif")
    print("hull:", "scipy Qhull" if ConvexHull is not None else "own brute-force hull")

    runs = [("new", args.cli)] + ([("old", args.old)] if args.old else [])
    all_results = {tag: check(cli, args.cif_dir, bvsparm, args.radii, args.jobs) for tag, cli in runs}

    failed = False
    for tag, results in all_results.items():
        print(f"\n== {tag}: {dict(runs)[tag]}")
        for r in args.radii:
            agree = bad = outside = flat = unchecked = 0
            worst = 0.0
            for (name, rr, side), e in sorted(results.items()):
                if rr != r:
                    continue
                if e["rc"] != 0:  # the message that ended the run
                    print(f"  {name} {r} {side}: exit {e['rc']}: {(e['err'].splitlines() or [''])[-1]}")
                for p in e["polyhedra"]:
                    if p["hull"] is None:
                        unchecked += 1
                        continue
                    flat += p["hull"] == 0
                    outside += p["inside"] is False
                    deviation = abs(p["volume"] - p["hull"])
                    if deviation <= AGREE:
                        agree += 1
                        worst = max(worst, deviation)
                        continue
                    bad += 1
                    failed = failed or tag == "new"
                    where = "" if p["inside"] is not False else " (centre outside the ligands' hull)"
                    print(f"  differs: {name} {r} {side} {p['label']}: {p['volume']:.4f} hull {p['hull']:.4f}"
                          + where + ("" if p["exact"] else " (printed coordinates)"))
            print(f"  radius {r}: {agree} agree (largest deviation {worst:.1e} Å³), {bad} differ; "
                  f"of all: {outside} with the centre outside the ligands' hull, {flat} flat; "
                  f"{unchecked} with fewer than three ligands")

    if args.old:
        new, old = all_results["new"], all_results["old"]
        changed = 0
        print("\n== polyhedra whose block of the detailed report changed")
        for key in sorted(new):
            a, b = old[key], new[key]
            if (a["rc"], a["err"]) != (b["rc"], b["err"]):
                print(f"  {key[0]} {key[1]} {key[2]}: exit {a['rc']} -> {b['rc']} {b['err']}")
            for pa, pb in zip(a["polyhedra"], b["polyhedra"]):
                if pa["text"] == pb["text"]:
                    continue
                changed += 1
                hull_text = "-" if pb["hull"] is None else f"{pb['hull']:.4f}"
                where = "" if pb["inside"] is not False else " (centre outside)"
                print(f"  {key[0]} {key[1]} {key[2]} {pb['label']}: volume {pa['volume']} -> {pb['volume']} "
                      f"(hull {hull_text}{where}), faces {pa['faces']} -> {pb['faces']}")
            if len(a["polyhedra"]) != len(b["polyhedra"]):
                print(f"  {key[0]} {key[1]} {key[2]}: {len(a['polyhedra'])} -> {len(b['polyhedra'])} polyhedra")
            elif a["report"] != b["report"] and all(pa["text"] == pb["text"]
                                                    for pa, pb in zip(a["polyhedra"], b["polyhedra"])):
                print(f"  {key[0]} {key[1]} {key[2]}: report differs outside the polyhedron blocks")
        print(f"  {changed} changed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
