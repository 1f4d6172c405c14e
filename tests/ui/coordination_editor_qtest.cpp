// The coordination editor on the offscreen platform: the rows it shows,
// the double-click rules that set the boundary, the typed coordination
// number, navigation, the side switch and "Reset", what OK and Cancel leave
// in the model, and the thresholds reaching the next calculation through
// both dialogs of the main window.
#include <functional>
#include <map>
#include <string>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "calc/bond_types.hpp"
#include "model/model.hpp"
#include "model/number_text.hpp"
#include "model/text_helpers.hpp"
#include "structure/structure_loading.hpp"
#include "support/shared_data.hpp"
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
std::string SharedCif(const char* name)
{
    return kavrin::test::SharedData() + "/cif/" + name;
}

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

template <class T>
T* Find(QWidget& parent, const char* name)
{
    T* w = parent.findChild<T*>(QLatin1String(name));
    if (!w) qFatal("no control %s", name);
    return w;
}

// Rutile with the global radius of 4 Å: Ti1 has 14 ligands in 16 rows, the
// two Ti1 neighbours at 2.9587 Å standing between ligands 6 and 7:
//   rows 1-4 O1 1.9486, 5-6 O1 1.9800, 7-8 # Ti1 2.9587, 9-12 O1 3.4870,
//   13-16 O1 3.5601.
// O1 has 7 ligands in 20 rows (ligands 1-3 in rows 1-3).
struct Editor {
    Model m;
    RecordedMessages msg;
    CoordinationEditorDialog dialog;

    explicit Editor(const std::string& path, double maxR = 4.0) : dialog(m, msg)
    {
        OpenCifFile(m, path, msg);
        m.settings.maxCoordinationRadius = maxR;
        PrepareSettings(m, msg);
    }
    ~Editor() { dialog.hide(); }

    QTableWidget* Grid() { return Find<QTableWidget>(dialog, "ligandTable"); }
    QLineEdit* CN() { return Find<QLineEdit>(dialog, "coordinationNumberEdit"); }
    QComboBox* Atoms() { return Find<QComboBox>(dialog, "centralAtomCombo"); }
    void Click(const char* button) { Find<QPushButton>(dialog, button)->click(); }
    void DoubleClick(int row) { emit Grid()->cellDoubleClicked(row - 1, 1); }
    void Type(const char* text)
    {
        CN()->clear();
        QTest::keyClicks(CN(), QString::fromLatin1(text));
        QTest::keyClick(CN(), Qt::Key_Return);
    }

    // The InCoord column as one text, "YYN...".
    QString Inside()
    {
        QString flags;
        for (int r = 0; r < Grid()->rowCount(); ++r) flags += Grid()->item(r, 4)->text();
        return flags;
    }
};

}  // namespace

class CoordinationEditorTest : public QObject {
    Q_OBJECT

private slots:
    void showingLoadsTheRowsOfTheMainWindowsSide();
    void doubleClickSetsTheBoundary();
    void typedCoordinationNumber();
    void navigationSidesAndReset();
    void okSetsThresholdsCancelLeavesThem();
    void thresholdsReachTheNextCalculation();
};

void CoordinationEditorTest::showingLoadsTheRowsOfTheMainWindowsSide()
{
    {
        Editor e(Example("rutile.cif"));
        e.m.settings.limitToNearestCentralAtom = true;
        e.m.settings.excludeZeroWeightBonds = true;
        e.dialog.show();
        QVERIFY(!e.m.settings.limitToNearestCentralAtom && !e.m.settings.excludeZeroWeightBonds);
        QCOMPARE(e.dialog.windowTitle(), U("Set Coordination"));
        QCOMPARE(e.Atoms()->count(), 1);
        QCOMPARE(e.Atoms()->currentText(), U("Ti1"));
        QCOMPARE(Find<QPushButton>(e.dialog, "sideButton")->text(), U(">> Anion centered"));
        QCOMPARE(e.CN()->text(), U("14"));

        QTableWidget* grid = e.Grid();
        QCOMPARE(grid->rowCount(), 16);
        auto row = [grid](int r) {
            QStringList cells;
            for (int col = 0; col < 5; ++col) cells << grid->item(r - 1, col)->text();
            return cells.join(QLatin1Char('|'));
        };
        QCOMPARE(row(1), U("1|O1|1.9486|1.94856684321596|Y"));
        QCOMPARE(row(7), U("|Ti1|2.9587|2.9587|Y"));  // a central atom has no number
        QCOMPARE(row(16), U("14|O1|3.5601|3.56009632746321|Y"));
        QCOMPARE(grid->item(6, 1)->textAlignment(), int(Qt::AlignCenter));

        const QStringList captions{"Ligand No.", "Atoms in the coordination sphere", "Distances", "ExtDist", "InCoord"};
        const int widths[] = {140, 204, 170, 70};
        for (int col = 0; col < 5; ++col) QCOMPARE(grid->horizontalHeaderItem(col)->text(), captions[col]);
        for (int col = 0; col < 4; ++col) QCOMPARE(grid->columnWidth(col), widths[col]);
        QCOMPARE(grid->toolTip(), U("Double click to set the maximum bond length"));
    }
    // The anion side when the main window shows it.
    {
        Editor e(Example("rutile.cif"));
        e.m.ShowCations = false;
        e.dialog.show();
        QVERIFY(!e.dialog.ShCations());
        QCOMPARE(e.Atoms()->currentText(), U("O1"));
        QCOMPARE(Find<QPushButton>(e.dialog, "sideButton")->text(), U(">> Cation centered"));
        QCOMPARE(e.CN()->text(), U("7"));
        QCOMPARE(e.Grid()->rowCount(), 20);
    }
    // More than 50 rows for one atom: Ca1 of grossular within 5 Å has 40
    // ligands and 14 neighbours; every row is shown and can be chosen.
    if (const std::string missing = kavrin::test::SharedDataMissing("coordination_editor_qtest.grossular"); !missing.empty())
        QSKIP(missing.c_str());
    {
        Editor e(SharedCif("grossular.cif"), 5.0);
        e.dialog.show();
        QCOMPARE(e.Atoms()->currentText(), U("Ca1"));
        QCOMPARE(e.Grid()->rowCount(), 54);
        QCOMPARE(e.Grid()->item(53, 0)->text(), U("40"));
        e.DoubleClick(53);
        QCOMPARE(e.CN()->text(), U("39"));
        QCOMPARE(e.Grid()->item(53, 4)->text(), U("N"));
    }
}

void CoordinationEditorTest::doubleClickSetsTheBoundary()
{
    Editor e(Example("rutile.cif"));
    e.dialog.show();
    // Each double click on a row of Ti1, then the number and the rows inside.
    const struct {
        int row;
        const char* cn;
        const char* inside;
    } steps[] = {
        {16, "14", "YYYYYYYYYYYYYYYY"},  // the last ligand of a full polyhedron: nothing changes
        {6, "6", "YYYYYYNNNNNNNNNN"},    // an inside ligand: the rows after it go out
        {10, "8", "YYYYYYYYYYNNNNNN"},   // an outside ligand: it and every row above come in
        {8, "6", "YYYYYYNNNNNNNNNN"},    // a central atom: it and the one above go out with the rest
        {7, "6", "YYYYYYNNNNNNNNNN"},    // an outside central atom: the boundary stays on ligand 6
        {12, "10", "YYYYYYYYYYYYNNNN"},  // the central atoms inside again below a ligand
    };
    for (const auto& step : steps) {
        e.DoubleClick(step.row);
        QCOMPARE(e.CN()->text(), U(step.cn));
        QCOMPARE(e.Inside(), U(step.inside));
        // Stored at once: the header holds the number.
        QCOMPARE(QString::fromStdString(e.dialog.Data().MCCats[1][0]), U("Ti1 16 ") + U(step.cn));
    }
    // Rows outside are drawn in silver, rows inside in the text colour.
    const QColor text = e.dialog.palette().color(QPalette::Text);
    QCOMPARE(e.Grid()->item(11, 1)->foreground().color(), text);
    QCOMPARE(e.Grid()->item(12, 1)->foreground().color(), QColor(192, 192, 192));
    QCOMPARE(e.Grid()->currentRow(), 11);
}

void CoordinationEditorTest::typedCoordinationNumber()
{
    Editor e(Example("rutile.cif"));
    e.dialog.show();
    // A ligand number of the atom acts as a double click on its row; any
    // other text gives the shown number back. Enter keeps the dialog open.
    const struct {
        const char* typed;
        const char* cn;
        const char* inside;
    } rows[] = {
        {"6", "6", "YYYYYYNNNNNNNNNN"},  {"15", "6", "YYYYYYNNNNNNNNNN"}, {"#", "6", "YYYYYYNNNNNNNNNN"},
        {"x", "6", "YYYYYYNNNNNNNNNN"},  {"", "6", "YYYYYYNNNNNNNNNN"},   {"10", "10", "YYYYYYYYYYYYNNNN"},
        {" 4", "4", "YYYYNNNNNNNNNNNN"},
    };
    for (const auto& row : rows) {
        e.Type(row.typed);
        QCOMPARE(e.CN()->text(), U(row.cn));
        QCOMPARE(e.Inside(), U(row.inside));
        QVERIFY(e.dialog.isVisible());
    }
    QCOMPARE(QString::fromStdString(e.dialog.Data().MCCats[1][0]), U("Ti1 16 4"));
}

void CoordinationEditorTest::navigationSidesAndReset()
{
    // Beryl: cations Al1, Be1, Si1; anions O1, O2.
    Editor e(kavrin::test::TestData("beryl.cif"));
    e.dialog.show();
    QPushButton* prev = Find<QPushButton>(e.dialog, "previousButton");
    QPushButton* next = Find<QPushButton>(e.dialog, "nextButton");
    QPushButton* side = Find<QPushButton>(e.dialog, "sideButton");
    auto at = [&](const char* label, bool prevOn, bool nextOn) {
        QCOMPARE(e.Atoms()->currentText(), U(label));
        QCOMPARE(prev->isEnabled(), prevOn);
        QCOMPARE(next->isEnabled(), nextOn);
        QCOMPARE(e.Grid()->currentRow(), 0);
    };
    at("Al1", false, true);
    e.DoubleClick(3);
    e.Click("nextButton");
    at("Be1", true, true);
    e.Click("nextButton");
    at("Si1", true, false);
    e.Click("previousButton");
    at("Be1", true, true);
    e.Atoms()->setCurrentIndex(0);
    emit e.Atoms()->activated(0);
    at("Al1", false, true);
    QCOMPARE(e.CN()->text(), U("3"));  // the edit is kept

    // The other side and back: the edits of both sides stay.
    side->click();
    QCOMPARE(side->text(), U(">> Cation centered"));
    QCOMPARE(e.Atoms()->count(), 2);
    at("O1", false, true);
    e.DoubleClick(2);
    side->click();
    QCOMPARE(side->text(), U(">> Anion centered"));
    at("Al1", false, true);
    QCOMPARE(e.CN()->text(), U("3"));
    QCOMPARE(GetCol(' ', e.dialog.Data().MCAns[1][0], 2), std::string("2"));

    // "Reset" discards the edits of both sides.
    e.Click("nextButton");
    e.Click("resetButton");
    at("Al1", false, true);
    QCOMPARE(e.CN()->text(), U("12"));
    QCOMPARE(GetCol(' ', e.dialog.Data().MCAns[1][0], 2), std::string("12"));
}

void CoordinationEditorTest::okSetsThresholdsCancelLeavesThem()
{
    Editor e(Example("rutile.cif"));
    e.m.AC[1].Nearest = 9;
    e.m.AA[1].Nearest = 8;
    e.dialog.show();
    e.DoubleClick(6);
    e.Click("cancelButton");
    QCOMPARE(e.dialog.result(), int(QDialog::Rejected));
    QCOMPARE(double(e.m.AC[1].Nearest), 9.0);
    QCOMPARE(e.m.settings.coordinationThreshold, CoordinationThreshold::GlobalRadius);

    // Every atom gets the full-precision distance of its last ligand inside.
    e.dialog.show();
    QCOMPARE(e.CN()->text(), U("14"));  // a new showing starts afresh
    e.DoubleClick(6);
    e.Click("okButton");
    QCOMPARE(e.dialog.result(), CoordinationEditorOK);
    QCOMPARE(e.m.settings.coordinationThreshold, CoordinationThreshold::PolyhedronSpecific);
    QVERIFY(e.m.AC[1].Nearest == xStrToFloat("1.97999499262423"));
    QVERIFY(e.m.AA[1].Nearest == xStrToFloat("3.56009632746321"));
}

void CoordinationEditorTest::thresholdsReachTheNextCalculation()
{
    // Dialogs are shown and scripted by caption; message boxes recorded.
    class Script : public Dialogs {
    public:
        void ShowMessage(QWidget*, const QString& text) override { messages << text; }
        QString AskOpenFileName(QWidget*) override { return {}; }
        SaveAnswer AskSaveFileName(QWidget*, const QString&, const QStringList&, int) override { return {}; }
        int ExecModal(QDialog& dialog) override
        {
            dialog.show();
            if (auto it = steps.find(dialog.windowTitle()); it != steps.end()) it->second(dialog);
            if (dialog.isVisible()) dialog.reject();
            return dialog.result();
        }
        QStringList messages;
        std::map<QString, std::function<void(QDialog&)>> steps;
    } script;

    MainWindow window;
    window.SetDialogs(script);
    Model& m = window.Structure();
    QVERIFY(window.OpenStructure(QString::fromStdString(Example("rutile.cif"))));
    Find<QPushButton>(window, "calculateButton")->click();
    QCOMPARE(m.AC[1].Coor, 14);

    // Ti1 made an octahedron and O1 a triangle, both dialogs closed with OK.
    script.steps[U("Calculation settings")] = [](QDialog& d) {
        Find<QWidget>(d, "thresholdChoiceBox")->findChildren<QRadioButton*>()[2]->click();
        Find<QPushButton>(d, "okButton")->click();
    };
    script.steps[U("Set Coordination")] = [](QDialog& d) {
        auto* grid = Find<QTableWidget>(d, "ligandTable");
        emit grid->cellDoubleClicked(5, 0);
        Find<QPushButton>(d, "sideButton")->click();
        emit grid->cellDoubleClicked(2, 0);
        Find<QPushButton>(d, "okButton")->click();
    };
    Find<QPushButton>(window, "settingsButton")->click();
    QCOMPARE(m.settings.coordinationThreshold, CoordinationThreshold::PolyhedronSpecific);
    QVERIFY(Find<QPushButton>(window, "calculateButton")->isEnabled());
    Find<QPushButton>(window, "calculateButton")->click();
    QVERIFY2(script.messages.isEmpty(), qPrintable(script.messages.join(QLatin1Char('\n'))));
    QCOMPARE(m.AC[1].Coor, 6);
    QCOMPARE(m.AA[1].Coor, 3);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CoordinationEditorTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "coordination_editor_qtest.moc"
