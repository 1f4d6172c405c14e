/*
 * Produces CSV lines for one table of central atoms. SitesTableHeader gives the column names, and
 * SitesTableRows gives one line for each central atom of one side of a calculated model. Text
 * fields go through CsvField, and numbers go through Number, which writes the shortest text that
 * reads back as the same double. A non-finite number leaves its field empty. The same geometry
 * flag must be passed to the header and the rows, or the column counts differ.
 */
#include "reports/sites_table.hpp"

#include <charconv>
#include <cmath>

namespace kavrin {

namespace {

// The shortest text that reads back as the same double; empty when the
// value is not finite.
std::string Number(long double value)
{
    const double v = static_cast<double>(value);
    if (!std::isfinite(v)) return "";
    char buffer[64];
    // to_chars without a precision gives the shortest round-trip form, and 64 bytes hold any
    // double written that way.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// "(Fe-Mg)" -> "Fe-Mg".
std::string Elements(const std::string& atomSymbol)
{
    // The size check keeps a lone "(" from reaching substr with size() - 2, which would wrap
    // around.
    if (atomSymbol.size() >= 2 && atomSymbol.front() == '(' && atomSymbol.back() == ')')
        return atomSymbol.substr(1, atomSymbol.size() - 2);
    return atomSymbol;
}

}  // namespace

std::string CsvField(const std::string& text)
{
    // Text with no comma, quote or line end is returned unquoted. Otherwise each quote is doubled,
    // so a"b becomes "a""b".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char ch : text) {
        if (ch == '"') quoted += '"';
        quoted += ch;
    }
    return quoted + "\"";
}

std::string SitesTableHeader(bool geometry)
{
    std::string header = "source,block,side,label,elements,oxidation_number,CN,ECoN,EDEV,charge_received,BVS,MAPDL";
    if (geometry) header += ",volume,ideal_polyhedron";
    return header;
}

std::vector<std::string> SitesTableRows(const Model& m, Side side, const std::string& source, const std::string& block,
                                        bool geometry)
{
    std::vector<std::string> rows;
    const Seq<TAtoms>& records = m.Records(side);
    const int count = side == Side::Cation ? m.AClength : m.AAlength;
    // Records are indexed from 1 up to the side's length.
    for (int i = 1; i <= count; ++i) {
        const TAtoms& a = records[static_cast<std::size_t>(i)];
        // The received charge is printed as the reports print it (the model
        // holds it negated).
        const long double oxidation = SiteOxidationNumber(a);
        // A received charge of 0 and an atom without BVS give empty fields, so every row keeps the
        // header's column count.
        std::string row = CsvField(source) + "," + CsvField(block) + "," + (side == Side::Cation ? "cation" : "anion") +
                          "," + CsvField(a.Atomlabel) + "," + CsvField(Elements(a.AtomSymbol)) + "," +
                          Number(oxidation) + "," + std::to_string(a.Coor) + "," + Number(a.ECoN) + "," +
                          Number(a.EDEV) + "," + (a.QX != 0 ? Number(-a.QX) : std::string()) + "," + (a.HasBVS ? Number(a.BVS) : std::string()) + "," +
                          Number(a.MAPDLig);
        if (geometry) row += "," + Number(a.PolVolume) + "," + CsvField(a.IdealPolyhedron);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace kavrin
