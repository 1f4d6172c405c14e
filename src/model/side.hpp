// Which side of the structure a site or a polyhedron belongs to.
#pragma once

namespace kavrin {

// Side selector: cation-centred polyhedra (anions are the ligands) or
// anion-centred polyhedra (cations are the ligands).
enum class Side { Cation = 1, Anion = 2 };

// The side across: the ligands of the centres of side s.
constexpr Side Other(Side s) { return s == Side::Cation ? Side::Anion : Side::Cation; }

}  // namespace kavrin
