/*
 * Renders projected picture items as one SVG text and writes that text to a file. SvgPicture first
 * collects every distinct sphere and legend colour, so each one gets a single radial gradient in
 * the defs. It then draws faces, lines, sticks and spheres in the order given, and writes sphere
 * labels and the legend after them so they sit on top. The helpers write numbers with a point
 * whatever the locale, colours as hex and labels escaped for XML; WriteSvgFile only stores the
 * finished text.
 */
#include "reports/svg_picture.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <tuple>

#include "model/messages.hpp"

namespace kavrin {

namespace {

// Two decimals and a point, independent of the process's locale (the
// desktop program sets the user's, which may write a comma).
std::string Num(double v)
{
    // Values that would round to zero could still be printed as "-0.00", so they are set to a
    // plain 0 and written as "0.00".
    if (std::fabs(v) < 0.005) v = 0;  // no "-0.00"
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2);
    // A value too long for the buffer in fixed notation makes to_chars fail, and it is then
    // written as "0".
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string Hex(const Rgb& c)
{
    static const char digits[] = "0123456789abcdef";
    std::string out = "#";
    for (unsigned char v : {c.r, c.g, c.b}) {
        // High nibble first, then low: 200 gives "c8".
        out += digits[v >> 4];
        out += digits[v & 15];
    }
    return out;
}

Rgb Scaled(const Rgb& c, double f)
{
    auto channel = [f](unsigned char v) {
        // Each channel is scaled, clamped to 0..255 and rounded: 200 × 0.6 gives 120, and 200 ×
        // 1.5 gives 300, clamped to 255.
        return static_cast<unsigned char>(std::lround(std::fmin(255.0, std::fmax(0.0, v * f))));
    };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

// The highlight of a sphere: its colour halfway to white.
Rgb Lit(const Rgb& c)
{
    // Adding one rounds half up: 0 gives 128, 100 gives 178 and 255 stays 255.
    auto channel = [](unsigned char v) { return static_cast<unsigned char>((v + 255 + 1) / 2); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

std::string Escaped(const std::string& text)
{
    std::string out;
    for (char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += ch;
        }
    }
    return out;
}

// The id is "s" followed by the six hex digits, so each colour names exactly one gradient and the
// id starts with a letter.
std::string GradientId(const Rgb& c) { return "s" + Hex(c).substr(1); }

}  // namespace

std::string SvgPicture(const std::vector<PictureItem>& items, double width, double height, const SvgOptions& options)
{
    // The view box is the canvas; a document of another size scales it.
    const double outputWidth = options.outputWidth > 0 ? options.outputWidth : width;
    const double outputHeight = options.outputHeight > 0 ? options.outputHeight : height;
    std::string out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(outputWidth) + "\" height=\"" +
           Num(outputHeight) + "\" viewBox=\"0 0 " + Num(width) + " " + Num(height) + "\">\n";

    // The set drops duplicate colours, so spheres of one colour share a gradient. Legend swatches
    // refer to the same ids, so their colours are added too.
    std::set<std::tuple<int, int, int>> colours;
    for (const PictureItem& item : items)
        if (item.kind == PictureItem::Kind::Sphere) colours.insert({item.colour.r, item.colour.g, item.colour.b});
    for (const LegendEntry& e : options.legend) colours.insert({e.colour.r, e.colour.g, e.colour.b});
    out += "<defs>\n";
    for (const auto& [r, g, b] : colours) {
        const Rgb c{static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b)};
        // The centre of the gradient sits toward the upper left and goes from the lit colour to 60
        // % of the colour at the rim.
        out += "<radialGradient id=\"" + GradientId(c) + "\" cx=\"0.35\" cy=\"0.35\" r=\"0.65\">";
        out += "<stop offset=\"0\" stop-color=\"" + Hex(Lit(c)) + "\"/>";
        out += "<stop offset=\"1\" stop-color=\"" + Hex(Scaled(c, 0.6)) + "\"/>";
        out += "</radialGradient>\n";
    }
    out += "</defs>\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";

    for (const PictureItem& item : items) {
        switch (item.kind) {
        case PictureItem::Kind::Face: {
            out += "<polygon points=\"";
            // Points are written as "x,y" pairs separated by spaces.
            for (std::size_t i = 0; i < item.points.size(); ++i)
                out += (i ? " " : "") + Num(item.points[i].x) + "," + Num(item.points[i].y);
            out += "\" fill=\"" + Hex(item.colour) + "\" fill-opacity=\"" + Num(FaceOpacity) + "\" stroke=\"" +
                   Hex(Scaled(item.colour, 0.5)) + "\" stroke-width=\"1\" stroke-linejoin=\"round\"/>\n";
            break;
        }
        case PictureItem::Kind::Line:
        case PictureItem::Kind::Stick: {
            const bool stick = item.kind == PictureItem::Kind::Stick;
            // Lines and sticks both use points[0] and points[1]. Plain lines are black; sticks
            // take the item's colour and round caps.
            out += "<line x1=\"" + Num(item.points[0].x) + "\" y1=\"" + Num(item.points[0].y) + "\" x2=\"" +
                   Num(item.points[1].x) + "\" y2=\"" + Num(item.points[1].y) + "\" stroke=\"" +
                   (stick ? Hex(item.colour) : std::string("#000000")) + "\" stroke-width=\"" + Num(item.size) + "\"";
            if (stick) out += " stroke-linecap=\"round\"";
            // Dash and gap are each 1.5 times the width: a width of 2 gives "3.00 3.00".
            if (item.dashed) out += " stroke-dasharray=\"" + Num(1.5 * item.size) + " " + Num(1.5 * item.size) + "\"";
            out += "/>\n";
            break;
        }
        case PictureItem::Kind::Sphere: {
            const Point2& c = item.points[0];
            out += "<circle cx=\"" + Num(c.x) + "\" cy=\"" + Num(c.y) + "\" r=\"" + Num(item.size) + "\" fill=\"url(#" +
                   GradientId(item.colour) + ")\" stroke=\"#333333\" stroke-width=\"0.5\"/>\n";
            break;
        }
        }
    }
    // Labels last, over the faces in front of their atoms, so every one reads.
    auto text = [&out](const Point2& at, const std::string& label) {
        out += "<text x=\"" + Num(at.x) + "\" y=\"" + Num(at.y) + "\" font-family=\"sans-serif\" font-size=\"" +
               Num(LabelFontSize) +
               "\" fill=\"#000000\" stroke=\"#ffffff\" stroke-width=\"3\" stroke-opacity=\"0.8\" "
               "paint-order=\"stroke\">" +
               Escaped(label) + "</text>\n";
    };
    for (const PictureItem& item : items)
        if (item.kind == PictureItem::Kind::Sphere && !item.label.empty()) text(item.labelAt, item.label);
    // LegendLayout gives the swatch and text positions of each entry.
    const std::vector<LegendMark> marks = LegendLayout(options.legend.size());
    for (std::size_t k = 0; k < marks.size(); ++k) {
        const LegendEntry& e = options.legend[k];
        out += "<circle class=\"legend\" cx=\"" + Num(marks[k].swatch.x) + "\" cy=\"" + Num(marks[k].swatch.y) +
               "\" r=\"" + Num(LegendSwatchRadius) + "\" fill=\"url(#" + GradientId(e.colour) +
               ")\" stroke=\"#333333\" stroke-width=\"0.5\"/>\n";
        text(marks[k].text, e.element);
    }
    out += "</svg>\n";
    return out;
}

void WriteSvgFile(const std::string& path, const std::string& svg)
{
    // Binary mode keeps the "\n" of the text unchanged on platforms that translate line ends.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(svg.data(), static_cast<std::streamsize>(svg.size()));
    if (out) out.close();
    // A failure to open, write or close the file leaves the stream failed and reaches this check.
    if (!out) Fail("Cannot write the file " + path + ".");
}

}  // namespace kavrin
