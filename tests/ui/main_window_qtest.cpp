// The main window as a user drives it, on the offscreen platform: opening a
// structure, calculating, switching sides and views, the report pane against
// kavrin-cli, sections, autosave and "Save as...", and the enabled state of
// the controls at every moment. Dialogs and message boxes are answered by a
// script that records what would have been shown.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QUndoStack>
#include <QTextBlock>

#include "model/model.hpp"
#include "reports/geometry_csv.hpp"
#include "reports/summary_csv.hpp"
#include "reports/text_output.hpp"
#include "support/shared_data.hpp"
#include "ui/dialogs.hpp"
#include "ui/main_window.hpp"
#include "ui/picture_dock.hpp"
#include "ui/result_kinds.hpp"
#include "ui/settings_dialog.hpp"

using namespace kavrin;
using namespace kavrin::ui;
namespace fs = std::filesystem;

namespace {

// Joins the examples folder of the source tree to a file name; KAVRIN_SOURCE_DIR is pasted next to
// a string literal, so the build must define it as a quoted path.
QString Example(const char* name)
{
    return QStringLiteral(KAVRIN_SOURCE_DIR "/examples/") + QLatin1String(name);
}
// Points into the shared data's cif folder. paneEqualsCliReport recognises such paths by their
// SharedData() prefix and skips the row when the shared data is absent.
QString SharedCif(const char* name)
{
    return QString::fromStdString(kavrin::test::SharedData() + "/cif/" + name);
}
// Resolves a fixture through TestData, the test suite's own data, which paneEqualsCliReport never
// skips.
QString OwnCif(const char* name)
{
    return QString::fromStdString(kavrin::test::TestData(name));
}

// A P1 structure of 60 cations and 60 anions on a grid: more table rows
// than the grid's first allocation.
std::string ManySitesCif()
{
    // A 30 Å cubic cell in P 1 with a loop of label, symbol, x, y, z and occupancy. Each site of P
    // 1 stands once, so the 120 sites give more than 100 rows.
    std::string text = "data_many\n_cell_length_a 30\n_cell_length_b 30\n_cell_length_c 30\n"
                       "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                       "_symmetry_space_group_name_H-M 'P 1'\n"
                       "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                       "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n";
    // i % 6 steps x through six values, i / 6 % 5 steps y through five and i / 30 picks one of two
    // layers, so the 60 positions are all distinct. For example, i = 37 gives x = 0.20, y = 0.20,
    // z = 0.5 for Mg38, and z = 0.566667 for O38.
    for (int i = 0; i < 60; ++i) {
        const std::string x = std::to_string(0.05 + 0.15 * (i % 6)), y = std::to_string(0.05 + 0.15 * (i / 6 % 5)),
                          z = std::to_string(0.1 + 0.4 * (i / 30));
        // Each turn appends a cation row and an anion row at the same x and y, the anion about
        // 0.0667 of the cell higher in z, so labels run Mg1..Mg60 and O1..O60.
        text += "Mg" + std::to_string(i + 1) + " Mg2+ " + x + " " + y + " " + z + " 1.0\n";
        text += "O" + std::to_string(i + 1) + " O2- " + x + " " + y + " " + std::to_string(0.166667 + 0.4 * (i / 30)) +
                " 1.0\n";
    }
    return text;
}

// Reads the whole file in binary, so a byte-order mark and any CR bytes reach the comparison
// unchanged. A file that cannot be opened yields an empty string, which the picture test checks
// against.
std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A structure whose only cation has 36 anions in rows of three towards the
// twelve corners of an icosahedron: every three ligands on one line are a
// face of no area, and their number exceeds the limit of the geometry run.
constexpr char RowsOf36Cif[] =
    "data_rows\n"
    "_cell_length_a 10.0\n_cell_length_b 10.0\n_cell_length_c 10.0\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
    "_symmetry_space_group_name_H-M 'P 1'\n"
    "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
    "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n"
    "Th1 Th4+ 0.5 0.5 0.5 1.0\n"
    "O1 O2- 0.500000000 0.447426889 0.414934919 1.0\nO2 O2- 0.500000000 0.394853778 0.329869838 1.0\n"
    "O3 O2- 0.500000000 0.347537977 0.253311266 1.0\nO4 O2- 0.447426889 0.414934919 0.500000000 1.0\n"
    "O5 O2- 0.394853778 0.329869838 0.500000000 1.0\nO6 O2- 0.347537977 0.253311266 0.500000000 1.0\n"
    "O7 O2- 0.414934919 0.500000000 0.447426889 1.0\nO8 O2- 0.329869838 0.500000000 0.394853778 1.0\n"
    "O9 O2- 0.253311266 0.500000000 0.347537977 1.0\nO10 O2- 0.500000000 0.447426889 0.585065081 1.0\n"
    "O11 O2- 0.500000000 0.394853778 0.670130162 1.0\nO12 O2- 0.500000000 0.347537977 0.746688734 1.0\n"
    "O13 O2- 0.447426889 0.585065081 0.500000000 1.0\nO14 O2- 0.394853778 0.670130162 0.500000000 1.0\n"
    "O15 O2- 0.347537977 0.746688734 0.500000000 1.0\nO16 O2- 0.585065081 0.500000000 0.447426889 1.0\n"
    "O17 O2- 0.670130162 0.500000000 0.394853778 1.0\nO18 O2- 0.746688734 0.500000000 0.347537977 1.0\n"
    "O19 O2- 0.500000000 0.552573111 0.414934919 1.0\nO20 O2- 0.500000000 0.605146222 0.329869838 1.0\n"
    "O21 O2- 0.500000000 0.652462023 0.253311266 1.0\nO22 O2- 0.552573111 0.414934919 0.500000000 1.0\n"
    "O23 O2- 0.605146222 0.329869838 0.500000000 1.0\nO24 O2- 0.652462023 0.253311266 0.500000000 1.0\n"
    "O25 O2- 0.414934919 0.500000000 0.552573111 1.0\nO26 O2- 0.329869838 0.500000000 0.605146222 1.0\n"
    "O27 O2- 0.253311266 0.500000000 0.652462023 1.0\nO28 O2- 0.500000000 0.552573111 0.585065081 1.0\n"
    "O29 O2- 0.500000000 0.605146222 0.670130162 1.0\nO30 O2- 0.500000000 0.652462023 0.746688734 1.0\n"
    "O31 O2- 0.552573111 0.585065081 0.500000000 1.0\nO32 O2- 0.605146222 0.670130162 0.500000000 1.0\n"
    "O33 O2- 0.652462023 0.746688734 0.500000000 1.0\nO34 O2- 0.585065081 0.500000000 0.552573111 1.0\n"
    "O35 O2- 0.670130162 0.500000000 0.605146222 1.0\nO36 O2- 0.746688734 0.500000000 0.652462023 1.0\n";

// Rock salt without oxidation numbers: the assignment names them.
constexpr char SaltWithoutNumbersCif[] =
    "data_salt\n_cell_length_a 5.64\n_cell_length_b 5.64\n_cell_length_c 5.64\n"
    "_symmetry_space_group_name_H-M 'F m -3 m'\n"
    "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
    "_atom_site_fract_z\nNa1 0 0 0\nCl1 0.5 0.5 0.5\n";

// Writes a fixture into a temporary folder; returns its path.
QString WriteFile(const QTemporaryDir& dir, const char* name, const std::string& text)
{
    // The unnamed ofstream is closed at the end of this statement, so the text is on disk before
    // the path is returned.
    const QString path = dir.filePath(QString::fromLatin1(name));
    std::ofstream(path.toStdString()) << text;
    return path;
}

// Answers the window's dialogs from a script and records what it was shown.
class ScriptedDialogs : public Dialogs {
public:
    // This overload records only the text, so icons and messages stay the same length only while
    // every message comes with an icon; messagesCarryTheirIcon compares the two sizes.
    void ShowMessage(QWidget*, const QString& text) override { messages << text; }
    void ShowMessage(QWidget*, const QString& text, MessageIcon icon) override
    {
        messages << text;
        icons << icon;
    }
    // An empty openAnswer plays a cancelled file dialog; the sequences test clears it for that
    // purpose.
    QString AskOpenFileName(QWidget*) override { return openAnswer; }
    void SetOpenFolder(const QString& folder) override { openFolder = folder; }
    QString AskFolder(QWidget*, const QString&) override { return folderAnswer; }
    // Records the block names offered and returns the scripted index into them. The two-structure
    // test picks 1 for the second name and passes -1 to cancel the choice.
    int AskDataBlock(QWidget*, const QStringList& blocks) override
    {
        blockChoices = blocks;
        return blockAnswer;
    }
    // Records what the window offered and returns the scripted {path, entry}. Tests set entry as a
    // one-based index into the filters: 1 is the first filter and 2 or 3 a CSV filter.
    SaveAnswer AskSaveFileName(QWidget*, const QString& defaultName, const QStringList& filters,
                               int preselected) override
    {
        saveDefaultName = defaultName;
        saveFilters = filters;
        savePreselected = preselected;
        return saveAnswer;
    }
    // Never shows the dialog. It records the title and every non-empty label joined by '|' and
    // returns modalAnswer. The about box is recorded as "About: Program for calculating|...".
    int ExecModal(QDialog& dialog) override
    {
        QStringList texts;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            if (!label->text().isEmpty()) texts << label->text();
        modal << dialog.windowTitle() + QStringLiteral(": ") + texts.join(QLatin1Char('|'));
        return modalAnswer;
    }

    // What the window showed, in order; tests clear these between steps so that each comparison
    // sees only the latest command.
    QStringList messages, modal, blockChoices;
    QList<MessageIcon> icons;
    // Scripted answers, read each time the window asks; they keep their value until a test changes
    // them.
    QString openAnswer, openFolder, folderAnswer;
    int blockAnswer = 0;
    SaveAnswer saveAnswer;
    QString saveDefaultName;
    QStringList saveFilters;
    int savePreselected = 0;
    // Dialogs are cancelled by default, so clicking the settings button changes nothing unless a
    // test sets BondsDialogOK.
    int modalAnswer = QDialog::Rejected;
};

// One window with scripted dialogs, and its controls by name.
struct Session {
    // Declared before the window, so it is built first and destroyed last; the window is handed it
    // in the constructor.
    ScriptedDialogs dialogs;
    MainWindow window;

    // Set at once, before any command, so no real dialog can open on the offscreen platform.
    Session() { window.SetDialogs(dialogs); }

    // The report in the pane, in words: "anion geometry detailed", or "none".
    QString Shown() const
    {
        // An empty optional means the pane holds no report, for example after a refused
        // calculation.
        const std::optional<ReportKind> kind = window.ShownReport();
        if (!kind) return QStringLiteral("none");
        // Three words from the kind: the side, then " geometry" or " CD" (every topic other than
        // Geometry reads as CD), then " detailed" or " summary".
        return QString::fromLatin1(kind->side == Side::Cation ? "cation" : "anion") +
               (kind->topic == ReportTopic::Geometry ? " geometry" : " CD") + (kind->Detailed() ? " detailed" : " summary");
    }

    template <class T>
    T* Find(const char* name)
    {
        // Stops the whole run with the control's name instead of returning null, so a renamed
        // object fails loudly rather than crashing later.
        T* w = window.findChild<T*>(QLatin1String(name));
        if (!w) qFatal("no control %s", name);
        return w;
    }
    QPushButton* Button(const char* name) { return Find<QPushButton>(name); }
    QCheckBox* Check(const char* name) { return Find<QCheckBox>(name); }
    QComboBox* Sections() { return Find<QComboBox>("sectionCombo"); }
    QPlainTextEdit* Pane() { return Find<QPlainTextEdit>("reportView"); }
    Model& M() { return window.Structure(); }

    // QAbstractButton::click does nothing on a disabled button, so a step against a disabled
    // control must leave the state unchanged, as the state table expects for the side button in
    // the geometry view.
    void Click(const char* name) { Button(name)->click(); }
    // Check boxes are clicked rather than set with setChecked, so they emit the same signals a
    // user's click would; they cannot go through Button(), which looks only for QPushButton.
    void Toggle(const char* name) { Check(name)->click(); }
    // Calls the window directly, without the open dialog, and returns whether the structure was
    // read.
    bool Open(const QString& path) { return window.OpenStructure(path); }

    // The pane's text as kavrin-cli prints it: every line ended by LF.
    std::string PaneText()
    {
        std::string out;
        // Appends LF after every line, including the last, to match the CLI's standard output byte
        // for byte.
        for (const std::string& line : window.PaneLines()) out += line + '\n';
        return out;
    }

    // A caption without its mnemonic mark.
    static QString Plain(QString text) { return text.remove(QLatin1Char('&')); }

    // Lets the queued work run: a closing editor commits its text, then
    // the window reads the structure again, each a turn of the event loop.
    static void Settle()
    {
        // Four turns are enough for the editor commit and the reread, with spare turns for work
        // those queue in turn.
        for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();
    }

    // Types a number into the oxidation-number column; the structure is
    // read again once the edit has ended.
    void Type(int row, const QString& text)
    {
        // Column 3 is "Oxidation nr." in the caption list. Setting the item's text bypasses the
        // cell editor; editingInTheTableLeavesNoWarnings drives the real editor instead.
        Find<QTableWidget>("siteTable")->item(row, 3)->setText(text);
        Settle();
    }

    // The columns of the state table: Calculate, settings, Save as, side
    // button, geometry button, section list (items, selected item).
    QString State()
    {
        // Reports only isEnabled; whether the control is visible or checked is not part of the
        // state.
        auto on = [](QWidget* w) { return w->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"); };
        // The eight string arguments fill %1 to %8 in a single call, and the two ints are added by
        // chained arg calls as %9 and %10. For example, "sections:off(0,-1)" means a disabled list
        // with no items and none selected.
        return QStringLiteral("calc:%1 settings:%2 save:%3 side:%4[%5] geom:%6[%7] sections:%8(%9,%10)")
            .arg(on(Button("calculateButton")), on(Button("settingsButton")), on(Button("saveAsButton")),
                 on(Button("sideButton")), Plain(Button("sideButton")->text()),
                 on(Button("geometryButton")), Plain(Button("geometryButton")->text()), on(Sections()))
            .arg(Sections()->count())
            .arg(Sections()->currentIndex());
    }
};

// The elapsed-time line differs from run to run.
std::string MaskElapsed(const std::string& text)
{
    // Matches only lines that begin with the two-space indented label (rfind at 0 is a prefix
    // test), so a mention of elapsed time elsewhere is left alone. Every output line ends in LF,
    // even if the input's last line did not.
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
        out += (line.rfind("  Elapsed time: ", 0) == 0 ? std::string("  Elapsed time: (masked)") : line) + '\n';
    return out;
}

std::string RunCli(const QStringList& args)
{
    // KAVRIN_CLI is the executable's path from the build. The wait allows 300000 ms, five minutes.
    QProcess cli;
    cli.start(QStringLiteral(KAVRIN_CLI), args);
    // A failure or timeout only logs a warning; callers find out through the output, either an
    // emptiness check or a byte comparison.
    if (!cli.waitForFinished(300000) || cli.exitCode() != 0)
        qWarning("kavrin-cli failed: %s", cli.readAllStandardError().constData());
    return cli.readAllStandardOutput().toStdString();
}

// The state of a new window: every command off, the side button offering the anion side, and an
// empty, disabled section list.
const QString Start = QStringLiteral(
    "calc:off settings:off save:off side:off[>> Anion-centered] geom:off[Coordination geometry] sections:off(0,-1)");

}  // namespace

// QTest runs each private slot as a test, and a slot ending in _data feeds rows to the slot of the
// same name. Q_OBJECT needs the moc include at the end of the file.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void startShowsCaptionsAndDisablesCommands();
    void stateTableThroughASession();
    void openShowsTheFormattedTable();
    void paneEqualsCliReport_data();
    void paneEqualsCliReport();
    void detailedAndZeroWeightRebuildWithoutRecalculating();
    void goToSectionSelectsTheTitleAndScrollsItToTheTop_data();
    void goToSectionSelectsTheTitleAndScrollsItToTheTop();
    void autosaveWritesEveryShownReport();
    void saveAsOffersTheKindsFiltersAndWritesTheChosenEntry_data();
    void saveAsOffersTheKindsFiltersAndWritesTheChosenEntry();
    void faceLimitKeepsTheChargeDistributionView();
    void estimatedParametersAreNamedOncePerStructure();
    void messagesEndCommandsAndLeaveTheWindowUsable();
    void severalStructuresAskWhichToOpen();
    void oxidationNumbersAssignedAndTypedOver();
    void oxidationNumbersTypedWhereNoneCanBeAssigned();
    void settingsAboutAndQuit();
    void sequencesTheStateTableAllowsNeverCrash();
    void sectionSearchSkipsSixCharacters();
    void failedEditsKeepTheStructureAndEditsUndo();
    void editingInTheTableLeavesNoWarnings();
    void typedNumbersShowAsTheUserTypesThem();
    void menusOfferTheCommandsWithTheirKeys();
    void messagesCarryTheirIcon();
    void reportsAreOutOfDateAfterASettingsChange();
    void exportAtomTableWritesTheExpandedTable();
    void droppedFilesOpenAndAreRemembered();
    void fitsSmallScreensAndKeepsTheSession();
    void exportedPicturesAreThoseOfTheCommandLine();
};

void MainWindowTest::startShowsCaptionsAndDisablesCommands()
{
    Session s;
    // The title carries only the program name and version until a structure is opened; after that
    // the file name comes first.
    QCOMPARE(s.window.windowTitle(), QStringLiteral("Kavrin 1.8"));
    QCOMPARE(s.State(), Start);
    // The trailing spaces belong to the caption and are compared as they are.
    QCOMPARE(s.Plain(s.Check("detailedCheck")->text()), QStringLiteral("Detailed results        "));
    QVERIFY(!s.Check("detailedCheck")->isChecked());
    QVERIFY(s.Check("zeroWeightCheck")->isChecked());
    QVERIFY(!s.Check("autosaveCheck")->isChecked());
    QCOMPARE(s.Plain(s.Button("openButton")->text()), QStringLiteral("Open..."));
    QCOMPARE(s.Plain(s.Button("settingsButton")->text()), QStringLiteral("Calculation settings..."));
    QCOMPARE(s.Plain(s.Button("saveAsButton")->text()), QStringLiteral("Save as..."));

    // Reports and the table are read in a fixed-pitch font.
    QVERIFY(QFontInfo(s.Pane()->font()).fixedPitch());
    QVERIFY(QFontInfo(s.Find<QTableWidget>("siteTable")->font()).fixedPitch());
    QVERIFY(s.Pane()->isReadOnly());
    QCOMPARE(s.Pane()->lineWrapMode(), QPlainTextEdit::NoWrap);

    auto* grid = s.Find<QTableWidget>("siteTable");
    const QStringList captions{
        "No.", "Label", "Site population", "Oxidation nr.", "Multiplicity", "X", "Y", "Z", "Occupancy",
        "Ro",  "",      "Symbol"};
    // The last three columns, Ro, the unnamed one and Symbol, are one pixel wide and so hidden in
    // effect; openShowsTheFormattedTable finds them empty.
    const int widths[] = {35, 123, 160, 74, 70, 75, 75, 75, 68, 1, 1, 1};
    QCOMPARE(grid->columnCount(), 12);
    for (int col = 0; col < 12; ++col) {
        QCOMPARE(grid->horizontalHeaderItem(col)->text(), captions[col]);
        QCOMPARE(grid->columnWidth(col), widths[col]);
    }
    // A double click restores the widths.
    grid->setColumnWidth(2, 300);
    // The signal is emitted directly rather than by a simulated mouse double click, so no exposed
    // window is needed.
    emit grid->cellDoubleClicked(0, 0);
    QCOMPARE(grid->columnWidth(2), 160);
}

void MainWindowTest::stateTableThroughASession()
{
    // The variable name is unused by meaning; it is only the rutile path handed to the scripted
    // open dialog.
    Session s;
    const QString summary = Example("rutile.cif");

    // "Open..." through the dialog path.
    s.dialogs.openAnswer = summary;
    s.Click("openButton");
    // QVERIFY2 prints the recorded messages if the open complained.
    QVERIFY2(s.dialogs.messages.isEmpty(), qPrintable(s.dialogs.messages.join('\n')));
    QCOMPARE(s.State(), QStringLiteral("calc:on settings:on save:off side:off[>> Anion-centered] "
                                       "geom:off[Coordination geometry] sections:off(0,-1)"));
    // Focus goes to Calculate after opening, but only an active window has focus, and this one is
    // never shown.
    QVERIFY(s.Button("calculateButton")->hasFocus() || !s.window.isActiveWindow());

    struct Step {
        const char* action;
        const char* state;
        const char* shown;
    };
    // Each step is one click followed by the state table and the report expected after it. A
    // detailed view fills the section list (6 cation CD, 7 cation geometry, 6 anion CD, 5 anion
    // geometry items) with the first selected. A summary keeps the items but disables the list at
    // -1. The settings step changes nothing because the scripted dialog is rejected.
    const Step steps[] = {
        {"calculateButton",
         "calc:off settings:on save:on side:on[>> Anion-centered] geom:on[Coordination geometry] sections:off(0,-1)",
         "cation CD summary"},
        {"detailedCheck",
         "calc:off settings:on save:on side:on[>> Anion-centered] geom:on[Coordination geometry] sections:on(6,0)", "cation CD detailed"},
        {"geometryButton",
         "calc:off settings:on save:on side:off[>> Anion-centered] geom:on[Charge distribution] sections:on(7,0)", "cation geometry detailed"},
        {"detailedCheck",
         "calc:off settings:on save:on side:off[>> Anion-centered] geom:on[Charge distribution] sections:off(7,-1)", "cation geometry summary"},
        {"settingsButton",
         "calc:off settings:on save:on side:off[>> Anion-centered] geom:on[Charge distribution] sections:off(7,-1)", "cation geometry summary"},
        {"geometryButton",
         "calc:off settings:on save:on side:on[>> Anion-centered] geom:on[Coordination geometry] sections:off(7,-1)",
         "cation CD summary"},
        {"sideButton",
         "calc:off settings:on save:on side:on[>> Cation-centered] geom:on[Coordination geometry] sections:off(7,-1)",
         "anion CD summary"},
        {"detailedCheck",
         "calc:off settings:on save:on side:on[>> Cation-centered] geom:on[Coordination geometry] sections:on(6,0)", "anion CD detailed"},
        {"geometryButton",
         "calc:off settings:on save:on side:off[>> Cation-centered] geom:on[Charge distribution] sections:on(5,0)", "anion geometry detailed"},
        {"sideButton",  // disabled in the geometry view: nothing happens
         "calc:off settings:on save:on side:off[>> Cation-centered] geom:on[Charge distribution] sections:on(5,0)", "anion geometry detailed"},
        {"autosaveCheck",
         "calc:on settings:on save:off side:off[>> Cation-centered] geom:on[Charge distribution] sections:on(5,0)", "anion geometry detailed"},
    };
    for (const Step& step : steps) {
        // Check boxes go through Toggle because Button() would find no QPushButton under those
        // names and stop the run.
        if (QLatin1String(step.action) == QLatin1String("detailedCheck") ||
            QLatin1String(step.action) == QLatin1String("autosaveCheck"))
            s.Toggle(step.action);
        else
            s.Click(step.action);
        QCOMPARE(s.State(), QString::fromLatin1(step.state));
        QCOMPARE(s.Shown(), QString::fromLatin1(step.shown));
        // The model's flag must agree with the geometry view the pane shows after every step,
        // including the ones that change nothing.
        QCOMPARE(s.M().ShowingPolGeom, s.Shown().contains("geometry"));
    }
    QVERIFY(s.dialogs.messages.isEmpty());

    // A new file: Save as, side button, geometry button and sections reset
    // (the geometry waits for the new calculation); the pane is cleared.
    QVERIFY(s.Open(Example("corundum.cif")));
    QCOMPARE(s.State(), QStringLiteral("calc:on settings:on save:off side:off[>> Anion-centered] "
                                       "geom:off[Coordination geometry] sections:off(0,-1)"));
    // A cleared pane still yields one empty line, not an empty vector.
    QVERIFY(s.window.PaneLines() == std::vector<std::string>{""});
    // Opening resets the model to the cation side, although the last steps had switched to anions.
    QVERIFY(s.M().ShowCations);
}

void MainWindowTest::openShowsTheFormattedTable()
{
    Session s;
    QVERIFY(s.Open(Example("rutile.cif")));
    auto* grid = s.Find<QTableWidget>("siteTable");
    // Charges right-aligned in 8, multiplicities in 5, coordinates in 9 with
    // the file's decimals, occupancies in 7; columns 9 to 11 empty.
    const char* rows[] = {
        "1|Ti1|1.000.Ti|   4.000|    2|  0.00000|  0.00000|  0.00000|  1.000|||",
        "2|O1|1.000.O|  -2.000|    4|  0.30478|  0.30478|  0.00000|  1.000|||",
        "3|*Ti1|1.000.Ti|   4.000|    2|  0.50000|  0.50000|  0.50000|  1.000|||",
        "6|*O1|1.000.O|  -2.000|    4|  0.80478|  0.19522|  0.50000|  1.000|||",
    };
    // A missing item counts as an empty cell, so the empty columns 9 to 11 compare equal whether
    // or not items exist there.
    auto rowText = [grid](int r) {
        QStringList cells;
        for (int col = 0; col < 12; ++col) cells << (grid->item(r, col) ? grid->item(r, col)->text() : QString());
        return cells.join(QLatin1Char('|'));
    };
    QCOMPARE(rowText(0), QString::fromLatin1(rows[0]));
    QCOMPARE(rowText(1), QString::fromLatin1(rows[1]));
    QCOMPARE(rowText(2), QString::fromLatin1(rows[2]));
    QCOMPARE(rowText(5), QString::fromLatin1(rows[3]));
    QCOMPARE(grid->rowCount(), 6);  // the table's own rows, no empty ones

    QCOMPARE(s.Find<QLabel>("spaceGroupPanel")->text(), QStringLiteral("P 42/m n m"));
    QCOMPARE(s.Find<QLabel>("aPanel")->text(), QStringLiteral("4.5937"));
    QCOMPARE(s.Find<QLabel>("cPanel")->text(), QStringLiteral("2.9587"));
    QCOMPARE(s.Find<QLabel>("gammaPanel")->text(), QStringLiteral("90.0"));
    QCOMPARE(s.Find<QLabel>("fileNamePanel")->text(),
             QStringLiteral(" ") + QFileInfo(Example("rutile.cif")).absoluteFilePath() + QStringLiteral(" "));

    // A table of more than 100 rows gets exactly its own rows.
    QTemporaryDir dir;
    const QString many = dir.filePath(QStringLiteral("many.cif"));
    std::ofstream(many.toStdString()) << ManySitesCif();
    QVERIFY(s.Open(many));
    // The model counts one row more than the grid shows; grid row r matches model row r + 1, as
    // the Cell(9, 1) checks in the oxidation tests show.
    const int tableRows = s.M().SG1.RowCount();
    QVERIFY(tableRows > 100);
    QCOMPARE(grid->rowCount(), tableRows - 1);
    // The last grid row, index RowCount() - 2, must hold a label, so no row was left unfilled
    // after the grid grew past its first allocation.
    QVERIFY(grid->item(tableRows - 2, 1) && !grid->item(tableRows - 2, 1)->text().isEmpty());
}

void MainWindowTest::paneEqualsCliReport_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("anions");
    QTest::addColumn<bool>("detailed");
    QTest::addColumn<bool>("zeroWeight");
    QTest::addColumn<bool>("geometry");

    // Columns in order: file, anion side, detailed, zero-weight box checked, geometry view; the
    // same flags become CLI options below.
    QTest::newRow("rutile summary cations") << Example("rutile.cif") << false << false << true << false;
    QTest::newRow("rutile detailed cations") << Example("rutile.cif") << false << true << true << false;
    QTest::newRow("rutile detailed anions, no zero weights") << Example("rutile.cif") << true << true << false << false;
    QTest::newRow("corundum summary anions") << Example("corundum.cif") << true << false << true << false;
    QTest::newRow("quartz geometry detailed cations") << Example("quartz.cif") << false << true << true << true;
    QTest::newRow("quartz geometry summary anions") << Example("quartz.cif") << true << false << true << true;
    QTest::newRow("halite geometry detailed anions") << OwnCif("halite.cif") << true << true << true << true;
    QTest::newRow("beryl detailed anions") << OwnCif("beryl.cif") << true << true << true << false;
    QTest::newRow("gypsum geometry detailed anions") << SharedCif("gypsum.cif") << true << true << true << true;
}

void MainWindowTest::paneEqualsCliReport()
{
    QFETCH(QString, file);
    QFETCH(bool, anions);
    QFETCH(bool, detailed);
    QFETCH(bool, zeroWeight);
    QFETCH(bool, geometry);
    // Only rows built from SharedCif are skipped when the shared data is absent; the example and
    // test-data rows always run.
    if (file.startsWith(QString::fromStdString(kavrin::test::SharedData()))) {
        const std::string missing = kavrin::test::SharedDataMissing("main_window_qtest.paneEqualsCliReport");
        if (!missing.empty()) QSKIP(missing.c_str());
    }

    Session s;
    QVERIFY(s.Open(file));
    // A new window starts with detailed off and zero weight on, so each box is toggled only when
    // the row differs from that start.
    if (detailed) s.Toggle("detailedCheck");
    if (!zeroWeight) s.Toggle("zeroWeightCheck");
    s.Click("calculateButton");
    if (anions) s.Click("sideButton");
    if (geometry) s.Click("geometryButton");
    // Pairs without an entry in the shipped table (gypsum's H-O) are named
    // once for the structure, however often it is calculated.
    const QStringList estimated = s.dialogs.messages.filter(QStringLiteral("Bond-valence parameters estimated for: "));
    QVERIFY(estimated.size() <= 1);
    QVERIFY2(s.dialogs.messages.size() == estimated.size(), qPrintable(s.dialogs.messages.join('\n')));

    // The options mirror the toggles and clicks above, and the file comes last.
    QStringList args;
    if (anions) args << QStringLiteral("--side") << QStringLiteral("anion");
    if (detailed) args << QStringLiteral("--detailed");
    if (!zeroWeight) args << QStringLiteral("--omit-zero-weight");
    if (geometry) args << QStringLiteral("--geometry");
    args << file;
    const std::string cli = RunCli(args);
    QVERIFY(!cli.empty());
    // Both sides are masked, because each run measures its own elapsed time.
    QCOMPARE(MaskElapsed(s.PaneText()), MaskElapsed(cli));
}

void MainWindowTest::detailedAndZeroWeightRebuildWithoutRecalculating()
{
    Session s;
    QVERIFY(s.Open(Example("rutile.cif")));
    s.Click("calculateButton");
    QCOMPARE(s.Shown(), QStringLiteral("cation CD summary"));
    // The zero-weight box applies only to detailed reports, so it is disabled in the summary.
    QVERIFY(!s.Check("zeroWeightCheck")->isEnabled());

    // A new calculation would measure its own time: the footer shows that
    // the reports below are rebuilt from the calculation already made.
    s.M().timeelapsed1 = 123.456;
    s.Toggle("detailedCheck");
    QCOMPARE(s.Shown(), QStringLiteral("cation CD detailed"));
    QVERIFY(s.Check("zeroWeightCheck")->isEnabled());
    const std::string withZero = s.PaneText();
    QVERIFY(withZero.find("  Elapsed time: 123.456 seconds") != std::string::npos);

    s.Toggle("zeroWeightCheck");
    const std::string withoutZero = s.PaneText();
    QVERIFY(withoutZero != withZero);
    QVERIFY(withoutZero.find("  Elapsed time: 123.456 seconds") != std::string::npos);
    // BuildReport reports its messages here rather than to the window, so no dialog is recorded.
    RecordedMessages none;
    std::string built;
    // The report is rebuilt straight from the model for the view shown; the pane must match it
    // byte for byte, so the window adds nothing of its own.
    for (const std::string& line : BuildReport(s.M(), ResultKind(true, false, true), true, none)) built += line + '\n';
    QCOMPARE(withoutZero, built);

    // Checking the box again must give back exactly the first detailed text.
    s.Toggle("zeroWeightCheck");
    QCOMPARE(s.PaneText(), withZero);

    s.Toggle("detailedCheck");
    QCOMPARE(s.Shown(), QStringLiteral("cation CD summary"));
    QVERIFY(!s.Check("zeroWeightCheck")->isEnabled());
    QVERIFY(!s.Sections()->isEnabled());
    QCOMPARE(s.Sections()->currentIndex(), -1);

    // With zero-weight ligands excluded from the polyhedra the box is
    // unchecked and disabled; the report shown is the one just built.
    s.M().settings.excludeZeroWeightBonds = true;
    s.Toggle("detailedCheck");
    QVERIFY(!s.Check("zeroWeightCheck")->isChecked());
    QVERIFY(!s.Check("zeroWeightCheck")->isEnabled());
    built.clear();
    for (const std::string& line : BuildReport(s.M(), ResultKind(true, false, true), false, none)) built += line + '\n';
    QCOMPARE(s.PaneText(), built);
}

void MainWindowTest::goToSectionSelectsTheTitleAndScrollsItToTheTop_data()
{
    QTest::addColumn<bool>("geometry");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("title");

    QTest::newRow("polyhedra") << false << 0
                               << "  POLYHEDRA, SUBPOLYHEDRA - HSPj, DISTANCES - Rij, BOND WEIGHTS - wij, ECoN";
    QTest::newRow("anion charges")
        << false << 2 << "  DISTRIBUTION OF ANION CHARGES - \u0394Qij AND CHARGES RECEIVED BY CATIONS - QX";
    QTest::newRow("bond valences around anions")
        << false << 4 << "  DISTRIBUTION OF BOND VALENCES - sij AND THE BOND VALENCE SUMS - BVS AROUND ANIONS";
    QTest::newRow("synopsis") << false << 5 << "  SYNOPSIS";
    QTest::newRow("geometry bond angles") << true << 1 << "  BOND ANGLES";
    QTest::newRow("geometry interligand distances") << true << 4 << "  INTERLIGAND DISTANCES";
    // The trailing space is part of the geometry report's title line.
    QTest::newRow("geometry synopsis") << true << 6 << "  SYNOPSIS ";
}

void MainWindowTest::goToSectionSelectsTheTitleAndScrollsItToTheTop()
{
    QFETCH(bool, geometry);
    QFETCH(int, item);
    QFETCH(QString, title);

    Session s;
    // The size and the exposed window give the pane a real viewport, so LinesVisible counts more
    // than ten lines.
    s.window.resize(1200, 700);
    s.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.window));
    QVERIFY(s.Open(Example("corundum.cif")));
    s.Toggle("detailedCheck");
    s.Click("calculateButton");
    if (geometry) s.Click("geometryButton");
    QVERIFY(item < s.Sections()->count());
    QVERIFY(s.window.LinesVisible() > 10);

    // The caret stands at the top; a far-away title ends as the pane's first
    // line (the scroll bar counts lines), selected, with the pane scrolled
    // fully to the left.
    s.Pane()->horizontalScrollBar()->setValue(s.Pane()->horizontalScrollBar()->maximum());
    // Emits activated as a user's choice from the list would; setCurrentIndex would not emit this
    // signal.
    emit s.Sections()->activated(item);
    const QTextCursor cursor = s.Pane()->textCursor();
    QCOMPARE(cursor.selectedText(), title);
    const int line = cursor.blockNumber();
    const int firstVisible = s.Pane()->verticalScrollBar()->value();
    // One page down and one line up: at the top, or one line below the
    // top of the last page.
    if (line > s.window.LinesVisible())
        QCOMPARE(firstVisible, std::min(line, s.Pane()->verticalScrollBar()->maximum() - 1));
    else
        QVERIFY(firstVisible <= line && line < firstVisible + s.window.LinesVisible());
    QCOMPARE(s.Pane()->horizontalScrollBar()->value(), 0);
}

void MainWindowTest::autosaveWritesEveryShownReport()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const fs::path folder = dir.path().toStdString();
    // A copy in a fresh folder, so every report written beside it can be counted afterwards.
    fs::copy_file(Example("rutile.cif").toStdString(), folder / "rutile.cif");

    Session s;
    QVERIFY(s.Open(QString::fromStdString((folder / "rutile.cif").string())));
    s.Toggle("autosaveCheck");

    struct Step {
        const char* action;
        const char* file;
    };
    // File names are the structure name plus CC or AC for the side and S or D for summary or
    // detailed; the extension is .out for charge distribution and .pol for geometry.
    // rutile-CC-S.out is written twice.
    const Step steps[] = {
        {"calculateButton", "rutile-CC-S.out"}, {"detailedCheck", "rutile-CC-D.out"},
        {"geometryButton", "rutile-CC-D.pol"},   {"detailedCheck", "rutile-CC-S.pol"},
        {"geometryButton", "rutile-CC-S.out"},   {"sideButton", "rutile-AC-S.out"},
        {"detailedCheck", "rutile-AC-D.out"}, {"geometryButton", "rutile-AC-D.pol"},
        {"detailedCheck", "rutile-AC-S.pol"},
    };
    for (const Step& step : steps) {
        if (QLatin1String(step.action) == QLatin1String("detailedCheck"))
            s.Toggle(step.action);
        else
            s.Click(step.action);
        QVERIFY2(fs::exists(folder / step.file), step.file);
        const std::string bytes = Slurp(folder / step.file);
        // The first three bytes are the UTF-8 byte-order mark.
        QCOMPARE(bytes.substr(0, 3), std::string("\xEF\xBB\xBF"));
        // FileBytes turns the pane lines into the bytes a saved report must hold.
        QCOMPARE(bytes, FileBytes(s.window.PaneLines()));
        // Save as stays disabled while autosave is on, after every step.
        QVERIFY(!s.Button("saveAsButton")->isEnabled());
    }
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(folder)) written.push_back(entry.path().filename().string());
    // Nine entries: the CIF copy and eight distinct reports, which equals the nine steps because
    // one name repeats.
    QCOMPARE(written.size(), std::size(steps));  // the CIF file plus eight reports (one written twice)
    QVERIFY(s.dialogs.messages.isEmpty());
}

void MainWindowTest::saveAsOffersTheKindsFiltersAndWritesTheChosenEntry_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("defaultName");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<int>("preselected");
    QTest::addColumn<QString>("locale");

    // Detailed views offer only text, except detailed cation geometry, which adds two CSV exports;
    // summaries offer text and a CSV summary.
    const QStringList detailedCD{"Kavrin detailed CD-BVS results (*.out)"};
    const QStringList summaryCD{"Kavrin summary CD-BVS results (*.out)", "CSV summary results (*.csv)"};
    const QStringList detailedGeomCations{"Kavrin detailed polyhedron geometry (*.pol)",
                                          "Kavrin opposing bonds (*.csv)", "Kavrin 123-45 bond averages (*.csv)"};
    const QStringList summaryGeom{"Kavrin summary polyhedron geometry (*.pol)", "CSV summary results (*.csv)"};
    const QStringList detailedGeomAnions{"Kavrin detailed polyhedron geometry (*.pol)"};

    // Columns: view, chosen entry (one-based), default name, filters, preselected entry, locale.
    // Summaries preselect the CSV filter, 2, and their default name ends in .csv.
    QTest::newRow("cation CD detailed text") << QStringLiteral("cation CD detailed") << 1 << "quartz-CC-D.out" << detailedCD << 1 << "C";
    QTest::newRow("cation CD summary text") << QStringLiteral("cation CD summary") << 1 << "quartz-CC-S.csv" << summaryCD << 2 << "C";
    QTest::newRow("cation CD summary csv") << QStringLiteral("cation CD summary") << 2 << "quartz-CC-S.csv" << summaryCD << 2 << "C";
    QTest::newRow("cation CD summary csv, decimal comma") << QStringLiteral("cation CD summary") << 2 << "quartz-CC-S.csv" << summaryCD << 2 << "de_DE";
    QTest::newRow("anion CD detailed text") << QStringLiteral("anion CD detailed") << 1 << "quartz-AC-D.out" << detailedCD << 1 << "C";
    QTest::newRow("anion CD summary csv") << QStringLiteral("anion CD summary") << 2 << "quartz-AC-S.csv" << summaryCD << 2 << "C";
    // Save as names geometry reports with a P after S or D, "CC-DP", unlike the autosaved
    // "CC-D.pol".
    QTest::newRow("cation geometry detailed text") << QStringLiteral("cation geometry detailed") << 1 << "quartz-CC-DP.pol" << detailedGeomCations << 1 << "C";
    QTest::newRow("cation geometry detailed opposing bonds") << QStringLiteral("cation geometry detailed") << 2 << "quartz-CC-DP.pol" << detailedGeomCations << 1 << "C";
    QTest::newRow("cation geometry detailed 123-45 averages") << QStringLiteral("cation geometry detailed") << 3 << "quartz-CC-DP.pol" << detailedGeomCations << 1 << "C";
    QTest::newRow("cation geometry summary csv") << QStringLiteral("cation geometry summary") << 2 << "quartz-CC-SP.csv" << summaryGeom << 2 << "C";
    QTest::newRow("anion geometry detailed text") << QStringLiteral("anion geometry detailed") << 1 << "quartz-AC-DP.pol" << detailedGeomAnions << 1 << "C";
    QTest::newRow("anion geometry summary text") << QStringLiteral("anion geometry summary") << 1 << "quartz-AC-SP.csv" << summaryGeom << 2 << "C";
    QTest::newRow("anion geometry summary csv, decimal comma") << QStringLiteral("anion geometry summary") << 2 << "quartz-AC-SP.csv" << summaryGeom << 2 << "de_DE";
}

void MainWindowTest::saveAsOffersTheKindsFiltersAndWritesTheChosenEntry()
{
    QFETCH(QString, kind);
    QFETCH(int, entry);
    QFETCH(QString, defaultName);
    QFETCH(QStringList, filters);
    QFETCH(int, preselected);
    QFETCH(QString, locale);

    // The default locale is set before the window is built so its CSV output follows it, and put
    // back to C right after the save so later rows start from C.
    QLocale::setDefault(QLocale(locale));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // No extension is given, and the file is read back from exactly this path.
    const std::string target = dir.filePath(QStringLiteral("saved")).toStdString();

    Session s;
    QVERIFY(s.Open(Example("quartz.cif")));
    const bool anions = kind.startsWith("anion");
    const bool geometry = kind.contains("geometry");
    const bool summary = kind.endsWith("summary");
    if (!summary) s.Toggle("detailedCheck");
    s.Click("calculateButton");
    if (anions) s.Click("sideButton");
    if (geometry) s.Click("geometryButton");
    QCOMPARE(s.Shown(), kind);

    // The scripted dialog returns the target path and the entry from the row.
    s.dialogs.saveAnswer = {QString::fromStdString(target), entry};
    s.Click("saveAsButton");
    QLocale::setDefault(QLocale::c());
    QCOMPARE(s.dialogs.saveDefaultName, defaultName);
    QCOMPARE(s.dialogs.saveFilters, filters);
    QCOMPARE(s.dialogs.savePreselected, preselected);
    QVERIFY2(s.dialogs.messages.isEmpty(), qPrintable(s.dialogs.messages.join('\n')));

    // The C locale uses a decimal point and separates fields with commas; a decimal-comma locale
    // such as de_DE separates them with semicolons.
    const char sep = locale == QLatin1String("C") ? ',' : ';';
    std::vector<std::string> expected;
    // Entry 1 writes the pane whatever the view. Summaries write the CSV summary of their topic,
    // and detailed cation geometry writes opposing bonds for entry 2 or the 123-45 averages for
    // entry 3.
    if (entry == 1)
        expected = s.window.PaneLines();
    else if (summary && !geometry)
        expected = SaveCSVLines(s.M(), anions ? Side::Anion : Side::Cation, sep);
    else if (summary)
        expected = SavePolGeomCSVLines(s.M(), anions ? Side::Anion : Side::Cation, sep);
    else if (entry == 2)
        expected = SaveOppBondsCSVLines(s.M(), sep);
    else
        expected = Save123_45AveragesCSVLines(s.M(), sep);
    QCOMPARE(Slurp(target), FileBytes(expected));
    // A CSV entry must contain the chosen separator, so the locale really reached the file.
    if (entry > 1) QVERIFY(Slurp(target).find(sep) != std::string::npos);
}

// The cube's Th-O pair is not in the shipped table: its estimate is named
// at the first calculation of the structure, not at the next one, and again
// when the structure is opened anew.
void MainWindowTest::estimatedParametersAreNamedOncePerStructure()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("cube.cif"));
    // The 36-ligand fixture serves here only for its Th-O pair, which needs an estimate.
    std::ofstream(file.toStdString()) << RowsOf36Cif;
    const QString named = QStringLiteral("Bond-valence parameters estimated for: Th4+ O2- (Brese & O'Keeffe 1991)");

    Session s;
    QVERIFY(s.Open(file));
    s.Click("calculateButton");
    s.Click("sideButton");
    QCOMPARE(s.dialogs.messages.first(), named);
    // The anion side adds messages of its own, so first() and count() are checked rather than the
    // whole list.
    QCOMPARE(s.dialogs.messages.count(named), 1);  // the anion side adds second-sphere warnings of its own
    // Opening the file anew forgets that the estimate was named, so the next calculation names it
    // a second time.
    QVERIFY(s.Open(file));
    s.Click("calculateButton");
    QCOMPARE(s.dialogs.messages.count(named), 2);
    QCOMPARE(s.dialogs.messages.last(), named);
}

void MainWindowTest::faceLimitKeepsTheChargeDistributionView()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("rows.cif"));
    std::ofstream(file.toStdString()) << RowsOf36Cif;

    Session s;
    QVERIFY(s.Open(file));
    s.Click("calculateButton");
    const std::string report = s.PaneText();
    // The pane text and state are kept so the refused geometry run can be shown to change neither.
    const QString state = s.State();
    s.Click("geometryButton");
    // The estimate note comes from the calculation above; the face-limit message is the only one
    // the geometry click adds.
    QCOMPARE(
        s.dialogs.messages,
        (QStringList{"Bond-valence parameters estimated for: Th4+ O2- (Brese & O'Keeffe 1991)",
                     "The number of polyhedral faces for Th1 exceeds limit. Reduce coordination radius threshold."}));
    QCOMPARE(s.State(), state);
    QVERIFY(!s.M().ShowingPolGeom);
    QCOMPARE(s.PaneText(), report);
    QCOMPARE(s.Shown(), QStringLiteral("cation CD summary"));

    // The side button works again.
    s.Click("sideButton");
    // The refused switch leaves the side button enabled, since the charge-distribution view is
    // still shown.
    QCOMPARE(s.Shown(), QStringLiteral("anion CD summary"));
}

void MainWindowTest::messagesEndCommandsAndLeaveTheWindowUsable()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bad = dir.filePath(QStringLiteral("bad.cif"));
    // The cell length "x" is not a number.
    std::ofstream(bad.toStdString()) << "data_bad\n_cell_length_a x\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
                                        "_atom_site_fract_y\n_atom_site_fract_z\nO1 0 0 0\n";

    Session s;
    QVERIFY(!s.Open(bad));
    QCOMPARE(s.dialogs.messages, QStringList{"Invalid unit-cell parameters."});
    // Nothing was open before, so the failed read leaves the window in its starting state.
    QCOMPARE(s.State(), Start);  // Calculate stays as it was

    s.dialogs.messages.clear();
    // A path in the temporary folder that was never written; its message must name the file.
    QVERIFY(!s.Open(dir.filePath(QStringLiteral("missing.cif"))));
    QCOMPARE(s.dialogs.messages.size(), 1);
    QVERIFY(s.dialogs.messages[0].contains(QStringLiteral("missing.cif")));

    // A save that cannot be written is reported; the report stays.
    s.dialogs.messages.clear();
    QVERIFY(s.Open(Example("rutile.cif")));
    s.Click("calculateButton");
    const std::string report = s.PaneText();
    // None of the folders on this path exist, so the report cannot be written there.
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/x.out"));
    s.dialogs.saveAnswer = {nowhere, 1};
    s.Click("saveAsButton");
    QCOMPARE(s.dialogs.messages, QStringList{QStringLiteral("Cannot write the file ") + nowhere + QStringLiteral(".")});
    QCOMPARE(s.PaneText(), report);

    // So is an autosave into a folder that has gone: the report is shown.
    s.dialogs.messages.clear();
    // The trailing slash keeps OutPath a folder path; the folder is never created.
    s.M().OutPath = dir.filePath(QStringLiteral("gone/")).toStdString();
    s.Toggle("autosaveCheck");
    // Autosave is already on, so this toggle builds the detailed report and tries to write it.
    s.Toggle("detailedCheck");
    QCOMPARE(s.dialogs.messages.size(), 1);
    QVERIFY(s.dialogs.messages[0].startsWith(QStringLiteral("Cannot write the file ")));
    QCOMPARE(s.Shown(), QStringLiteral("cation CD detailed"));
    QVERIFY(s.Sections()->isEnabled());
    // The detailed report is shown even though it could not be written.
    QVERIFY(s.PaneText() != report);
}

void MainWindowTest::severalStructuresAskWhichToOpen()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString two = dir.filePath(QStringLiteral("two.cif"));
    // The cell and atom loop without a data_ line, so the same structure can follow two different
    // block names.
    const std::string cube =
        "_cell_length_a 4.0\n_cell_length_b 4.0\n_cell_length_c 4.0\n"
        "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
        "_symmetry_space_group_name_H-M 'P 1'\n"
        "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
        "_atom_site_fract_y\n_atom_site_fract_z\n"
        "Th1 Th4+ 0.0 0.0 0.0\nO1 O2- 0.5 0.0 0.0\nO2 O2- 0.0 0.5 0.0\nO3 O2- 0.0 0.0 0.5\n"
        "O4 O2- 0.5 0.5 0.0\nO5 O2- 0.5 0.0 0.5\nO6 O2- 0.0 0.5 0.5\nO7 O2- 0.5 0.5 0.5\n";
    // Three blocks; the middle one holds no structure. Only "cube" and "second" are offered, and
    // "second" is shown with its formula after two spaces.
    std::ofstream(two.toStdString()) << "data_cube\n" << cube << "data_empty\n_journal_year 2000\n"
                                     << "data_second\n_chemical_formula_sum 'Th O7'\n" << cube;

    Session s;
    // Index 1 of the offered list picks the second structure.
    s.dialogs.blockAnswer = 1;
    QVERIFY(s.Open(two));
    QCOMPARE(s.dialogs.blockChoices, (QStringList{QStringLiteral("cube"), QStringLiteral("second  (Th O7)")}));
    // The title joins the file's base name and the block name with an underscore.
    QCOMPARE(s.M().Title, std::string("two_second"));
    // The model's AAlength is 7 for this structure and 1 for rutile, so the two checks tell which
    // structure is loaded.
    QCOMPARE(s.M().AAlength, 7);
    // The title names the file and, of several structures, the one shown.
    QCOMPARE(s.window.windowTitle(), QStringLiteral("two.cif (second) \u2014 Kavrin 1.8"));

    // Cancelling the choice keeps the structure shown.
    s.dialogs.blockAnswer = -1;
    QVERIFY(s.Open(Example("rutile.cif")));
    // The return value is not checked; only the structure still shown counts.
    s.Open(two);
    QCOMPARE(s.M().Title, std::string("rutile"));
    QCOMPARE(s.M().AAlength, 1);
}

void MainWindowTest::oxidationNumbersAssignedAndTypedOver()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString salt = WriteFile(dir, "salt.cif", SaltWithoutNumbersCif);
    Session s;
    QVERIFY(s.Open(salt));
    // The file holds no oxidation numbers, so both sites are assigned and named in one message.
    QCOMPARE(s.dialogs.messages, QStringList{"Oxidation numbers assigned from bond valences: Na1 1, Cl1 -1"});
    // The report keeps what was assigned.
    s.Click("calculateButton");
    QVERIFY(s.PaneText().find("\n  Oxidation numbers assigned from bond valences: Na1 1, Cl1 -1\n") !=
            std::string::npos);
    auto* grid = s.Find<QTableWidget>("siteTable");
    // Grid row 1 is Cl1, a site of the file; grid row 2 is a generated copy.
    QCOMPARE(grid->item(1, 3)->text().trimmed(), QStringLiteral("-1.000"));
    QVERIFY(grid->item(1, 3)->flags() & Qt::ItemIsEditable);
    QVERIFY(!(grid->item(2, 3)->flags() & Qt::ItemIsEditable));  // a generated row
    // Coordinates are not editable, even on a site's own row.
    QVERIFY(!(grid->item(0, 5)->flags() & Qt::ItemIsEditable));

    // Typed over: the structure is read again with the number.
    s.dialogs.messages.clear();
    s.Type(0, QStringLiteral("1"));
    // With Na1 typed, only Cl1 is left to assign.
    QCOMPARE(s.dialogs.messages, QStringList{"Oxidation numbers assigned from bond valences: Cl1 -1"});
    // Column 9 of model row 1, which is grid row 0, holds symbol, number and occupancy: "Na 1
    // 1.000".
    QCOMPARE(s.M().SG1.Cell(9, 1), std::string("Na 1 1.000"));

    // Refused with the reader's message; the table shows the numbers again.
    // The cell takes numbers as --ox does: no exponents, at most two digits
    // before the point.
    for (const QString& typed : {QStringLiteral("0"), QStringLiteral("abc"), QStringLiteral("-1e0"),
                                 QStringLiteral("-100")}) {
        s.dialogs.messages.clear();
        s.Type(1, typed);
        QCOMPARE(s.dialogs.messages, QStringList{"Error reading charges."});
        QCOMPARE(grid->item(1, 3)->text().trimmed(), QStringLiteral("-1.000"));
    }

    // Decimals give the mean number of a mixed-valence site (with Cl1 set,
    // nothing is left to assign).
    s.dialogs.messages.clear();
    // Cl1 is typed first, so typing Na1 afterwards leaves nothing to assign and brings no message.
    s.Type(1, QStringLiteral("-1"));
    s.Type(0, QStringLiteral("1.5"));
    QCOMPARE(s.dialogs.messages, QStringList{});
    // The typed decimals are kept as typed in the species text, "1.5", and shown as 1.500 in the
    // grid.
    QCOMPARE(s.M().SG1.Cell(9, 1), std::string("Na 1.5 1.000"));
    QCOMPARE(grid->item(0, 3)->text().trimmed(), QStringLiteral("1.500"));
    s.Click("calculateButton");
    QVERIFY(s.M().Calculated);
    // No table entry fits Na1.5+ Cl1-, so the pair is estimated from the Na1+ entry and named
    // once.
    QCOMPARE(s.dialogs.messages, QStringList{"Bond-valence parameters estimated for: Na1.5+ Cl1- (from the Na1+ entry)"});
    QVERIFY(s.PaneText().find("\n  Bond-valence parameters estimated for: Na1.5+ Cl1- (from the Na1+ entry)\n") !=
            std::string::npos);
    // Every number is typed now, so the report no longer names an assignment.
    QVERIFY(s.PaneText().find("assigned from bond valences") == std::string::npos);
}

// A file with no numbers and none to assign (an alloy) still shows its
// table; the numbers are typed in, and only then can it be calculated.
void MainWindowTest::oxidationNumbersTypedWhereNoneCanBeAssigned()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString alloy = dir.filePath(QStringLiteral("alloy.cif"));
    // Two metals without type symbols give the reader no oxidation numbers and nothing to assign
    // them from.
    std::ofstream(alloy.toStdString()) << "data_alloy\n_cell_length_a 3.75\n_cell_length_b 3.75\n_cell_length_c 3.75\n"
                                          "_symmetry_space_group_name_H-M 'P m -3 m'\n"
                                          "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
                                          "_atom_site_fract_z\nCu1 0 0 0\nAu1 0.5 0.5 0.5\n";
    Session s;
    QVERIFY(s.Open(alloy));
    QCOMPARE(s.dialogs.messages,
             QStringList{"No oxidation numbers in the file, and none could be assigned from bond valences. Type them "
                         "into the Oxidation nr. column of the atom table."});
    // Both commands stay off until every site has a number.
    QVERIFY(!s.Button("calculateButton")->isEnabled());
    QVERIFY(!s.Button("settingsButton")->isEnabled());
    auto* grid = s.Find<QTableWidget>("siteTable");
    // No number yet: the cell is empty, not a charge of 0, and the status
    // bar says which sites lack one.
    QCOMPARE(grid->item(0, 3)->text(), QString());
    // The status bar names the sites still without a number, in table order.
    QVERIFY(s.window.statusBar()->currentMessage().contains(QStringLiteral("Cu1, Au1")));

    s.dialogs.messages.clear();
    // With Cu1 typed, Au1 still gets no number, and the message names it alone.
    s.Type(0, QStringLiteral("1"));
    QCOMPARE(s.dialogs.messages,
             QStringList{"No oxidation number could be assigned from bond valences to Au1. Type them into the "
                         "Oxidation nr. column of the atom table."});
    QVERIFY(!s.Button("calculateButton")->isEnabled());
    QCOMPARE(grid->item(0, 3)->text().trimmed(), QStringLiteral("1.000"));
    QCOMPARE(grid->item(1, 3)->text(), QString());
    QVERIFY(s.window.statusBar()->currentMessage().contains(QStringLiteral("for Au1:")));
    s.dialogs.messages.clear();
    s.Type(1, QStringLiteral("-1"));
    QCOMPARE(s.dialogs.messages, QStringList{});
    QVERIFY(s.Button("calculateButton")->isEnabled());
    QVERIFY(s.Button("settingsButton")->isEnabled());
    // The status message is cleared once every site has a number.
    QCOMPARE(s.window.statusBar()->currentMessage(), QString());
}

void MainWindowTest::settingsAboutAndQuit()
{
    Session s;
    // Shown, so the quit check below has a visible window to hide.
    s.window.show();
    QVERIFY(s.Open(Example("rutile.cif")));
    const QString state = s.State();
    s.Click("settingsButton");
    s.Click("aboutButton");
    // Both dialogs went through ExecModal and were rejected by the script.
    QCOMPARE(s.dialogs.modal.size(), 2);
    QVERIFY(s.dialogs.modal[0].startsWith(QStringLiteral("Calculation settings: ")));
    QCOMPARE(s.dialogs.modal[1], QStringLiteral("About: Program for calculating|charge distributions and bond valence "
                                                "sums|in crystal structures|version 1.8|July 2022"));
    // Cancelled settings and the about box leave every control as it was.
    QCOMPARE(s.State(), state);

    s.Click("quitButton");
    QVERIFY(!s.window.isVisible());
}

void MainWindowTest::sequencesTheStateTableAllowsNeverCrash()
{
    // "Autosave results" enables Calculate before any file is read.
    {
        Session s;
        // Autosave on and off, with no file read, leaves Calculate enabled.
        s.Toggle("autosaveCheck");
        s.Toggle("autosaveCheck");
        QVERIFY(s.Button("calculateButton")->isEnabled());
        s.Click("calculateButton");
        // Without a cell the report's header is refused: no report is shown,
        // and nothing that acts on the shown report finds one.
        QCOMPARE(s.Shown(), QStringLiteral("none"));
        QVERIFY(!s.dialogs.messages.isEmpty());
        // Toggling zero weight with no report shown must not crash.
        s.Toggle("zeroWeightCheck");
    }
    // A new file needs its own calculation before its geometry; a cancelled
    // file dialog leaves the results as they were.
    {
        Session s;
        QVERIFY(s.Open(Example("rutile.cif")));
        s.Click("calculateButton");
        QVERIFY(s.Button("geometryButton")->isEnabled());
        QVERIFY(s.Open(Example("quartz.cif")));
        QVERIFY(!s.Button("geometryButton")->isEnabled());
        s.Click("calculateButton");
        s.Click("geometryButton");
        s.Click("geometryButton");
        const QString shown = s.Pane()->toPlainText();
        // An empty answer cancels the file dialog; the quartz results must stay.
        s.dialogs.openAnswer.clear();
        s.Click("openButton");
        // Detailed on and off rebuilds from the existing results; the pane must come back the
        // same.
        s.Toggle("detailedCheck");
        s.Toggle("detailedCheck");
        QCOMPARE(s.Pane()->toPlainText(), shown);
        QVERIFY(s.Button("geometryButton")->isEnabled());
        s.Click("geometryButton");
        QCOMPARE(s.Shown(), QStringLiteral("cation geometry summary"));
    }
    // A file that fails half-way after a calculation.
    {
        QTemporaryDir dir;
        const QString bad = dir.filePath(QStringLiteral("bad.cif"));
        // Xx is no chemical symbol, so the read fails after the cell has been accepted.
        std::ofstream(bad.toStdString()) << "data_bad\n_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n"
                                            "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n"
                                            "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                                            "_atom_site_fract_z\n_atom_site_occupancy\nXx1 Xx2+ 0.1 0.2 0.3 1.0\n";
        Session s;
        QVERIFY(s.Open(Example("corundum.cif")));
        s.Click("calculateButton");
        QVERIFY(!s.Open(bad));
        QCOMPARE(s.dialogs.messages, QStringList{"Xx is not a valid chemical symbol."});
        // Commands after the failed read, on whatever the window still holds, must only be
        // answered, never crash.
        s.Toggle("detailedCheck");
        s.Click("calculateButton");
        s.Click("geometryButton");
    }
}

void MainWindowTest::sectionSearchSkipsSixCharacters()
{
    const struct {
        const char* item;
        const char* search;
    } rows[] = {
        {"  SYNOPSIS", "PSIS"},
        {"  DISTRIBUTION OF CATION CHARGES - \u0394qij", "RIBUTION OF CATION CHARGES - \u0394qij"},
        {"  \u0394\u0394\u0394\u0394ABC", "ABC"},  // characters, not bytes
        {"  AB", ""},
    };
    // Six characters are dropped, counted as Unicode characters: "  SYNOPSIS" loses "  SYNO" and
    // leaves "PSIS"; "  ΔΔΔΔABC" keeps "ABC"; "  AB" is shorter than six and gives "".
    for (const auto& row : rows) QCOMPARE(SectionSearchText(row.item), std::string(row.search));
}

// A refused number leaves structure, results and table as they were; the
// accepted ones undo and redo.
void MainWindowTest::failedEditsKeepTheStructureAndEditsUndo()
{
    Session s;
    QVERIFY(s.Open(Example("rutile.cif")));
    s.Click("calculateButton");
    // The report is kept so each refusal can be shown to leave it unchanged.
    const QString report = s.Pane()->toPlainText();
    auto* grid = s.Find<QTableWidget>("siteTable");
    auto titanium = [grid] { return grid->item(0, 3)->text().trimmed(); };

    // No cations left, then a number typed over the row the failure used to
    // empty: messages, no abort, nothing lost.
    const struct {
        const char* typed;
        const char* message;
        MessageIcon icon;
    } refusals[] = {
        {"-2", "The structure has no cations.", MessageIcon::Error},
        {"0", "Error reading charges.", MessageIcon::Warning},
        {"x", "Error reading charges.", MessageIcon::Warning},
    };
    for (const auto& r : refusals) {
        s.dialogs.messages.clear();
        s.dialogs.icons.clear();
        s.Type(0, QString::fromLatin1(r.typed));
        QCOMPARE(s.dialogs.messages, QStringList{QString::fromLatin1(r.message)});
        QCOMPARE(s.dialogs.icons, QList<MessageIcon>{r.icon});
        // After each refusal the row count, the calculated flag and the pane all stay as before.
        QCOMPARE(titanium(), QStringLiteral("4.000"));
        QCOMPARE(grid->rowCount(), 6);
        QVERIFY(s.M().Calculated);
        QCOMPARE(s.Pane()->toPlainText(), report);
    }
    // Refused numbers add nothing to the undo history.
    QCOMPARE(s.window.Edits().count(), 0);

    // Accepted edits: read anew, undone and redone from the Edit menu.
    s.Type(0, QStringLiteral("3"));
    s.Type(1, QStringLiteral("-1.5"));
    QCOMPARE(titanium(), QStringLiteral("3.000"));
    // Model row 2 is O1, grid row 1; the species text keeps two spaces after the one-letter
    // symbol.
    QCOMPARE(s.M().SG1.Cell(9, 2), std::string("O  -1.5 1.000"));
    QCOMPARE(s.window.Edits().count(), 2);
    // The undo text names the last accepted edit: its number and site.
    QCOMPARE(s.window.Edits().undoText(), QStringLiteral("Oxidation number -1.5 for O1"));
    auto* undo = s.window.findChild<QAction*>(QStringLiteral("UndoAction"));
    auto* redo = s.window.findChild<QAction*>(QStringLiteral("RedoAction"));
    QVERIFY(undo && redo);
    QCOMPARE(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    QVERIFY(redo->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Shift+Z"))));
    // Undo runs in reverse: first O1 goes back to -2.000 while Ti1 keeps 3.000.
    undo->trigger();
    QCOMPARE(grid->item(1, 3)->text().trimmed(), QStringLiteral("-2.000"));
    QCOMPARE(titanium(), QStringLiteral("3.000"));
    undo->trigger();
    QCOMPARE(titanium(), QStringLiteral("4.000"));
    // With both edits undone the history is at its start, so undo is disabled.
    QVERIFY(!undo->isEnabled());
    redo->trigger();
    QCOMPARE(titanium(), QStringLiteral("3.000"));
    // The redone edit changed the structure, so Calculate is enabled again.
    QVERIFY(s.Button("calculateButton")->isEnabled());
    s.Click("calculateButton");
    QVERIFY(s.M().Calculated);

    // A new structure starts a new history.
    QVERIFY(s.Open(Example("quartz.cif")));
    QCOMPARE(s.window.Edits().count(), 0);
}

// Typing into the cell's own editor, as a user does: no Qt warning on
// stderr (an editor left over a replaced item).
void MainWindowTest::editingInTheTableLeavesNoWarnings()
{
    // Static because the handler is a captureless lambda converted to a plain function pointer,
    // which cannot capture a local list.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        // The offscreen platform's own note on window hints is no fault of ours.
        if (type != QtDebugMsg && !text.contains(QStringLiteral("propagateSizeHints"))) warnings << text;
    });
    {
        Session s;
        s.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        QVERIFY(s.Open(Example("rutile.cif")));
        auto* grid = s.Find<QTableWidget>("siteTable");
        // Three edits in a row: 3 is accepted, -2 leaves no cations and is refused, and 4 is
        // accepted, so the cell ends at 4.000 with one message.
        for (const char* typed : {"3", "-2", "4"}) {
            grid->setCurrentCell(0, 3);
            grid->editItem(grid->item(0, 3));
            // The editor opened by editItem takes focus, so the focus widget is the editor, not
            // the grid.
            QWidget* editor = QApplication::focusWidget();
            QVERIFY(editor && editor != grid);
            // Ctrl+A selects the old text so the typed characters replace it.
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, QString::fromLatin1(typed));
            QTest::keyClick(editor, Qt::Key_Return);
            Session::Settle();
        }
        QCOMPARE(grid->item(0, 3)->text().trimmed(), QStringLiteral("4.000"));
        QCOMPARE(s.dialogs.messages, QStringList{"The structure has no cations."});
    }
    // The previous handler is restored before the check, so later tests log as usual.
    qInstallMessageHandler(previous);
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

void MainWindowTest::typedNumbersShowAsTheUserTypesThem()
{
    const struct {
        const char* species;
        const char* shown;
    } rows[] = {
        {"Ti 4 1.000", "4.000"},
        {"Ti 4 0.500", "4.000"},  // half occupied: still Ti(IV), not a charge of 2
        {"O  -2 1.000", "-2.000"},
        {"Na 1.5 1.000", "1.500"},
        {"Ti 4 0.650,Zr 4 0.350", "4.000"},
        {"Li 1 0.970,Al 3 0.030", "1/3"},
        {"Fe 2 0.500,Fe 3 0.500", "2/3"},
        {"", ""},
    };
    for (const auto& r : rows) QCOMPARE(TypedOxidationNumber(r.species), std::string(r.shown));

    // In the table, the charge of the site is on the cell's tooltip.
    QTemporaryDir dir;
    const QString half = dir.filePath(QStringLiteral("half.cif"));
    std::ofstream(half.toStdString()) << "data_half\n_cell_length_a 4.2\n_cell_length_b 4.2\n_cell_length_c 4.2\n"
                                         "_symmetry_space_group_name_H-M 'F m -3 m'\n"
                                         "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                                         "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n"
                                         "Mg1 Mg2+ 0 0 0 0.5\nO1 O2- 0.5 0.5 0.5 1\n";
    Session s;
    QVERIFY(s.Open(half));
    auto* grid = s.Find<QTableWidget>("siteTable");
    QCOMPARE(grid->item(0, 3)->text().trimmed(), QStringLiteral("2.000"));
    // The tooltip gives the site's charge, occupancy times oxidation number: 0.5 × 2 gives 1.000.
    QVERIFY(grid->item(0, 3)->toolTip().endsWith(QStringLiteral(": 1.000")));
}

void MainWindowTest::menusOfferTheCommandsWithTheirKeys()
{
    Session s;
    QStringList menus;
    for (QAction* a : s.window.menuBar()->actions()) menus << Session::Plain(a->text());
    // Menus are compared without their mnemonic marks, in menu-bar order.
    QCOMPARE(menus, (QStringList{"File", "Edit", "Calculate", "View", "Help"}));
    auto action = [&](const char* menu, const char* text) -> QAction* {
        for (QAction* m : s.window.menuBar()->actions())
            if (Session::Plain(m->text()) == QLatin1String(menu))
                for (QAction* a : m->menu()->actions())
                    if (Session::Plain(a->text()) == QLatin1String(text)) return a;
        // qFatal does not return, so the lambda needs no return after it.
        qFatal("no menu entry %s > %s", menu, text);
    };
    const struct {
        const char* menu;
        const char* text;
        QKeySequence key;
        const char* button;  // the button it stands for, if any
    } entries[] = {
        {"File", "Open...", QKeySequence::Open, "openButton"},
        {"File", "Save report...", QKeySequence::Save, "saveAsButton"},
        {"File", "Quit", QKeySequence::Quit, "quitButton"},
        {"Calculate", "Calculate", QKeySequence(Qt::Key_F5), "calculateButton"},
        {"Calculate", "Coordination geometry", QKeySequence(), "geometryButton"},
        {"Calculate", "Anion-centred polyhedra", QKeySequence(), "sideButton"},
        {"Calculate", "Settings...", QKeySequence(), "settingsButton"},
        {"View", "Zoom in", QKeySequence::ZoomIn, nullptr},
        {"Help", "Kavrin Manual", QKeySequence::HelpContents, nullptr},
        {"Help", "About Kavrin", QKeySequence(), "aboutButton"},
    };
    for (const auto& e : entries) {
        QAction* a = action(e.menu, e.text);
        QCOMPARE(a->shortcut(), e.key);
        // An entry standing for a button is enabled exactly when that button is; here that is
        // checked only in the starting state.
        if (e.button) QCOMPARE(a->isEnabled(), s.Button(e.button)->isEnabled());
    }
    // Mnemonics on every button and check box.
    for (QAbstractButton* b : s.window.findChildren<QAbstractButton*>())
        if (b->isVisibleTo(&s.window) && !b->text().isEmpty() && qobject_cast<QPushButton*>(b) &&
            b->window() == &s.window && b->parent() && !b->objectName().startsWith(QStringLiteral("qt_")))
            QVERIFY2(b->text().contains(QLatin1Char('&')) || b->objectName() == QStringLiteral("SavePictureButton"),
                     qPrintable(b->objectName()));

    // The actions follow their buttons, and act as they do.
    QAction* calculate = action("Calculate", "Calculate");
    QVERIFY(!calculate->isEnabled());
    QVERIFY(s.Open(Example("rutile.cif")));
    QVERIFY(calculate->isEnabled());
    calculate->trigger();
    QVERIFY(s.M().Calculated);
    // After calculating, the action turns off with its button.
    QVERIFY(!calculate->isEnabled());
    action("Calculate", "Coordination geometry")->trigger();
    QVERIFY(s.M().ShowingPolGeom);
    // Once the geometry view is shown, an entry reading "Charge distribution" is found and
    // enabled, matching the geometry button's caption in that view.
    QVERIFY(action("Calculate", "Charge distribution")->isEnabled());
    QVERIFY(!action("Calculate", "Anion-centred polyhedra")->isEnabled());

    // The manual is this program's own README, beside the program.
    action("Help", "Kavrin Manual")->trigger();
    auto* manual = s.window.findChild<QTextBrowser*>(QStringLiteral("ManualText"));
    QVERIFY(manual && manual->isVisible());
    QVERIFY(manual->toPlainText().contains(QStringLiteral("The desktop program")));
    // The manual opens in its own window; closing it keeps it out of the rest of the test.
    manual->window()->close();

    // The pictures dock, closed, comes back from the View menu.
    QAction* pictures = action("View", "Pictures");
    // The window is shown first so the dock's visibility can change and be seen.
    s.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.window));
    s.window.Pictures().close();
    // Closing the dock unchecks its View entry; triggering the entry shows the dock again.
    QVERIFY(!pictures->isChecked());
    pictures->trigger();
    QVERIFY(s.window.Pictures().isVisible());
}

void MainWindowTest::messagesCarryTheirIcon()
{
    QTemporaryDir dir;
    const QString salt = WriteFile(dir, "salt.cif", SaltWithoutNumbersCif);
    const QString twice = dir.filePath(QStringLiteral("twice.cif"));
    // Two sites both labelled Na1, the case the Warning row is built on.
    std::ofstream(twice.toStdString()) << "data_twice\n_cell_length_a 5.64\n_cell_length_b 5.64\n_cell_length_c 5.64\n"
                                          "_symmetry_space_group_name_H-M 'P 1'\n"
                                          "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                                          "_atom_site_fract_y\n_atom_site_fract_z\n"
                                          "Na1 Na+ 0 0 0\nNa1 Na+ 0.5 0.5 0\nCl1 Cl- 0.5 0.5 0.5\nCl2 Cl- 0 0 0.5\n";
    const struct {
        QString file;
        MessageIcon icon;  // of the first message
    } rows[] = {
        {salt, MessageIcon::Information},                               // numbers assigned
        {twice, MessageIcon::Warning},                                  // a label used twice
        {dir.filePath(QStringLiteral("missing.cif")), MessageIcon::Error},  // the file cannot be read
    };
    for (const auto& r : rows) {
        // A fresh session for each row, so the first recorded icon belongs to that file alone.
        Session s;
        s.Open(r.file);
        QVERIFY(!s.dialogs.icons.isEmpty());
        QCOMPARE(s.dialogs.icons.first(), r.icon);
        // Every message came through the icon overload, so the two lists have the same length.
        QCOMPARE(s.dialogs.icons.size(), s.dialogs.messages.size());
    }
}

void MainWindowTest::reportsAreOutOfDateAfterASettingsChange()
{
    Session s;
    auto* note = s.Find<QLabel>("outOfDateNote");
    QVERIFY(s.Open(Example("rutile.cif")));
    // The settings dialog is now accepted with the code the settings dialog defines.
    s.dialogs.modalAnswer = BondsDialogOK;
    s.Click("settingsButton");  // before any calculation nothing is out of date
    QVERIFY(note->isHidden());
    s.Click("calculateButton");
    s.Click("settingsButton");
    // An accepted change after a calculation marks the shown report out of date and enables
    // Calculate again.
    QVERIFY(!note->isHidden());
    QVERIFY(s.Button("calculateButton")->isEnabled());
    s.Click("calculateButton");
    // Calculating again hides the note.
    QVERIFY(note->isHidden());
    s.dialogs.modalAnswer = QDialog::Rejected;
    s.Click("settingsButton");  // cancelled: still up to date
    QVERIFY(note->isHidden());
}

void MainWindowTest::exportAtomTableWritesTheExpandedTable()
{
    QTemporaryDir dir;
    // A merged Ti/Zr site: its species cell holds a comma.
    const QString mixed = dir.filePath(QStringLiteral("mixed.cif"));
    std::ofstream(mixed.toStdString()) << "data_mixed\n_cell_length_a 4.0\n_cell_length_b 4.0\n_cell_length_c 4.0\n"
                                          "_symmetry_space_group_name_H-M 'P m -3 m'\n"
                                          "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                                          "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n"
                                          "Sr1 Sr2+ 0.5 0.5 0.5 1\nTi1 Ti4+ 0 0 0 0.5\nZr1 Zr4+ 0 0 0 0.5\n"
                                          "O1 O2- 0.5 0 0 1\n";
    Session s;
    auto* exportTable = s.window.findChild<QAction*>(QStringLiteral("ExportAtomTableAction"));
    // The export is disabled until a structure is read.
    QVERIFY(exportTable && !exportTable->isEnabled());
    QVERIFY(s.Open(mixed));
    QVERIFY(exportTable->isEnabled());
    // The path has no extension; the file is read back as atoms.csv, so the export adds ".csv".
    s.dialogs.saveAnswer = {dir.filePath(QStringLiteral("atoms")), 1};
    exportTable->trigger();
    QCOMPARE(s.dialogs.saveFilters, QStringList{"CSV atom table (*.csv)"});
    std::istringstream csv(Slurp(dir.filePath(QStringLiteral("atoms.csv")).toStdString()));

    // The rows of kavrin-cli --table with commas for its tabs, a field
    // holding a comma quoted.
    std::istringstream table(RunCli({QStringLiteral("--table"), mixed}));
    std::string header, line, row;
    std::getline(csv, header);
    QVERIFY(header.rfind("\xEF\xBB\xBF", 0) == 0);  // UTF-8 with its mark, as the other CSV files
    // The mark is stripped so the header can be checked by prefix.
    header.erase(0, 3);
    QVERIFY(header.rfind("No.,Label,Site population,Charge (occupancy x oxidation nr.),Multiplicity,X,Y,Z,", 0) == 0);
    int rows = 0;
    bool quoted = false;
    while (std::getline(table, line)) {
        QVERIFY(std::getline(csv, row));
        // A CR before the line end is dropped, so rows ending in CRLF compare with the CLI's LF
        // lines.
        if (!row.empty() && row.back() == '\r') row.pop_back();
        std::string expected;
        std::size_t start = 0;
        // Each CLI line is cut into twelve cells; the last has no tab, so find returns npos and
        // min clamps the end to the line length.
        for (int col = 0; col < 12; ++col) {
            const std::size_t end = std::min(line.find('\t', start), line.size());
            const std::string cell = line.substr(start, end - start);
            const bool comma = cell.find(',') != std::string::npos;
            quoted |= comma;
            // A cell holding a comma, such as the merged site's species text, is wrapped in double
            // quotes; other cells stand bare.
            expected += (col ? "," : "") + (comma ? "\"" + cell + "\"" : cell);
            start = end + 1;
        }
        QCOMPARE(row, expected);
        ++rows;
    }
    // At least one cell was quoted, so the merged site really put a comma through the export.
    QVERIFY(quoted);
    // One CSV row per grid row, which is one fewer than the model's count.
    QCOMPARE(rows, s.M().SG1.RowCount() - 1);
    // After the last row the file may end, or hold one empty line.
    QVERIFY(!std::getline(csv, row) || row.empty());
}

void MainWindowTest::droppedFilesOpenAndAreRemembered()
{
    // Settings are cleared so the recent-file list starts empty; main points QSettings at a
    // temporary folder.
    QSettings().clear();
    Session s;
    const QString rutile = QFileInfo(Example("rutile.cif")).absoluteFilePath();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(rutile)});
    // The window must accept the drag entry for the drop to be delivered.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&s.window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&s.window, &drop);
    // The drop's open runs through the event loop, so the structure appears only after Settle.
    Session::Settle();
    QCOMPARE(s.M().Title, std::string("rutile"));
    QCOMPARE(s.window.windowTitle(), QStringLiteral("rutile.cif \u2014 Kavrin 1.8"));
    // The folder of the dropped file becomes the next open dialog's starting folder.
    QCOMPARE(s.dialogs.openFolder, QFileInfo(rutile).absolutePath());

    // Newest first, each once; the next window offers them too.
    QVERIFY(s.Open(Example("quartz.cif")));
    QVERIFY(s.Open(Example("rutile.cif")));
    const QStringList recent{rutile, QFileInfo(Example("quartz.cif")).absoluteFilePath()};
    QCOMPARE(s.window.RecentFiles(), recent);
    // A second window reads the same list from the settings.
    Session next;
    QCOMPARE(next.window.RecentFiles(), recent);
    auto* menu = next.window.findChild<QMenu*>(QStringLiteral("RecentMenu"));
    QVERIFY(menu);
    // The menu is filled when it is about to show; its second action is quartz, numbered 2.
    emit menu->aboutToShow();
    QCOMPARE(Session::Plain(menu->actions().at(1)->text()), QStringLiteral("2 quartz.cif"));
    menu->actions().at(1)->trigger();
    QCOMPARE(next.M().Title, std::string("quartz"));

    // A file that is no longer readable stays out of the list.
    QTemporaryDir dir;
    // Reading fails, and the list keeps its two entries.
    QVERIFY(!next.Open(dir.filePath(QStringLiteral("gone.cif"))));
    QCOMPARE(next.window.RecentFiles().size(), 2);
}

void MainWindowTest::fitsSmallScreensAndKeepsTheSession()
{
    QSettings().clear();
    {
        Session s;
        QVERIFY(s.Open(Example("rutile.cif")));
        s.Click("calculateButton");
        // The smallest size the layout asks for must fit a 1024×700 screen.
        const QSize smallest = s.window.minimumSizeHint();
        QVERIFY2(smallest.width() <= 1024 && smallest.height() <= 700,
                 qPrintable(QStringLiteral("%1x%2").arg(smallest.width()).arg(smallest.height())));
        for (const QSize screen : {QSize(1024, 700), QSize(1366, 768)}) {
            s.window.resize(screen);
            s.window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&s.window));
            QCoreApplication::processEvents();
            // The window takes each screen size exactly, not something larger forced by the
            // layout.
            QCOMPARE(s.window.size(), screen);
            // Every control inside the window, none squeezed to nothing.
            for (QWidget* w : s.window.findChildren<QWidget*>()) {
                // Hidden widgets and those in other top-level windows, such as floating docks, are
                // skipped.
                if (!w->isVisible() || w->window() != &s.window) continue;
                if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QComboBox*>(w)) continue;
                const QRect at(w->mapTo(&s.window, QPoint(0, 0)), w->size());
                // A dock's own title buttons may be narrow; every other button or list must be at
                // least 16 pixels wide and lie fully inside the window.
                const bool titleButton = w->objectName().startsWith(QStringLiteral("qt_"));  // a dock's
                QVERIFY2(s.window.rect().contains(at) && (titleButton || w->width() >= 16),
                         qPrintable(w->objectName() + QStringLiteral(" at %1,%2 %3x%4 in %5x%6")
                                                          .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
                                                          .arg(screen.width()).arg(screen.height())));
            }
        }
        // A dock floated off every screen comes back.
        s.window.Pictures().setFloating(true);
        // The floating dock is moved far off any screen before KeepDocksOnScreen brings it back.
        s.window.Pictures().move(20000, 20000);
        s.window.KeepDocksOnScreen();
        bool onScreen = false;
        for (const QScreen* screen : QGuiApplication::screens())
            onScreen |= screen->availableGeometry().intersects(s.window.Pictures().frameGeometry());
        QVERIFY(onScreen);
        // The dock is docked and hidden so the restored session can be shown to keep it hidden.
        s.window.Pictures().setFloating(false);
        s.window.Pictures().hide();
        s.window.resize(1100, 720);
        // Closing saves the session: size and dock visibility.
        s.window.close();  // keeps the session
    }
    Session next;
    // RestoreSession returns true when a saved session was found.
    QVERIFY(next.window.RestoreSession());
    QCOMPARE(next.window.size(), QSize(1100, 720));
    QVERIFY(next.window.Pictures().isHidden());
}

// File > Export polyhedron pictures writes what kavrin-cli --svg writes,
// for either ligand set.
void MainWindowTest::exportedPicturesAreThoseOfTheCommandLine()
{
    // One pass per ligand set, each with its own folders and window.
    for (const bool all : {false, true}) {
        QTemporaryDir dir;
        const QString desktop = dir.filePath(QStringLiteral("desktop")), cli = dir.filePath(QStringLiteral("cli"));
        QVERIFY(QDir().mkpath(desktop));
        Session s;
        auto* exportPictures = s.window.findChild<QAction*>(QStringLiteral("ExportPicturesAction"));
        QVERIFY(s.Open(Example("rutile.cif")));
        // Pictures cannot be exported before a calculation.
        QVERIFY(!exportPictures->isEnabled());
        s.Click("calculateButton");
        s.Click("geometryButton");  // the faces of the geometry run, as kavrin-cli draws them
        // The picture dock's ligand set decides which ligands are drawn; the CLI gets
        // --svg-all-ligands for the same choice.
        s.window.Pictures().SetLigandSet(all ? LigandSet::AllInsideRadius : LigandSet::Bonded);
        s.dialogs.folderAnswer = desktop;
        QVERIFY(exportPictures->isEnabled());
        exportPictures->trigger();
        QStringList args{QStringLiteral("--svg"), cli, Example("rutile.cif")};
        if (all) args.prepend(QStringLiteral("--svg-all-ligands"));
        RunCli(args);
        // Pictures are named by structure and site: rutile's Ti1 gives rutile-Ti1.svg.
        const QString name = QStringLiteral("rutile-Ti1.svg");
        const std::string picture = Slurp(QDir(desktop).filePath(name).toStdString());
        QVERIFY(!picture.empty());
        // The desktop and CLI pictures must match byte for byte.
        QCOMPARE(picture, Slurp(QDir(cli).filePath(name).toStdString()));
    }
}

int main(int argc, char** argv)
{
    // The offscreen platform is used unless the environment names another.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The session the windows keep goes to a folder of the test's own.
    QTemporaryDir settings;
    // Set before QApplication and before the first QSettings, so every window's session goes to
    // this folder, which lives until main returns.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QApplication app(argc, argv);
    // Organization and application names decide where QSettings keeps the recent files and the
    // session.
    QApplication::setOrganizationName(QStringLiteral("kavrin-test"));
    QApplication::setApplicationName(QStringLiteral("main-window"));
    MainWindowTest test;
    // qExec runs every private slot with the command-line options, and its result is the process's
    // exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_qtest.moc"
