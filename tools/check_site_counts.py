#!/usr/bin/python3
"""Compares the multiplicity of every asymmetric-unit site that kavrin-cli
reports (--table) with an independent count by gemmi's small-structure code
(python3-gemmi parses the CIF and the operators; images closer than 0.4 Å
to one another are one site).

    tools/check_site_counts.py build/kavrin-cli FILE.cif [...]

Prints one line per structure that differs and a summary; files that
kavrin-cli refuses are counted by their message."""
import collections
import subprocess
import sys

import gemmi


def distance(cell, f, g):
    d = [a - b - round(a - b) for a, b in ((f.x, g.x), (f.y, g.y), (f.z, g.z))]
    return cell.orthogonalize(gemmi.Fractional(*d)).length()


def gemmi_multiplicities(block):
    st = gemmi.make_small_structure_from_block(block)
    ops = []
    for tag in ("_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz"):
        ops = [gemmi.Op(gemmi.cif.as_string(v).replace(" ", "")) for v in block.find_values(tag)]
        if ops:
            break
    if not ops:
        sg = gemmi.find_spacegroup_by_name(st.spacegroup_hm, st.cell.alpha, st.cell.gamma)
        if sg is None:
            return None
        ops = list(sg.operations())
    counts = collections.Counter()
    for site in st.sites:
        images = []
        for op in ops:
            f = gemmi.Fractional(*op.apply_to_xyz([site.fract.x, site.fract.y, site.fract.z]))
            if all(distance(st.cell, f, g) >= 0.4 for g in images):
                images.append(f)
        counts[site.label] = len(images)
    return counts


def kavrin_multiplicities(cli, path, block_name, several):
    args = [cli, "--table", path] + (["--block", block_name] if several else [])
    run = subprocess.run(args, capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        return None, run.stderr.strip().splitlines()[-1] if run.stderr.strip() else "exit %d" % run.returncode
    counts = {}
    for line in run.stdout.splitlines():
        cells = line.split("\t")
        if cells[1].startswith("*"):
            continue
        for label in cells[1].split("-"):
            counts[label] = int(cells[4])
    return counts, None


def main():
    cli, files = sys.argv[1], sys.argv[2:]
    agree = differ = 0
    refused = collections.Counter()
    for path in files:
        try:
            doc = gemmi.cif.read(path)
        except Exception as e:  # not CIF for gemmi either
            refused["not CIF: " + str(e).split(":")[0]] += 1
            continue
        blocks = [b for b in doc if b.find_value("_atom_site_fract_x") is not None or b.find_loop("_atom_site_fract_x")]
        for block in blocks:
            ours, message = kavrin_multiplicities(cli, path, block.name, len(blocks) > 1)
            if ours is None:
                refused[message] += 1
                continue
            theirs = gemmi_multiplicities(block)
            if theirs is None:
                refused["no space group for gemmi"] += 1
                continue
            wrong = {label: (n, theirs.get(label)) for label, n in ours.items()
                     if theirs.get(label) is not None and theirs.get(label) != n}
            if wrong:
                differ += 1
                print("%s [%s]: %s" % (path, block.name, wrong))
            else:
                agree += 1
    print("%d structures agree, %d differ, %d refused" % (agree, differ, sum(refused.values())))
    for message, n in refused.most_common():
        print("  %5d  %s" % (n, message))


if __name__ == "__main__":
    main()
