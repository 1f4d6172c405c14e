/*
 * Turns one structure block of a CIF file into the model's loaded state and completes its cell by
 * symmetry. ResetForNewStructure first wipes everything an earlier structure left. LoadStructure
 * then copies the cell texts and the space group, makes the labels unique, settles the oxidation
 * numbers, fills the site table and expands it by the operators. FinishOpenCommand closes the
 * command with default coordination settings. OpenCifFile and ReadCifLines only supply the text
 * and always load block 0. The steps inside LoadStructure must run in the order written, because
 * each one reads what the one before it wrote.
 */
#include "structure/structure_loading.hpp"

#include <chrono>
#include <filesystem>
#include <utility>

#include "input/text_file.hpp"
#include "model/number_text.hpp"
#include "structure/site_table.hpp"
#include "structure/unique_labels.hpp"
#include "structure/unit_cell.hpp"

namespace kavrin {

namespace {

// A fresh state of the model for a new structure.
void ResetForNewStructure(Model& m, const std::string& path)
{
    // Display and coordination switches go back to their starting values for each new structure.
    m.FirstBondSpecific = true;
    m.IsHydrogen = false;
    m.settings.excludeZeroWeightBonds = false;
    m.ShowCations = true;
    m.settings.limitToNearestCentralAtom = false;

    const std::filesystem::path file(path);
    m.Title = file.filename().string();
    // Only the first ".cif" is cut, wherever it stands, so "x.cif.bak" becomes "x.bak"; the match
    // is case-sensitive, so ".CIF" stays.
    if (std::size_t p = m.Title.find(".cif"); p != std::string::npos) m.Title.erase(p, 4);
    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing; it then yields an
    // empty path, and OutPath ends up as "/".
    std::filesystem::path dir = std::filesystem::absolute(file, ec).parent_path();
    m.OutPath = dir.string();
    // OutPath always ends in '/', so a file name can be appended to it directly.
    if (m.OutPath.empty() || m.OutPath.back() != '/') m.OutPath += '/';

    m.a.clear();
    m.b.clear();
    m.c.clear();
    m.alpha.clear();
    m.beta.clear();
    m.gamma.clear();
    // Nothing of an earlier structure may reach this one: its space group,
    // operators and generated records are forgotten too.
    m.spacegroup.clear();
    m.SymOpArray.clear();
    m.SymList = false;
    m.NoBVS = false;
    m.EstimatedBVPairs.clear();
    m.ShownBVEstimates.clear();
    m.AssignedOxidationNumbers.clear();
    m.AssignedSiteLabels.clear();
    m.ShownAssignmentFit.clear();
    m.SitesWithoutOxidationNumber.clear();
    m.GotMaxLengths = false;
    InitializeRecords(m);
    AtomRecordClear(m);
    m.GACLength = 0;
    m.GAALength = 0;
    m.SG1.ClearData();
    m.SG1.SetRowCount(100);
    m.structure = {};
}

}  // namespace

void LoadStructure(Model& m, const CifFile& file, std::size_t k, Messages& msg, const OxidationNumberOptions& options)
{
    const auto start = std::chrono::steady_clock::now();
    ResetForNewStructure(m, file.Path());
    const std::vector<CifFile::StructureBlock>& blocks = file.StructureBlocks();
    // An index past the last block ends the command here, after the reset has already cleared the
    // model; so does any index when the file holds no block.
    if (k >= blocks.size()) Fail("No atom-site loop found.");
    // Example: "quartz.cif" holding blocks "a" and "b", loaded with k = 1, is titled "quartz_b".
    if (blocks.size() > 1) m.Title += "_" + blocks[k].name;

    // The notes and the cell first: working out the operators may end the
    // command, and the user is then shown what was read up to there.
    StructureDescription d = file.DescribeCellAndSites(k);
    for (const std::string& note : d.notes) msg.Show(note);
    m.a = d.cell.texts[0];
    m.b = d.cell.texts[1];
    m.c = d.cell.texts[2];
    m.alpha = d.cell.texts[3];
    m.beta = d.cell.texts[4];
    m.gamma = d.cell.texts[5];
    m.spacegroup = d.spaceGroupSymbol;

    file.AddOperators(k, d);
    if (!d.settingNote.empty()) msg.Show(d.settingNote);
    // Every structure is completed, P 1 too: its sites get multiplicity 1.
    m.SymList = true;
    m.SymOpArray.clear();
    // SymOpArray keeps the operator texts in the order of d.operators; GenerateAtoms skips entry 0
    // and reuses the parsed formulas whose text matches at the same index.
    for (const SymmetryOperator& op : d.operators) m.SymOpArray.push_back(op.text);

    m.structure.title = m.Title;
    m.structure.blockName = d.blockName;
    m.structure.cellTexts = d.cell.texts;
    m.structure.spaceGroupSymbol = d.spaceGroupSymbol;
    m.structure.operators = d.operators;

    // Renaming comes first, so that the oxidation numbers and the table both see the final labels.
    MakeLabelsUnique(d.sites, msg);
    SettleOxidationNumbers(m, d, msg, options);
    // d.sites is moved into the table; after this, only d.operators is read from d.
    FillSiteTable(m, std::move(d.sites), msg);

    // A cell that cannot hold atoms ends the command here. TM must be filled before any record is
    // loaded, because the Cartesian coordinates come from it.
    PrepareUnitCell(m);
    TransformationMatrix(m);
    m.structure.cell = UnitCell(static_cast<double>(m.va), static_cast<double>(m.vb), static_cast<double>(m.vc),
                                static_cast<double>(m.valpha), static_cast<double>(m.vbeta),
                                static_cast<double>(m.vgamma));
    // The asymmetric-unit records must exist before expansion, which reads their coordinates.
    // After CalcMultiplicities rewrites column 4, the second LoadRecords carries the
    // multiplicities into the records. Only then are the generated rows appended after them.
    LoadRecords(m);
    GenerateAtoms(m, d.operators);
    CalcMultiplicities(m);
    LoadRecords(m);
    LoadGeneratedRecords(m);

    const int last = m.SG1.RowCount() - 1;
    m.StrPosCharge = 0;
    m.StrNegCharge = 0;
    // Rows 1 to RowCount()-1 are numbered in column 0. Each column-3 charge, generated rows
    // included, goes to the negative sum when its text holds a minus sign, else to the positive
    // sum.
    for (int r = 1; r <= last; ++r) {
        m.SG1.SetCell(0, r, std::to_string(r));
        const std::string& q = m.SG1.Cell(3, r);
        (q.find('-') != std::string::npos ? m.StrNegCharge : m.StrPosCharge) += xStrToFloat(q);
    }

    // This runs last, once every record, generated ones included, holds its symbol.
    ParaSymbols(m);
    m.Calculated = false;
    FinishOpenCommand(m);
    // The elapsed time covers the whole load, the reset included.
    m.timeelapsed2 = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void OpenCifFile(Model& m, const std::string& path, Messages& msg, const OxidationNumberOptions& options)
{
    ReadCifLines(m, path, ReadTextLines(path), msg, options);
}

void ReadCifLines(Model& m, const std::string& path, std::vector<std::string> lines, Messages& msg,
                  const OxidationNumberOptions& options)
{
    // A text without structures is refused by LoadStructure itself.
    LoadStructure(m, CifFile::FromLines(path, lines), 0, msg, options);
}

void FinishOpenCommand(Model& m)
{
    m.settings.coordinationThreshold = CoordinationThreshold::GlobalRadius;
    InitializeRecords(m);
    m.settings.maxCoordinationRadius = 4.0;
    m.settings.hydrogenCoordinationRadius = 2.0;
}

}  // namespace kavrin
