/*
 * Builds both the --help text and the option list of the manual page from one table, so the two
 * list the same options with the same groups, values and help lines in the same order.
 * MakeUsageText lays each row out in two plain-text columns, while ManPageOptions turns each row
 * into a roff .TP paragraph, passing all its text through Roff for escaping. A group heading is
 * printed whenever a row's heading text differs from the row before, so the rows of a group must
 * stay together in the table.
 */
#include "cli/option_table.hpp"

#include <string_view>

#include "reports/polyhedron_picture.hpp"

namespace kavrin::cli {

namespace {

// One row of the option table, read by both the --help layout and the manual-page layout.
struct OptionHelp {
    const char* heading;  // the group it is listed under
    const char* names;    // "--max-r", "-h, --help"; an operand ("DIRECTORY") has no dashes
    // Tested with *o.value, so a flag needs "" here and never a null pointer.
    const char* value;    // "R", "cation|anion"; "" for a flag
    // Newlines break lines only in --help; Roff turns them into spaces, so the manual page fills
    // the text as one paragraph.
    const char* help;     // the lines of --help, '\n' between them
};

// Headings are compared by content, not by address, so a group heading is printed again if its
// rows are split by another group.
constexpr char Input[] = "Input";
constexpr char Output[] = "Output";
constexpr char Calculation[] = "Calculation settings";
constexpr char Geometry[] = "Coordination geometry (with --geometry)";
constexpr char BondValences[] = "Bond valences and oxidation numbers";
constexpr char Information[] = "Information";

// The help of --svg names what makes a bond count.
static_assert(BondedWeight == 0.1 && FarShellRatio == 1.5);

// In the order --help lists them; a heading starts where it first appears.
constexpr OptionHelp Options[] = {
    {Input, "DIRECTORY", "", "every *.cif file below it, sorted by path"},
    {Input, "--files-from", "LIST", "further files (or directories), one a line;\n- reads them from standard input"},
    {Input, "--block", "NAME", "only the data block NAME of each file"},
    {Input, "--jobs", "N",
     "analyse N files at a time (1-1024; default: the\nnumber of cores); outputs keep the input order"},
    {Input, "--sites-csv", "FILE",
     "also write one CSV table of every central atom of\nboth sides over all structures (with --geometry:\n"
     "volume and ideal polyhedron too)"},
    {Input, "--progress", "", "progress lines on stderr also when it is no\nterminal (one per 5 %)"},
    {Input, "--quiet", "",
     "no progress and no warnings; a structure that is\nrefused still prints the message that ended it"},

    {Output, "--table", "",
     "print the atom-site table after symmetry expansion\n(one line per site, 12 cells separated by tabs)\n"
     "and calculate nothing"},
    {Output, "--side", "cation|anion", "which polyhedra the charge distribution is for"},
    {Output, "--geometry", "",
     "also analyse the coordination geometry (faces,\nvolumes, circumsphere, ideal polyhedra) and print\n"
     "the geometry report instead"},
    {Output, "--detailed", "", "print the detailed report instead of the summary"},
    {Output, "--omit-zero-weight", "", "leave zero-weight bonds out of the detailed report"},
    {Output, "--csv", "", "print the summary CSV file instead of the report"},
    {Output, "--json", "",
     "print one JSON object per structure instead (JSON\nLines): both sides with every polyhedron and bond,\n"
     "with --geometry the geometry figures too; a refused\nstructure gives its error message"},
    {Output, "--out", "DIR",
     "write the report or CSV file into DIR instead of\nprinting, named after the CIF file: TITLE-CC-S.out,\n"
     "-AC-S.out, -CC-D.out, -AC-D.out, -CC-S.csv, -AC-S.csv;\nwith --geometry -CC-S.pol, -AC-S.pol, -CC-D.pol,\n"
     "-AC-D.pol, -CC-SP.csv, -AC-SP.csv"},
    {Output, "--svg", "DIR",
     "instead of a report, run the geometry analysis and\nwrite one picture per central atom of the side into\n"
     "DIR: TITLE-LABEL.svg; each draws the bonded\npolyhedron (ECoN weight 0.1 or more, within 1.5\n"
     "times the shortest bond), weaker bonds dashed"},
    {Output, "--svg-all-ligands", "",
     "with --svg: every ligand inside the coordination\nthreshold is a corner of the polyhedron"},

    {Calculation, "--max-r", "R", "maximum coordination radius, Å (default 4.0, above 0,\nat most 5.0)"},
    {Calculation, "--max-h", "R", "coordination radius for hydrogen, Å (default 2.0,\nabove 0, at most 5.0)"},
    {Calculation, "--nearest-limit", "", "limit the radius by the distance to the nearest\ncentral atom"},
    {Calculation, "--exclude-zero-weight", "", "exclude ligands with zero-weight bonds"},
    {Calculation, "--end-iteration", "delta|mapd|one",
     "end of the charge-distribution iteration: largest\nΔDj difference, MAPD improvement (default), one cycle"},
    {Calculation, "--threshold", "X", "largest ΔDj difference (default 0.005, above 0)"},
    {Calculation, "--mapd-improvement", "X", "MAPD improvement limit, % (default 1.0, above 0, at\nmost 100)"},
    {Calculation, "--non-iterated", "", "do not iterate the weighted average distance"},
    {Calculation, "--chardi", "", "use the CHARDI2015 iteration method"},
    {Calculation, "--bond-lengths", "FILE",
     "bond-type specific thresholds: FILE holds lines\n'Cation Anion length' (element symbols, length in\n"
     "Å; '#' starts a comment); pairs not listed take the\nbuilt-in default table, then the longest bond found\n"
     "with the global radii"},
    {Calculation, "--cn", "LABEL=N",
     "polyhedron specific thresholds: the central atom\nLABEL keeps its ligands up to the N-th nearest (and\n"
     "any at that same distance; N from 1 to 50);\nrepeatable; atoms not named keep the ligands found\n"
     "with the global radii; turns off --nearest-limit\nand --exclude-zero-weight; not with --bond-lengths"},

    {Geometry, "--no-bond-angles", "", "leave out the bond angles"},
    {Geometry, "--opposing-bonds", "", "compute opposing bonds (cation side)"},
    {Geometry, "--all-cn", "", "opposing bonds for every coordination number, not\nonly 6 and 7"},
    {Geometry, "--zone", "auto|U,V,W",
     "'plane' zone axis of the opposing bonds (default\nauto; U, V, W whole numbers from -999 to 999, not\nall 0)"},
    {Geometry, "--no-dihedral-angles", "", "leave out the dihedral angles"},
    {Geometry, "--no-interligand", "", "leave out the interligand distances"},
    {Geometry, "--no-central-distances", "", "leave out the distances to the nearest central atoms"},
    {Geometry, "--no-123-45", "", "do not compute the 123-45 bond averages"},
    {Geometry, "--opposing-bonds-csv", "", "print the opposing-bonds CSV file (TITLE-CC-OB.csv)"},
    {Geometry, "--averages-csv", "", "print the 123-45 averages CSV file\n(TITLE-CC-123-45.csv)"},
    {Geometry, "--min-dih", "X",
     "smallest dihedral angle for merging adjacent faces\ninto a flat face, degrees (150-180, default 170)"},
    {Geometry, "--max-split-dist", "X",
     "largest distance between atoms in split positions,\nÅ (0.2-1.5, default 0.8)"},

    {BondValences, "--bvsparm", "FILE",
     "bond-valence parameter file (default: bvsparm.cif in\nthe working directory, else the file installed with\n"
     "the program)"},
    {BondValences, "--ox", "NAME=N[,...]",
     "oxidation number N for the site labelled NAME or,\nwhen no label is NAME, every site of element NAME\n"
     "(holds over the file); N may have decimals for a\nmixed-valence site (Fe=2.5); with several files a\n"
     "NAME serves the structures that hold it"},
    {BondValences, "--no-assign", "",
     "do not assign oxidation numbers from bond valences\nwhen the file gives none"},
    {BondValences, "--strict-bv-parameters", "",
     "take bond-valence parameters only from the exact\nentry of the table: no any-valence entry and no\n"
     "Brese & O'Keeffe estimate for pairs without one;\na number with decimals takes the interpolation\n"
     "between the exact entries of the whole numbers\nbeside it"},

    {Information, "-h, --help", "", "show the options"},
    {Information, "--version", "", "show the version"},
};

// --help: the names in a column of 25, the help text beside them, or on
// the next line when the names fill the column.
constexpr std::size_t NameColumn = 25;

// Worked example of the layout: "--max-r R" is 9 characters, and 9 + 2 ≤ 25, so 16 spaces follow
// and the help starts in column 27. "--end-iteration delta|mapd|one" is 30 characters, so its help
// starts on the next line, indented 27.
std::string MakeUsageText()
{
    std::string text =
        "Usage: kavrin-cli [options] FILE.cif|DIRECTORY [...]\n"
        "\n"
        "Reads each crystal structure from its CIF file, completes the unit cell by\n"
        "symmetry, calculates coordination polyhedra, effective coordination numbers,\n"
        "charge distribution and bond valence sums, and prints the summary report of\n"
        "the cation-centred (default) or anion-centred polyhedra.\n"
        "\n"
        "A file with several data blocks holds several structures: each is analysed\n"
        "in turn, titled FILE_BLOCK.\n";
    // Starts empty, so the first row always opens its group.
    std::string_view heading;
    // Two leading spaces plus the name column, so continuation lines line up under the first help
    // line.
    const std::string indent(2 + NameColumn, ' ');
    for (const OptionHelp& o : Options) {
        if (o.heading != heading) {
            heading = o.heading;
            text += "\n" + std::string(heading) + ":\n";
        }
        std::string names = o.names;
        if (*o.value) names += std::string(" ") + o.value;
        text += "  " + names;
        // Names of 24 characters or more move the help to its own line, so at least two spaces
        // always separate a name from its help.
        if (names.size() + 2 > NameColumn)
            text += "\n" + indent;
        else
            text += std::string(NameColumn - names.size(), ' ');
        // Each '\n' of the help becomes a line break followed by the indent, so the help strings
        // carry no leading spaces of their own.
        for (const char* c = o.help; *c; ++c) text += *c == '\n' ? "\n" + indent : std::string(1, *c);
        text += '\n';
    }
    text +=
        "\n"
        "Exit status: 0 success, 1 usage error or refused setting, 2 a message ended\n"
        "the command (printed on stderr); with several files the worst status wins.\n";
    return text;
}

// Roff text: hyphens as \- so that options can be copied from the page, a
// backslash as \e, the letters roff names, and no line starting with a
// control character.
std::string Roff(std::string_view text)
{
    // Å and Δ are several bytes long in UTF-8. They are matched as a prefix of the rest of the
    // text, and i skips their length less one, because the loop adds the last one.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("Å")) {
            out += "\\(oA";
            i += std::string_view("Å").size() - 1;
        } else if (rest.starts_with("Δ")) {
            out += "\\(*D";
            i += std::string_view("Δ").size() - 1;
        } else if (text[i] == '-') {
            out += "\\-";
        } else if (text[i] == '\\') {
            out += "\\e";
        } else if (text[i] == '\n' || text[i] == ' ') {
            // A unit stays with its number.
            out += i + 1 < text.size() && text[i + 1] == '%' ? "\\ " : " ";
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

// The text is built on the first call and kept in a function-local static. Its initialisation is
// thread-safe, and the reference stays valid until the program ends.
const std::string& UsageText()
{
    static const std::string text = MakeUsageText();
    return text;
}

// Gives one .SS section per heading and one .TP paragraph per row. The page is wrapped in .nh and
// .hy, so hyphenation is off only inside the option list.
std::string ManPageOptions()
{
    // Option names are not hyphenated.
    std::string roff = ".nh\n";
    std::string_view heading;
    for (const OptionHelp& o : Options) {
        if (o.heading != heading) {
            heading = o.heading;
            roff += ".SS " + Roff(heading) + "\n";
        }
        // Each name bold (an operand italic), the value italic.
        std::string tag;
        std::string_view names = o.names;
        // Splits "-h, --help" at ", " into "-h" and "--help", and makes each one bold. A name
        // without a leading dash, such as "DIRECTORY", is an operand and is set in italics. When
        // no comma is left, find gives npos, substr takes the whole rest, and names is emptied to
        // end the loop.
        while (!names.empty()) {
            const std::size_t comma = names.find(", ");
            const std::string_view name = names.substr(0, comma);
            if (!tag.empty()) tag += ", ";
            tag += (name.starts_with('-') ? "\\fB" : "\\fI") + Roff(name) + "\\fR";
            names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 2);
        }
        // The value goes in italics after the last name: "--max-r R" gives a bold name and then an
        // italic R.
        if (*o.value) tag += " \\fI" + Roff(o.value) + "\\fR";
        // The help line as a sentence.
        std::string help = Roff(o.help);
        if (help[0] >= 'a' && help[0] <= 'z') help[0] = static_cast<char>(help[0] - 'a' + 'A');
        // "show the options" becomes "Show the options.". Help that already ends in a period is
        // left alone, and help ending in ')' gets one added.
        if (!help.ends_with('.')) help += '.';
        // A line starting with '.' or '\'' would be read as a roff request. Since Roff leaves no
        // newline in the help, only its first character needs the \& guard.
        if (help.starts_with('.') || help.starts_with('\'')) help = "\\&" + help;
        roff += ".TP\n" + tag + "\n" + help + "\n";
    }
    // Hyphenation is turned back on for whatever text follows the option list on the page.
    return roff + ".hy\n";
}

}  // namespace kavrin::cli
