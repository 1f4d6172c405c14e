// The settings dialog on the offscreen platform: what it shows, the click
// rules of its choices, the checks of OK in their order with their bounds,
// what OK and Cancel leave in the model, the default bond lengths filled
// once per structure, and the main window's "Calculation settings..." path.
// Message boxes and the coordination editor are answered by a script.
#include <functional>
#include <map>
#include <string>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "calc/bond_types.hpp"
#include "model/model.hpp"
#include "structure/structure_loading.hpp"
#include "ui/coordination_editor_dialog.hpp"
#include "ui/dialogs.hpp"
#include "ui/main_window.hpp"
#include "ui/settings_dialog.hpp"

using namespace kavrin;
using namespace kavrin::ui;

namespace {

std::string Example(const char* name)
{
    return std::string(KAVRIN_SOURCE_DIR "/examples/") + name;
}

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Li bonded to O and to P: the default table knows (Li O) but not (Li P).
constexpr char LithiumPhosphideOxideCif[] =
    "data_lip\n"
    "_cell_length_a 4.0\n_cell_length_b 4.0\n_cell_length_c 4.0\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
    "_symmetry_space_group_name_H-M 'P 1'\n"
    "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
    "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n"
    "Li1 Li1+ 0.0 0.0 0.0 1.0\nP1 P3- 0.5 0.5 0.5 1.0\nO1 O2- 0.5 0.0 0.0 1.0\n";

// Answers message boxes and modal dialogs from a script. A dialog is shown
// (which runs its showing) and handed to the script for its caption; a
// dialog the script leaves open is cancelled.
class ScriptedDialogs : public Dialogs {
public:
    void ShowMessage(QWidget*, const QString& text) override { messages << text; }
    QString AskOpenFileName(QWidget*) override { return {}; }
    SaveAnswer AskSaveFileName(QWidget*, const QString&, const QStringList&, int) override { return {}; }
    int ExecModal(QDialog& dialog) override
    {
        modal << dialog.windowTitle();
        dialog.show();
        if (auto it = scripts.find(dialog.windowTitle()); it != scripts.end() && dialog.isVisible()) it->second(dialog);
        if (dialog.isVisible()) dialog.reject();
        return dialog.result();
    }

    QStringList messages, modal;
    std::map<QString, std::function<void(QDialog&)>> scripts;
};

template <class T>
T* Find(QWidget& parent, const char* name)
{
    T* w = parent.findChild<T*>(QLatin1String(name));
    if (!w) qFatal("no control %s", name);
    return w;
}

// Item k (from 0) of a radio group.
QRadioButton* Item(QWidget& dialog, const char* group, int k)
{
    const QList<QRadioButton*> items = Find<QWidget>(dialog, group)->findChildren<QRadioButton*>();
    if (k >= items.size()) qFatal("no item %d in %s", k, group);
    return items[k];
}

// A structure read as "Open..." reads it, then what the settings button
// does before it opens the dialog.
struct Loaded {
    Model m;
    RecordedMessages msg;
    ScriptedDialogs dialogs;

    explicit Loaded(const std::string& path)
    {
        OpenCifFile(m, path, msg);
        PrepareSettings(m, msg);
    }
};

// A dialog shown over a loaded structure, and its controls by name.
struct Shown {
    SettingsDialog dialog;

    explicit Shown(Loaded& s) : dialog(s.m, s.dialogs) { dialog.show(); }
    ~Shown() { dialog.hide(); }

    QLineEdit* Edit(const char* name) { return Find<QLineEdit>(dialog, name); }
    QCheckBox* Check(const char* name) { return Find<QCheckBox>(dialog, name); }
    QTableWidget* Grid() { return Find<QTableWidget>(dialog, "bondTypeTable"); }
    QRadioButton* Threshold(int k) { return Item(dialog, "thresholdChoiceBox", k); }
    QRadioButton* EndIteration(int k) { return Item(dialog, "iterationLimitChoices", k); }
    QRadioButton* Zone(int k) { return Item(dialog, "zoneChoiceBox", k); }
    void Set(const char* edit, const char* text) { Edit(edit)->setText(U(text)); }
    void Ok() { Find<QPushButton>(dialog, "okButton")->click(); }
    void Cancel() { Find<QPushButton>(dialog, "cancelButton")->click(); }
    bool Accepted() { return !dialog.isVisible() && dialog.result() == BondsDialogOK; }
};

}  // namespace

class SettingsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void showingTakesTheModelsSettings();
    void okChecksTheFieldsInOrder();
    void okBoundsAndValuesStoredBeforeTheirChecks();
    void okTakesEverySettingOver();
    void okRefusesLimitsOutOfRange();
    void clicksOfTheChoices();
    void excludeOnOpeningLocksTheThresholdChoice();
    void defaultLengthsFillTheTableOncePerStructure();
    void polyhedronThresholdsRunTheEditor();
    void settingsButtonOfTheMainWindow();
};

void SettingsDialogTest::showingTakesTheModelsSettings()
{
    Loaded s(Example("rutile.cif"));
    s.m.settings.maxCoordinationRadius = 3.25;  // shown with one decimal, halves away from zero
    s.m.settings.hydrogenCoordinationRadius = 1.04;
    s.m.settings.minDihedralAngle = 165.55;
    s.m.settings.maxSplitDistance = 0.75;
    s.m.settings.maxDeltaDifference = 0.0125;
    s.m.settings.mapdImprovement = 2.25;
    s.m.settings.iterationStop = IterationStop::OneCycle;
    s.m.settings.nonIteratedEcon = true;
    s.m.settings.chardiMethod = true;
    s.m.settings.sections.opposingBonds = true;
    s.m.settings.zoneAxis = ZoneAxisChoice::Custom;
    s.m.settings.customZoneAxis = {1, -1, 2};
    s.m.ErrOB = "Ti1: 1-4";
    Shown d(s);

    const struct {
        const char* edit;
        const char* text;
    } edits[] = {{"maxRadiusEdit", "3.3"},
                 {"hydrogenRadiusEdit", "1.0"},
                 {"minDihedralAngleEdit", "165.6"},
                 {"maxSplitDistanceEdit", "0.8"},
                 {"maxDeltaDifferenceEdit", "0.013"},
                 {"mapdImprovementEdit", "2.3"},
                 {"zoneUEdit", "1"},
                 {"zoneVEdit", "-1"},
                 {"zoneWEdit", "2"}};
    for (const auto& e : edits) QCOMPARE(d.Edit(e.edit)->text(), U(e.text));
    QVERIFY(!d.Check("iteratedEconCheck")->isChecked());
    QVERIFY(d.Check("chardiCheck")->isChecked());
    QVERIFY(!d.Check("excludeZeroWeightCheck")->isChecked());

    // The bond-type table: symbols without parentheses, four decimals.
    QCOMPARE(d.Grid()->rowCount(), 1);
    QCOMPARE(d.Grid()->item(0, 0)->text(), U("Ti : O"));
    QCOMPARE(d.Grid()->item(0, 1)->text(), U("3.5601"));
    QCOMPARE(d.Grid()->horizontalHeaderItem(1)->text(), U("Maximum bond length"));

    // Global thresholds without hydrogen: the grid and the hydrogen radius
    // are locked; one iteration cycle needs neither limit.
    QVERIFY(d.Threshold(0)->isChecked());
    QVERIFY(!d.Grid()->isEnabled());
    QVERIFY(d.Edit("maxRadiusEdit")->isEnabled());
    QVERIFY(!d.Edit("hydrogenRadiusEdit")->isEnabled());
    QVERIFY(d.EndIteration(2)->isChecked());
    QVERIFY(!d.Edit("maxDeltaDifferenceEdit")->isEnabled());
    QVERIFY(!d.Edit("mapdImprovementEdit")->isEnabled());

    // Opposing bonds with a given zone axis, and the bonds left unprocessed.
    QVERIFY(d.Zone(1)->isChecked());
    QVERIFY(d.Edit("zoneUEdit")->isEnabled());
    QVERIFY(d.Check("sixAndSevenOnlyCheck")->isEnabled());
    auto* unprocessed = Find<QPlainTextEdit>(d.dialog, "unprocessedBondsView");
    QVERIFY(unprocessed->isVisible());
    QCOMPARE(unprocessed->toPlainText(), U("Unprocessed opposing bonds:\nTi1: 1-4"));

    // Captions whose blanks are easily lost.
    const struct {
        const char* name;
        const char* caption;
    } captions[] = {{"nearestLimitCheck", " Limit coordination radius using distance to the nearest central atom"},
                    {"excludeZeroWeightCheck", " Exclude ligands with zero-weight bonds from coordination polyhedra"},
                    {"bondAnglesCheck", "  Bond angles"},
                    {"averages123_45Check", "  '123/45' averages"},
                    {"sixAndSevenOnlyCheck", "  Calculate for CN=6 or 7 only"}};
    for (const auto& c : captions) QCOMPARE(d.Check(c.name)->text(), U(c.caption));
    QCOMPARE(Find<QGroupBox>(d.dialog, "thresholdChoiceBox")->title(), U("  Use  "));
    QCOMPARE(d.Zone(0)->text(), U("   Auto detect"));
    QCOMPARE(d.dialog.windowTitle(), U("Calculation settings"));
}

void SettingsDialogTest::okChecksTheFieldsInOrder()
{
    Loaded s(Example("rutile.cif"));
    Shown d(s);
    d.EndIteration(0)->click();
    d.Set("maxRadiusEdit", "x");
    d.Set("hydrogenRadiusEdit", "2,0");  // a comma is no decimal point
    d.Grid()->item(0, 1)->setText(U("long"));
    d.Set("minDihedralAngleEdit", "");
    d.Set("maxSplitDistanceEdit", "0.8.1");
    d.Set("maxDeltaDifferenceEdit", "-");
    d.Set("mapdImprovementEdit", "?");

    // Each OK shows the first failing check; then that field is mended.
    const struct {
        const char* message;
        std::function<void()> mend;
    } steps[] = {
        {"Invalid Maximum coordination radius.", [&] { d.Set("maxRadiusEdit", "5.5"); }},
        {"Maximum coordination radius too high.", [&] { d.Set("maxRadiusEdit", "4.5"); }},
        {"Invalid Hydrogen Coordination Radius", [&] { d.Set("hydrogenRadiusEdit", "2.0"); }},
        {"Invalid Ti : O bond length.", [&] { d.Grid()->item(0, 1)->setText(U("3.1")); }},
        {"Invalid minimum dihedral angle.", [&] { d.Set("minDihedralAngleEdit", "100"); }},
        {"Invalid minimum dihedral angle (150-180°)", [&] { d.Set("minDihedralAngleEdit", "170"); }},
        {"Invalid maximum distance for split positions.", [&] { d.Set("maxSplitDistanceEdit", "2"); }},
        {"Invalid maximum distance for split positions (0.2-1.5)", [&] { d.Set("maxSplitDistanceEdit", "0.8"); }},
        {"Invalid maximum ΔDj difference", [&] { d.EndIteration(1)->click(); }},
        {"Invalid MAPD improvement value", [&] { d.Set("mapdImprovementEdit", "1.5"); }},
    };
    for (const auto& step : steps) {
        s.dialogs.messages.clear();
        d.Ok();
        QCOMPARE(s.dialogs.messages, QStringList{U(step.message)});
        QVERIFY(d.dialog.isVisible());
        step.mend();
    }
    s.dialogs.messages.clear();
    d.Ok();
    QVERIFY(s.dialogs.messages.isEmpty());
    QVERIFY(d.Accepted());
    QCOMPARE(s.m.settings.maxCoordinationRadius, 4.5);
    QCOMPARE(s.m.settings.iterationStop, IterationStop::MapdImprovement);
    QCOMPARE(s.m.settings.mapdImprovement, 1.5);

    // The limits of the options not chosen are not read.
    Shown again(s);
    again.EndIteration(2)->click();
    again.Set("maxDeltaDifferenceEdit", "-");
    again.Set("mapdImprovementEdit", "?");
    again.Ok();
    QVERIFY(s.dialogs.messages.isEmpty());
    QVERIFY(again.Accepted());
    QCOMPARE(s.m.settings.iterationStop, IterationStop::OneCycle);
    QCOMPARE(s.m.settings.mapdImprovement, 1.5);
}

void SettingsDialogTest::okBoundsAndValuesStoredBeforeTheirChecks()
{
    Loaded s(Example("rutile.cif"));
    const struct {
        const char* edit;
        const char* text;
        const char* message;  // empty: accepted
        double Settings::*setting;
        double stored;
    } rows[] = {
        {"maxRadiusEdit", "5.0", "", &Settings::maxCoordinationRadius, 5.0},
        {"maxRadiusEdit", "5.01", "Maximum coordination radius too high.", &Settings::maxCoordinationRadius, 5.01},
        {"maxRadiusEdit", "0", "Maximum coordination radius too low.", &Settings::maxCoordinationRadius, 0.0},
        {"maxRadiusEdit", "-1", "Maximum coordination radius too low.", &Settings::maxCoordinationRadius, -1.0},
        {"hydrogenRadiusEdit", "5.0", "", &Settings::hydrogenCoordinationRadius, 5.0},
        {"hydrogenRadiusEdit", "-1", "Hydrogen coordination radius too low.", &Settings::hydrogenCoordinationRadius, -1.0},
        {"hydrogenRadiusEdit", "5.5", "Hydrogen coordination radius too high.", &Settings::hydrogenCoordinationRadius, 5.5},
        {"minDihedralAngleEdit", "150", "", &Settings::minDihedralAngle, 150.0},
        {"minDihedralAngleEdit", "180", "", &Settings::minDihedralAngle, 180.0},
        {"minDihedralAngleEdit", "149.9", "Invalid minimum dihedral angle (150-180°)", &Settings::minDihedralAngle, 149.9},
        {"minDihedralAngleEdit", "180.1", "Invalid minimum dihedral angle (150-180°)", &Settings::minDihedralAngle, 180.1},
        {"maxSplitDistanceEdit", "0.2", "", &Settings::maxSplitDistance, 0.2},
        {"maxSplitDistanceEdit", "1.5", "", &Settings::maxSplitDistance, 1.5},
        {"maxSplitDistanceEdit", "0.19", "Invalid maximum distance for split positions (0.2-1.5)", &Settings::maxSplitDistance, 0.19},
        {"maxSplitDistanceEdit", "1.51", "Invalid maximum distance for split positions (0.2-1.5)", &Settings::maxSplitDistance, 1.51},
    };
    for (const auto& row : rows) {
        s.m.settings.maxCoordinationRadius = 4.0;
        s.m.settings.hydrogenCoordinationRadius = 2.0;
        s.m.settings.minDihedralAngle = 170.0;
        s.m.settings.maxSplitDistance = 0.8;
        s.dialogs.messages.clear();
        Shown d(s);
        d.Set(row.edit, row.text);
        d.Ok();
        const bool refused = *row.message != '\0';
        QCOMPARE(s.dialogs.messages, refused ? QStringList{U(row.message)} : QStringList{});
        QCOMPARE(d.Accepted(), !refused);
        // A refused value was stored as it was read, and Cancel keeps it.
        if (refused) d.Cancel();
        QVERIFY2(qFuzzyCompare(s.m.settings.*row.setting, row.stored), row.text);
    }
}

// The ranges of kavrin-cli, with its messages: each field set out of range
// on a dialog that is otherwise valid.
void SettingsDialogTest::okRefusesLimitsOutOfRange()
{
    Loaded s(Example("rutile.cif"));
    const struct {
        const char* message;
        std::function<void(Shown&)> set;
    } rows[] = {
        {"Invalid maximum ΔDj difference (above 0)",
         [](Shown& d) { d.EndIteration(0)->click(), d.Set("maxDeltaDifferenceEdit", "0"); }},
        {"Invalid MAPD improvement value (above 0, at most 100 %)",
         [](Shown& d) { d.EndIteration(1)->click(), d.Set("mapdImprovementEdit", "100.5"); }},
        {"Invalid custom zone axis",
         [](Shown& d) {
             if (!d.Check("opposingBondsCheck")->isChecked()) d.Check("opposingBondsCheck")->click();
             d.Zone(1)->click();
             for (const char* edit : {"zoneUEdit", "zoneVEdit", "zoneWEdit"}) d.Set(edit, "0");
         }},
        {"Invalid Ti : O bond length.",
         [](Shown& d) { d.Grid()->item(0, 1)->setText(U("-2.0")); }},
    };
    for (const auto& row : rows) {
        s.dialogs.messages.clear();
        Shown d(s);
        row.set(d);
        d.Ok();
        QVERIFY2(s.dialogs.messages == QStringList{U(row.message)}, row.message);
        QVERIFY(!d.Accepted());
        d.Cancel();
    }
}

void SettingsDialogTest::okTakesEverySettingOver()
{
    Loaded s(Example("rutile.cif"));
    s.m.settings.coordinationThreshold = CoordinationThreshold::BondTypeSpecific;
    s.m.FirstBondSpecific = false;  // keep the structure's length in the table
    Shown d(s);
    d.Set("maxRadiusEdit", "3.8");
    d.Set("hydrogenRadiusEdit", "1.2");
    d.Grid()->item(0, 1)->setText(U("2.12345"));
    d.EndIteration(0)->click();
    d.Set("maxDeltaDifferenceEdit", "0.002");
    d.Set("minDihedralAngleEdit", "160");
    d.Set("maxSplitDistanceEdit", "0.5");
    for (const char* box : {"nearestLimitCheck", "excludeZeroWeightCheck", "iteratedEconCheck", "chardiCheck",
                            "strictParametersCheck", "bondAnglesCheck", "opposingBondsCheck", "dihedralAnglesCheck", "centralAtomDistancesCheck",
                            "interligandDistancesCheck", "averages123_45Check", "sixAndSevenOnlyCheck"})
        d.Check(box)->click();
    d.Zone(1)->click();
    d.Set("zoneUEdit", " 1");
    d.Set("zoneVEdit", "-1");
    d.Set("zoneWEdit", "1.0");  // not an integer
    d.Ok();
    QCOMPARE(s.dialogs.messages, QStringList{U("Invalid custom zone axis")});
    QVERIFY(d.dialog.isVisible());
    d.Set("zoneWEdit", "+2");
    d.Ok();
    QVERIFY(d.Accepted());

    const Model& m = s.m;
    QCOMPARE(m.settings.coordinationThreshold, CoordinationThreshold::BondTypeSpecific);
    QCOMPARE(m.settings.maxCoordinationRadius, 3.8);
    QCOMPARE(m.settings.hydrogenCoordinationRadius, 1.2);
    QCOMPARE(m.MaxBondLengths[1][3], std::string("2.1235"));
    QCOMPARE(m.settings.iterationStop, IterationStop::LargestChargeDifference);
    QCOMPARE(m.settings.maxDeltaDifference, 0.002);
    QCOMPARE(m.settings.minDihedralAngle, 160.0);
    QCOMPARE(m.settings.maxSplitDistance, 0.5);
    // Every box was clicked once: each setting is the opposite of its start.
    QVERIFY(m.settings.limitToNearestCentralAtom && m.settings.excludeZeroWeightBonds && m.settings.nonIteratedEcon && m.settings.chardiMethod && m.settings.strictBondValenceParameters && m.settings.sections.opposingBonds);
    QVERIFY(!m.settings.sections.bondAngles && !m.settings.sections.dihedralAngles && !m.settings.sections.centralAtomDistances && !m.settings.sections.interligandDistances && !m.settings.sections.averages123_45 &&
            !m.settings.sections.opposingBondsOnlySixAndSeven);
    QVERIFY(m.settings.zoneAxis == ZoneAxisChoice::Custom);
    QVERIFY((m.settings.customZoneAxis == std::array<int, 3>{1, -1, 2}));

    // Global thresholds leave the table as it was.
    s.dialogs.messages.clear();
    Shown again(s);
    again.Check("excludeZeroWeightCheck")->click();
    again.Threshold(0)->click();
    again.Grid()->item(0, 1)->setText(U("9"));
    again.Ok();
    QVERIFY(again.Accepted());
    QCOMPARE(s.m.settings.coordinationThreshold, CoordinationThreshold::GlobalRadius);
    QCOMPARE(s.m.MaxBondLengths[1][3], std::string("2.1235"));
}

void SettingsDialogTest::clicksOfTheChoices()
{
    Loaded s(Example("rutile.cif"));
    Shown d(s);
    QLineEdit* radius = d.Edit("maxRadiusEdit");
    QLineEdit* hydrogen = d.Edit("hydrogenRadiusEdit");

    // Threshold choice: the grid or the radii.
    d.Threshold(1)->click();
    QVERIFY(d.Grid()->isEnabled() && !radius->isEnabled() && !hydrogen->isEnabled());
    d.Threshold(0)->click();
    QVERIFY(!d.Grid()->isEnabled() && radius->isEnabled() && hydrogen->isEnabled());

    // End of the iteration: the limit of the chosen option only.
    const struct {
        int option;
        bool delta, mapd;
    } ends[] = {{0, true, false}, {2, false, false}, {1, false, true}};
    for (const auto& e : ends) {
        d.EndIteration(e.option)->click();
        QCOMPARE(d.Edit("maxDeltaDifferenceEdit")->isEnabled(), e.delta);
        QCOMPARE(d.Edit("mapdImprovementEdit")->isEnabled(), e.mapd);
    }

    // Opposing bonds and the zone axis; choosing the axis shows the model's.
    QGroupBox* zone = Find<QGroupBox>(d.dialog, "zoneChoiceBox");
    QVERIFY(!zone->isEnabled() && !d.Check("sixAndSevenOnlyCheck")->isEnabled());
    d.Check("opposingBondsCheck")->click();
    QVERIFY(zone->isEnabled() && d.Check("sixAndSevenOnlyCheck")->isEnabled() && !d.Edit("zoneUEdit")->isEnabled());
    s.m.settings.customZoneAxis = {1, 1, 0};
    d.Zone(1)->click();
    QVERIFY(d.Edit("zoneUEdit")->isEnabled());
    QCOMPARE(d.Edit("zoneVEdit")->text(), U("1"));
    d.Check("opposingBondsCheck")->click();
    QVERIFY(!zone->isEnabled() && !d.Edit("zoneUEdit")->isEnabled() && !d.Check("sixAndSevenOnlyCheck")->isEnabled());
    d.Check("opposingBondsCheck")->click();
    QVERIFY(d.Edit("zoneUEdit")->isEnabled());
    d.Zone(0)->click();
    QVERIFY(!d.Edit("zoneUEdit")->isEnabled());
}

void SettingsDialogTest::excludeOnOpeningLocksTheThresholdChoice()
{
    Loaded s(Example("rutile.cif"));
    s.m.settings.excludeZeroWeightBonds = true;
    s.m.settings.coordinationThreshold = CoordinationThreshold::BondTypeSpecific;
    s.m.FirstBondSpecific = false;
    Shown d(s);
    QVERIFY(d.Check("excludeZeroWeightCheck")->isChecked());
    for (int k = 0; k < 3; ++k) QVERIFY(!d.Threshold(k)->isEnabled());
    QVERIFY(!d.Grid()->isEnabled() && !d.Edit("maxRadiusEdit")->isEnabled());

    // Unchecked: the choice opens, and with bond-type thresholds the grid.
    d.Check("excludeZeroWeightCheck")->click();
    QVERIFY(d.Threshold(0)->isEnabled() && d.Threshold(1)->isChecked());
    QVERIFY(d.Grid()->isEnabled() && !d.Edit("maxRadiusEdit")->isEnabled());
    d.Threshold(0)->click();
    QVERIFY(d.Edit("maxRadiusEdit")->isEnabled());
    d.Check("excludeZeroWeightCheck")->click();
    QVERIFY(!d.Threshold(1)->isEnabled() && !d.Edit("maxRadiusEdit")->isEnabled());
    // Unchecked with global thresholds: both radii open again.
    d.Check("excludeZeroWeightCheck")->click();
    QVERIFY(d.Edit("maxRadiusEdit")->isEnabled() && d.Edit("hydrogenRadiusEdit")->isEnabled());
}

void SettingsDialogTest::defaultLengthsFillTheTableOncePerStructure()
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("lip.cif")).toStdString();
    {
        QFile file(QString::fromStdString(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(LithiumPhosphideOxideCif);
    }
    Loaded s(path);
    QCOMPARE(s.m.BondTypesNr, 2);
    {
        Shown d(s);
        QCOMPARE(d.Grid()->item(0, 0)->text(), U("Li : O"));
        QCOMPARE(d.Grid()->item(0, 1)->text(), U("2.0000"));
        QCOMPARE(d.Grid()->item(1, 0)->text(), U("Li : P"));
        d.Threshold(1)->click();
        // (Li O) 2.60087 is cut to six characters; (Li P) is not in the
        // default table and keeps the longest Li-P bond found.
        QCOMPARE(s.m.MaxBondLengths[1][3], std::string("2.6008"));
        QCOMPARE(d.Grid()->item(0, 1)->text(), U("2.6008"));
        QCOMPARE(d.Grid()->item(1, 1)->text(), U("3.4641"));
        QVERIFY(!s.m.FirstBondSpecific);

        // An edited length survives choosing the option again.
        d.Grid()->item(0, 1)->setText(U("2.3"));
        d.Threshold(0)->click();
        d.Threshold(1)->click();
        QCOMPARE(d.Grid()->item(0, 1)->text(), U("2.3"));
        d.Ok();
        QVERIFY(d.Accepted());
    }
    QCOMPARE(s.m.MaxBondLengths[1][3], std::string("2.3000"));
    QCOMPARE(s.m.MaxBondLengths[2][3], std::string("3.4641"));

    // A new dialog for the same structure does not fill the table again...
    {
        s.m.settings.coordinationThreshold = CoordinationThreshold::GlobalRadius;
        Shown d(s);
        d.Threshold(1)->click();
        QCOMPARE(d.Grid()->item(0, 1)->text(), U("2.3000"));
        d.Cancel();
    }
    // ...but the next structure read does.
    OpenCifFile(s.m, path, s.msg);
    PrepareSettings(s.m, s.msg);
    {
        Shown d(s);
        d.Threshold(1)->click();
        QCOMPARE(d.Grid()->item(0, 1)->text(), U("2.6008"));
        // The fill is a click of its own: Cancel keeps it.
        d.Cancel();
    }
    QCOMPARE(s.m.MaxBondLengths[1][3], std::string("2.6008"));
}

void SettingsDialogTest::polyhedronThresholdsRunTheEditor()
{
    Loaded s(Example("rutile.cif"));
    bool editorOk = false;
    s.dialogs.scripts[U("Set Coordination")] = [&](QDialog& editor) {
        QVERIFY(qobject_cast<CoordinationEditorDialog*>(&editor));
        Find<QPushButton>(editor, editorOk ? "okButton" : "cancelButton")->click();
    };

    // Cancelled editor: the boxes stay; the radius read for the choice is
    // kept even when the settings are cancelled.
    s.m.settings.limitToNearestCentralAtom = true;
    s.m.settings.excludeZeroWeightBonds = false;
    {
        Shown d(s);
        d.Set("maxRadiusEdit", "3.7");
        d.Threshold(2)->click();
        QCOMPARE(s.dialogs.modal, QStringList{U("Set Coordination")});
        QVERIFY(d.Check("nearestLimitCheck")->isChecked());
        QVERIFY(!d.Edit("maxRadiusEdit")->isEnabled() && !d.Edit("hydrogenRadiusEdit")->isEnabled());
        d.Cancel();
    }
    QCOMPARE(s.m.settings.maxCoordinationRadius, 3.7);
    QCOMPARE(s.m.settings.coordinationThreshold, CoordinationThreshold::GlobalRadius);

    // The editor's OK clears both limits and locks the grid.
    editorOk = true;
    s.dialogs.modal.clear();
    {
        Shown d(s);
        d.Threshold(1)->click();
        d.Check("nearestLimitCheck")->setChecked(true);
        d.Check("excludeZeroWeightCheck")->setChecked(true);
        d.Threshold(2)->click();
        QVERIFY(!d.Check("nearestLimitCheck")->isChecked() && !d.Check("excludeZeroWeightCheck")->isChecked());
        QVERIFY(!d.Grid()->isEnabled());
        QCOMPARE(s.m.settings.coordinationThreshold, CoordinationThreshold::PolyhedronSpecific);  // set by the editor
        d.Ok();
        QVERIFY(d.Accepted());
    }
    QVERIFY(!s.m.settings.limitToNearestCentralAtom && !s.m.settings.excludeZeroWeightBonds);

    // Polyhedron thresholds chosen before open the editor with the dialog.
    s.dialogs.modal.clear();
    {
        Shown d(s);
        QCOMPARE(s.dialogs.modal, QStringList{U("Set Coordination")});
        QVERIFY(d.Threshold(2)->isChecked());
    }

    // A radius that OK would refuse ends the click before the editor opens,
    // with OK's message.
    for (const auto& [text, message] : {std::pair{"4,0", "Invalid Maximum coordination radius."},
                                        std::pair{"-1", "Maximum coordination radius too low."}}) {
        s.m.settings.coordinationThreshold = CoordinationThreshold::GlobalRadius;
        s.dialogs.modal.clear();
        s.dialogs.messages.clear();
        Shown d(s);
        d.Set("maxRadiusEdit", text);
        d.Threshold(2)->click();
        QCOMPARE(s.dialogs.messages, QStringList{U(message)});
        QVERIFY(s.dialogs.modal.isEmpty());
    }
}

void SettingsDialogTest::settingsButtonOfTheMainWindow()
{
    ScriptedDialogs dialogs;
    MainWindow window;
    window.SetDialogs(dialogs);
    Model& m = window.Structure();
    auto button = [&](const char* name) { return Find<QPushButton>(window, name); };
    auto* omit = Find<QCheckBox>(window, "zeroWeightCheck");

    QVERIFY(window.OpenStructure(QString::fromStdString(Example("rutile.cif"))));
    button("calculateButton")->click();
    QVERIFY(!button("calculateButton")->isEnabled() && button("geometryButton")->isEnabled());

    // Cancel changes none of the window's controls.
    button("settingsButton")->click();
    QCOMPARE(dialogs.modal, QStringList{U("Calculation settings")});
    QVERIFY(!button("calculateButton")->isEnabled() && button("geometryButton")->isEnabled());

    // OK: calculate again, geometry only after it; zero-weight bonds are
    // shown exactly when they are not excluded.
    const struct {
        bool exclude;
        bool omitChecked;
    } rows[] = {{true, false}, {false, true}};
    for (const auto& row : rows) {
        dialogs.scripts[U("Calculation settings")] = [&](QDialog& d) {
            Find<QCheckBox>(d, "excludeZeroWeightCheck")->setChecked(row.exclude);
            Find<QPushButton>(d, "okButton")->click();
        };
        omit->setChecked(!row.omitChecked);
        button("settingsButton")->click();
        QCOMPARE(m.settings.excludeZeroWeightBonds, row.exclude);
        QVERIFY(button("calculateButton")->isEnabled());
        QVERIFY(!button("geometryButton")->isEnabled());
        QVERIFY(button("settingsButton")->isEnabled());
        QCOMPARE(omit->isChecked(), row.omitChecked);
    }
    QVERIFY(dialogs.messages.isEmpty());

    // A search that fails shows its message, and the dialog still opens to
    // mend the radius.
    dialogs.scripts.clear();
    dialogs.modal.clear();
    m.settings.maxCoordinationRadius = 1.5;
    button("settingsButton")->click();
    QCOMPARE(dialogs.messages, QStringList{U("Maximum coordination radius too low for O1.")});
    QCOMPARE(dialogs.modal, QStringList{U("Calculation settings")});
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SettingsDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "settings_dialog_qtest.moc"
