/*
 * Builds the rows of the atom-site table from a Structure. TextsOf turns the species of one site
 * into its population, charge, occupancy, species and element texts. SiteTableView writes one row
 * for each site and then one row for each image. Image rows reuse the texts of their site by
 * index, so every site row must be built before any image row. Row numbers are filled in last,
 * once the number of rows is known.
 */
#include "reports/site_table_view.hpp"

#include <cmath>

#include "model/number_text.hpp"
#include "model/text_helpers.hpp"

namespace kavrin {

namespace {

// The pattern for every figure the table states to thousandths. It is passed both to the text
// formatting and to FixedValue, so the sums are built from the values the table shows.
const std::string Thousandths = "0.000";

// The texts of a site that its images repeat. Charges and occupancies of
// merged species are the sums of the per-species values as the table
// states them (to thousandths), so a site's figures add up on screen.
struct SiteTexts {
    std::string population, charge, occupancy, species, elements;
    // Negated for an anion site, so an image row prints its sign as part of the number rather than
    // as a prefixed "-".
    extended signedCharge = 0;  // the charge as the images state it
};

SiteTexts TextsOf(const Site& site)
{
    SiteTexts t;
    extended charge = 0, occupancy = 0;
    std::string elements;
    for (const Species& sp : site.species) {
        // Occupancies and oxidation numbers are printed from the file's
        // spellings, so the table shows them as the file gives them.
        const std::string occupancyText = FormatString(sp.occupancyText, Thousandths);
        const extended speciesOccupancy = xStrToFloat(sp.occupancyText);
        std::string sign, magnitude;
        // Only the magnitude enters the charge, so a site's charge is a magnitude. Its sign comes
        // from the site's side once all species are summed.
        GetCharge(sp.oxidationText, sign, magnitude);
        const extended speciesCharge = FixedValue(Thousandths, xStrToFloat(magnitude) * speciesOccupancy);
        // The population gains text for every species, so it is empty only before the first one.
        // That decides both the separators and whether a sum starts from this species' value.
        const bool first = t.population.empty();
        // For Mg and Fe, each with occupancy "0.5" and oxidation "2", each speciesCharge is 1.000
        // and the site charge is 2.000.
        charge = first ? speciesCharge : FixedValue(Thousandths, charge + speciesCharge);
        occupancy = first ? FixedValue(Thousandths, speciesOccupancy)
                          : FixedValue(Thousandths, occupancy + FixedValue(Thousandths, speciesOccupancy));
        // This comes after the charge was summed from the file's oxidation text, so it changes
        // only the species text, not the charge.
        if (sp.hydroxylWithoutHydrogen) GetCharge("-2", sign, magnitude);
        std::string element = sp.element;
        // Pads short symbols to three characters, so "Mg" becomes "Mg " before the sign and
        // magnitude follow, as in "Mg 2 0.500".
        if (element.size() < 3) element.resize(3, ' ');
        t.population += (first ? "" : ":") + occupancyText + "." + sp.symbol;
        t.species += (first ? "" : ",") + element + sign + magnitude + " " + occupancyText;
        elements += (first ? "" : "-") + sp.element;
    }
    const bool anion = site.side == Side::Anion;
    t.charge = (anion ? "-" : "") + FF(Thousandths, charge);
    t.signedCharge = anion ? -charge : charge;
    t.occupancy = FF(Thousandths, occupancy);
    // The elements are joined with '-' in file order and then reordered by OrderSymbols, e.g. to
    // "Fe-Mg".
    t.elements = OrderSymbols(elements, '-');
    return t;
}

std::string Coordinate(double value, int decimals)
{
    // A decimal count below 1 means none was recorded, so the value is written by xFloatToStr
    // instead of a fixed pattern.
    if (decimals < 1) return xFloatToStr(value);
    std::string pattern;
    DecForm(decimals, pattern);
    return FF(pattern, value);
}

}  // namespace

std::vector<SiteTableRow> SiteTableView(const Structure& structure)
{
    std::vector<SiteTableRow> rows;
    std::vector<SiteTexts> texts;
    for (const Site& site : structure.sites) {
        // The texts are kept in site order, so an image's site index finds its site's texts in the
        // second loop.
        texts.push_back(TextsOf(site));
        // This reference stays valid only until the next push_back, which can reallocate; it is
        // used within this iteration only.
        const SiteTexts& t = texts.back();
        const double position[3] = {site.position.x, site.position.y, site.position.z};
        SiteTableRow row;
        row[1] = site.label;
        row[2] = t.population;
        row[3] = t.charge;
        row[4] = std::to_string(site.multiplicity);
        // Each site keeps its own decimals per axis, whereas images all use
        // structure.imageDecimals.
        for (std::size_t k = 0; k < 3; ++k) row[5 + k] = Coordinate(position[k], site.coordinateDecimals[k]);
        row[8] = t.occupancy;
        row[9] = t.species;
        row[11] = t.elements;
        rows.push_back(row);
    }
    for (const SiteImage& image : structure.images) {
        // at() throws on an out-of-range site index, which guards the unchecked texts[image.site]
        // on the next line.
        const Site& site = structure.sites.at(image.site);
        const SiteTexts& t = texts[image.site];
        const double position[3] = {image.position.x, image.position.y, image.position.z};
        SiteTableRow row;
        row[1] = "*" + site.label;
        row[2] = t.population;
        row[3] = FF(Thousandths, t.signedCharge);
        row[4] = std::to_string(site.multiplicity);
        for (std::size_t k = 0; k < 3; ++k) row[5 + k] = Coordinate(position[k], structure.imageDecimals);
        row[8] = t.occupancy;
        row[9] = t.species;
        // Only image rows fill the operator column. at() throws on an operator index outside the
        // list.
        row[10] = ElimBlanks(structure.operators.at(image.operatorIndex).text);
        row[11] = t.elements;
        rows.push_back(row);
    }
    // Rows are numbered from 1, across the site rows and then the image rows.
    for (std::size_t r = 0; r < rows.size(); ++r) rows[r][0] = std::to_string(r + 1);
    return rows;
}

}  // namespace kavrin
