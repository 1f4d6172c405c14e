// Symmetry operators as typed values: an operator text read as a rotation
// and a translation, the choice of the space-group setting the sites fit,
// and the tolerances by which two positions are one. Completing the cell
// with them is structure/unit_cell.hpp.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "input/structure_description.hpp"
#include "model/number_text.hpp"

namespace kavrin {

// An operator text ("-x,y+1/2,-z") as a rotation and a translation; none
// when a coordinate does not evaluate to a finite affine function of x, y, z.
std::optional<SymmetryOperator> ParseSymmetryOperator(const std::string& text);

// How close two coordinates must be to count as one position, by the
// decimals of the text they are compared against.
extended CoordTolerance(int decimals);
// Tolerance comparison of two coordinate texts; the tolerance follows the
// decimals of the first.
bool EqualCoords(const std::string& a, const std::string& b);

// Images closer than this (Å) to a site of their side are the site itself,
// across a cell edge as well: rounded coordinates near 0 and 1 put them
// there. Split positions lie much further apart.
inline constexpr extended SameSiteDistance = 0.02L;

// A cell of finite positive edges (Å) and angles strictly between 0 and
// 180 degrees that spans a volume and repeats atoms no closer than real
// structures do. A value that is no number, or that overflows, fails.
bool CellCanHoldAtoms(extended a, extended b, extended c, extended alpha, extended beta, extended gamma);

// One position of the structure, as the choice of a space-group setting
// sees it.
struct SiteToPlace {
    std::string label;
    Vec3 fract{};
    double occupancy = 1;             // of all species on the position together
    std::optional<int> multiplicity;  // as the file gives it
};

// Why the operators of one setting of a space group do not fit the
// structure: the cell lacks the symmetry of an operator, a site occupied
// more than half lies within 0.5 Å of an image of itself that the
// expansion would keep apart, or a site's image count differs from the
// multiplicity the file gives. None when they fit, and none for a cell
// that holds no atoms (completing the cell refuses it later).
std::optional<std::string> SettingMisfit(const std::vector<SymmetryOperator>& operators, const CellParameters& cell,
                                         const std::vector<SiteToPlace>& sites);

}  // namespace kavrin
