// A projected picture as an SVG document, written as text: what the
// command line saves without any graphics library, and what the desktop
// views save too.
#pragma once

#include <string>
#include <vector>

#include "geometry/projection.hpp"

namespace kavrin {

// The items (far to near, as ProjectScene gives them) on a white canvas of
// width × height pixels. Spheres are shaded by radial gradients, faces
// translucent, bonds of zero weight dashed, labels last over everything
// else; numbers are written with two
// decimals and a point whatever the user's locale.
std::string SvgPicture(const std::vector<PictureItem>& items, double width, double height);

// Writes an SVG document as it is (no byte-order mark: some viewers refuse
// one before the XML declaration). A file that cannot be written ends the
// command with "Cannot write the file <path>.".
void WriteSvgFile(const std::string& path, const std::string& svg);

}  // namespace kavrin
