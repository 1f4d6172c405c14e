#!/usr/bin/env python3
"""Writes the per-element data that the oxidation-state assignment and the
bond-valence parameter estimate use, from the files that pymatgen ships
(Debian package python3-pymatgen):

  data/element_oxidation_states.txt  from pymatgen/core/periodic_table.json
  data/bond_valence_radii_1991.txt   from pymatgen/analysis/bvparam_1991.yaml

Only needed when the tables are to be made again; the build reads the text
files. Standard library only: the YAML file is a flat mapping of element to
"c:" and "r:" lines and is read line by line.

Usage: tools/make_element_data.py [pymatgen-directory [output-directory]]
"""

import json
import math
import pathlib
import re
import subprocess
import sys

DEFAULT_PYMATGEN = "/usr/lib/python3/dist-packages/pymatgen"
DEFAULT_OUT = pathlib.Path(__file__).resolve().parent.parent / "data"

CREDIT = """\
# pymatgen is Copyright (c) 2011-2020 Shyue Ping Ong and the Pymatgen
# Development Team, and 2011-2012 MIT & The Regents of the University of
# California, through Lawrence Berkeley National Laboratory. It is released
# under the MIT License, which permits use, copying, modification and
# distribution provided the copyright and permission notices are kept.
"""

STATES_HEADER = """\
# Oxidation states and electronegativity per element, for proposing
# oxidation numbers from bond valences. One line per element, columns
# separated by blanks: symbol, Pauling electronegativity ("-" when none is
# given), the oxidation states met in the Inorganic Crystal Structure
# Database, the common oxidation states (comma-separated, ascending; "-"
# for none).
#
# Source: pymatgen/core/periodic_table.json, keys "X", "ICSD oxidation
# states" and "Common oxidation states" (Debian package python3-pymatgen
# {version}).
{credit}#
# Written by tools/make_element_data.py; edit that script, not this file.
"""

RADII_HEADER = """\
# Bond-valence parameters per element of N. E. Brese and M. O'Keeffe,
# "Bond-valence parameters for solids", Acta Cryst. B47 (1991) 192-197:
# radius r (Å) and softness c, from which the Ro of a cation-anion pair
# without an entry in the parameter table is estimated (b = 0.37 Å):
#   Ro = r_c + r_a - r_c r_a (sqrt(c_c) - sqrt(c_a))^2 / (c_c r_c + c_a r_a)
# One line per element: symbol, r, c.
#
# Source: pymatgen/analysis/bvparam_1991.yaml (Debian package
# python3-pymatgen {version}).
{credit}#
# Written by tools/make_element_data.py; edit that script, not this file.
"""


def package_version():
    try:
        out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "python3-pymatgen"],
                             capture_output=True, text=True, check=True)
        return out.stdout.strip() or "unknown version"
    except (OSError, subprocess.CalledProcessError):
        return "unknown version"


def states_text(states):
    return ",".join(str(s) for s in sorted(set(states))) if states else "-"


def element_lines(table):
    lines = []
    for symbol, e in table.items():
        x = e.get("X")
        xs = "-" if x is None or (isinstance(x, float) and math.isnan(x)) else f"{x:g}"
        lines.append(f"{symbol:<3} {xs:<5} {states_text(e.get('ICSD oxidation states')):<20} "
                     f"{states_text(e.get('Common oxidation states'))}".rstrip())
    return lines


def radius_lines(yaml_text):
    entries, symbol = {}, None
    for line in yaml_text.splitlines():
        if m := re.match(r"^([A-Z][a-z]?):\s*$", line):
            symbol = m.group(1)
            entries[symbol] = {}
        elif (m := re.match(r"^\s+([rc]):\s*([0-9.]+)\s*$", line)) and symbol:
            entries[symbol][m.group(1)] = m.group(2)
    return [f"{s:<3} {v['r']:<5} {v['c']}" for s, v in sorted(entries.items()) if "r" in v and "c" in v]


def main():
    pymatgen = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else DEFAULT_PYMATGEN)
    out = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else DEFAULT_OUT
    version = package_version()
    table = json.loads((pymatgen / "core" / "periodic_table.json").read_text(encoding="utf-8"))
    (out / "element_oxidation_states.txt").write_text(
        STATES_HEADER.format(version=version, credit=CREDIT) + "\n".join(element_lines(table)) + "\n",
        encoding="utf-8")
    yaml_text = (pymatgen / "analysis" / "bvparam_1991.yaml").read_text(encoding="utf-8")
    (out / "bond_valence_radii_1991.txt").write_text(
        RADII_HEADER.format(version=version, credit=CREDIT) + "\n".join(radius_lines(yaml_text)) + "\n",
        encoding="utf-8")


if __name__ == "__main__":
    main()
