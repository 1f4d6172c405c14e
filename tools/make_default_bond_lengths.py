#!/usr/bin/env python3
"""Writes data/default_bond_lengths.txt, the default maximum bond lengths
per element pair, from the VESTA cutoff table that pymatgen ships
(pymatgen/analysis/vesta_cutoffs.yaml, Debian package python3-pymatgen).

Only needed when the table is to be made again; the build reads the text
file. Standard library only: the YAML file is a flat mapping written as

    ? !!python/tuple [Fe, O]
    : 2.44693

and is read line by line.

Usage: tools/make_default_bond_lengths.py [vesta_cutoffs.yaml [output]]
"""

import pathlib
import re
import subprocess
import sys
from decimal import Decimal, ROUND_HALF_UP

DEFAULT_YAML = "/usr/lib/python3/dist-packages/pymatgen/analysis/vesta_cutoffs.yaml"
DEFAULT_OUT = pathlib.Path(__file__).resolve().parent.parent / "data" / "default_bond_lengths.txt"

HEADER = """\
# Default maximum bond lengths (Å) per directed element pair, offered as
# the bond-type specific coordination thresholds the first time they are
# chosen for a structure. One line per pair: "(" element1 " " element2 ")",
# a tab, the length with 5 decimals. The first element is normally the
# cation; (H O) and (O H) are different pairs.
#
# Source: the bond-length cutoffs of the VESTA program as distributed with
# pymatgen, file pymatgen/analysis/vesta_cutoffs.yaml
# (Debian package python3-pymatgen {version}).
# pymatgen is Copyright (c) 2011-2020 Shyue Ping Ong and the Pymatgen
# Development Team, and 2011-2012 MIT & The Regents of the University of
# California, through Lawrence Berkeley National Laboratory. It is released
# under the MIT License, which permits use, copying, modification and
# distribution provided the copyright and permission notices are kept.
# The first element "NH" stands for the ammonium group.
#
# Order: by first element; within one first element oxygen first, hydrogen
# last, the others alphabetically. Lookups take the first line holding the
# pair. Written by tools/make_default_bond_lengths.py; edit that script,
# not this file.
"""

KEY = re.compile(r"^\?\s*!!python/tuple\s*\[\s*([A-Za-z]+)\s*,\s*([A-Za-z]+)\s*\]\s*$")
VALUE = re.compile(r"^:\s*([0-9]+(?:\.[0-9]+)?)\s*$")


def read_pairs(path):
    pairs = []
    key = None
    for number, line in enumerate(pathlib.Path(path).read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        k = KEY.match(line)
        v = VALUE.match(line)
        if k and key is None:
            key = (k.group(1), k.group(2))
        elif v and key is not None:
            pairs.append((key, Decimal(v.group(1))))
            key = None
        else:
            sys.exit(f"{path}:{number}: unexpected line: {line}")
    if key is not None:
        sys.exit(f"{path}: pair {key} has no length")
    return pairs


def second_rank(element):
    return (0 if element == "O" else 2 if element == "H" else 1, element)


def package_version():
    try:
        return subprocess.run(["dpkg-query", "-W", "-f=${Version}", "python3-pymatgen"],
                              capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "(version unknown)"


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_YAML
    out = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else DEFAULT_OUT
    pairs = read_pairs(source)
    if len({key for key, _ in pairs}) != len(pairs):
        sys.exit(f"{source}: a pair is listed twice")
    pairs.sort(key=lambda p: (p[0][0], second_rank(p[0][1])))
    lines = [HEADER.format(version=package_version())]
    for (first, second), length in pairs:
        lines.append(f"({first} {second})\t{length.quantize(Decimal('0.00001'), rounding=ROUND_HALF_UP)}\n")
    out.write_text("".join(lines), encoding="utf-8")
    print(f"{out}: {len(pairs)} pairs, {len({p[0][0] for p in pairs})} first elements")


if __name__ == "__main__":
    main()
