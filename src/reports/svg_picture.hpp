// A projected picture as an SVG document, written as text: what the
// command line saves without any graphics library, and what the desktop
// views save too.
#pragma once

#include <string>
#include <vector>

#include "geometry/projection.hpp"

namespace kavrin {

// How a canvas is written: at another size than its own (the whole canvas
// scaled, texts and line widths with it), and with a colour legend.
struct SvgOptions {
    double outputWidth = 0, outputHeight = 0;  // 0: the canvas's own size
    std::vector<LegendEntry> legend;           // none: no legend
};

// The items (far to near, as ProjectScene gives them) on a white canvas of
// width × height pixels. Spheres are shaded by radial gradients, faces
// translucent, weak bonds dashed, labels last over everything else, the
// legend in the top left corner; numbers are written with two decimals and
// a point whatever the user's locale.
std::string SvgPicture(const std::vector<PictureItem>& items, double width, double height,
                       const SvgOptions& options = {});

// Writes an SVG document as it is (no byte-order mark: some viewers refuse
// one before the XML declaration). A file that cannot be written ends the
// command with "Cannot write the file <path>.".
void WriteSvgFile(const std::string& path, const std::string& svg);

}  // namespace kavrin
