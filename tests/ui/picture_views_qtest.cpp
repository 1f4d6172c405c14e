// The polyhedron and structure views as a user drives them, on the
// offscreen platform: they follow the atom chosen in their list, the atom
// table and the report, and the side shown; they draw the bonded polyhedra
// or all ligands; they turn, zoom and reset, by mouse and by the dock's
// commands; they save PNG and SVG as shown; and they never show the atoms
// of a structure replaced.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>
#include <QXmlStreamReader>

#include <array>
#include <set>

#include "model/model.hpp"
#include "support/shared_data.hpp"
#include "ui/dialogs.hpp"
#include "ui/main_window.hpp"
#include "ui/picture_dock.hpp"
#include "ui/picture_view.hpp"
#include "ui/polyhedron_view.hpp"
#include "ui/structure_view.hpp"

using namespace kavrin;
using namespace kavrin::ui;

namespace {

// Builds an absolute path under the source tree's examples directory. KAVRIN_SOURCE_DIR is joined
// to the literal at compile time, so the build must define it as a quoted path.
QString Example(const char* name)
{
    return QStringLiteral(KAVRIN_SOURCE_DIR "/examples/") + QLatin1String(name);
}

// Dialogs that never block. Messages are recorded, asking for a file to open gives an empty name,
// and every modal dialog counts as rejected. A save ask records what the window offered and
// returns whatever saveAnswer the test set before the click.
class ScriptedDialogs : public Dialogs {
public:
    void ShowMessage(QWidget*, const QString& text) override { messages << text; }
    QString AskOpenFileName(QWidget*) override { return {}; }
    // The last argument is ignored. saveDefaultName and saveFilters keep only the latest call, so
    // a test reads them right after the click that asked.
    SaveAnswer AskSaveFileName(QWidget*, const QString& defaultName, const QStringList& filters, int) override
    {
        saveDefaultName = defaultName;
        saveFilters = filters;
        return saveAnswer;
    }
    int ExecModal(QDialog&) override { return QDialog::Rejected; }

    QStringList messages;
    // Set before each click on a save command; the tests give a path and the number 1.
    SaveAnswer saveAnswer;
    QString saveDefaultName;
    QStringList saveFilters;
};

// Each test builds its own Session, so every test starts with a fresh window. dialogs is declared
// before window, so it is built first and destroyed last. That keeps the reference handed to
// SetDialogs valid for the whole life of the window.
struct Session {
    ScriptedDialogs dialogs;
    MainWindow window;

    Session() { window.SetDialogs(dialogs); }

    template <class T>
    T* Find(const char* name)
    {
        T* w = window.findChild<T*>(QLatin1String(name));
        if (!w) qFatal("no control %s", name);
        return w;
    }
    PolyhedronView& Polyhedron() { return window.Pictures().Polyhedron(); }
    StructureView& Structure() { return window.Pictures().Structure(); }
    QString Caption() { return Find<QLabel>("PolyhedronCaption")->text(); }

    // Opens an example (or a file by its path) and calculates within the
    // radius that keeps the first coordination sphere only.
    void OpenAndCalculate(const char* example, double maxR = 2.5)
    {
        const QString path = QString::fromUtf8(example);
        // A path starting with '/' is taken as it is, which is how rows of the shared data are
        // opened; anything else names a file among the examples.
        QVERIFY(window.OpenStructure(path.startsWith(QLatin1Char('/')) ? path : Example(example)));
        // The radius is written into the model's settings before the click, so this calculation
        // uses it.
        window.Structure().settings.maxCoordinationRadius = maxR;
        Find<QPushButton>("calculateButton")->click();
        QVERIFY(window.Structure().Calculated);
    }
};

// Counts the items of one kind in a list the view drew.
int Count(const std::vector<PictureItem>& items, PictureItem::Kind kind)
{
    return static_cast<int>(std::count_if(items.begin(), items.end(), [kind](const PictureItem& i) { return i.kind == kind; }));
}

// The corners of the faces drawn, each once.
std::set<std::pair<long, long>> CornerPoints(const std::vector<PictureItem>& items)
{
    // Corners are rounded to tenths of a pixel, so a corner shared by neighbouring faces counts
    // once despite tiny float differences. For example (12.34, 5.67) becomes (123, 57).
    std::set<std::pair<long, long>> corners;
    for (const PictureItem& i : items)
        if (i.kind == PictureItem::Kind::Face)
            for (const Point2& p : i.points) corners.insert({std::lround(p.x * 10), std::lround(p.y * 10)});
    return corners;
}
// The number of distinct face corners, such as six for the corners of an octahedron.
int FaceCorners(const std::vector<PictureItem>& items) { return static_cast<int>(CornerPoints(items).size()); }

// Counts the items flagged dashed, whatever their kind.
int DashedBonds(const std::vector<PictureItem>& items)
{
    return static_cast<int>(std::count_if(items.begin(), items.end(), [](const PictureItem& i) { return i.dashed; }));
}

}  // namespace

// Slots with a matching _data slot run once per row of their table.
class PictureViewsTest : public QObject {
    Q_OBJECT

private slots:
    void viewsFollowTheAtomChosen_data();
    void viewsFollowTheAtomChosen();
    void viewsFollowTheSideAndTheGeometryRun();
    void bondedPolyhedraAndAllLigands_data();
    void bondedPolyhedraAndAllLigands();
    void elementBoxesHideTheirPolyhedra();
    void legendsShowTheElementsColours();
    void dragWheelAndDoubleClickTurnZoomAndReset();
    void dockCommandsActOnTheTabShown();
    void savesPngAtTheChosenSizeAndSvg();
    void savedPictureIsTheViewScaled();
    void replacedStructureLeavesNoStaleAtoms();
};

void PictureViewsTest::viewsFollowTheAtomChosen_data()
{
    // how says which control chooses the atom; target is the atom the views must then show.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("target");
    QTest::newRow("atom list") << "list" << "O1";
    QTest::newRow("table row of the site") << "table" << "O1";
    // "table*" picks the row whose name is the target with a leading '*', the form the table gives
    // a generated copy.
    QTest::newRow("table row of a generated copy") << "table*" << "Ti1";
    QTest::newRow("line of the detailed report") << "report" << "O1";
}

void PictureViewsTest::viewsFollowTheAtomChosen()
{
    QFETCH(QString, how);
    QFETCH(QString, target);
    Session s;
    s.OpenAndCalculate("rutile.cif");
    QCOMPARE(s.Polyhedron().ShownAtom(), QStringLiteral("Ti1"));  // the side's first
    // Ti1 is already shown after the calculation, so choosing it would prove nothing.
    if (target == QStringLiteral("Ti1")) {
        // Start elsewhere, so following is seen.
        QVERIFY(s.window.Pictures().SelectAtom(QStringLiteral("O1")));
        QCOMPARE(s.Polyhedron().ShownAtom(), QStringLiteral("O1"));
    }

    if (how == QStringLiteral("list")) {
        auto* list = s.Find<QComboBox>("PolyhedronAtomList");
        // findText returns -1 for a name not in the list, which would clear the selection and fail
        // the comparison below.
        list->setCurrentIndex(list->findText(target));
    } else if (how.startsWith(QStringLiteral("table"))) {
        auto* table = s.Find<QTableWidget>("siteTable");
        const Model& m = s.window.Structure();
        // With the "table*" row this is "*Ti1"; otherwise it is the bare name.
        const std::string wanted = (how.endsWith(QLatin1Char('*')) ? "*" : "") + target.toStdString();
        int row = -1;
        // Model row r is widget row r - 1, so the scan starts at 1 and converts. The loop stops at
        // the first match.
        for (int r = 1; r < m.SG1.RowCount() && row < 0; ++r)
            if (m.SG1.Cell(1, r) == wanted) row = r - 1;
        QVERIFY(row >= 0);
        // Choosing any cell of the row must be enough; column 2 is used here.
        table->setCurrentCell(row, 2);
    } else {
        // A bond line of the anion's block in the detailed report.
        s.Find<QCheckBox>("detailedCheck")->click();
        auto* pane = s.Find<QPlainTextEdit>("reportView");
        int found = -1;
        // Finds the first block that starts with "  O1 ".
        for (QTextBlock b = pane->document()->begin(); b.isValid() && found < 0; b = b.next())
            if (b.text().startsWith(QStringLiteral("  O1 "))) found = b.blockNumber();
        QVERIFY(found >= 0);
        // The cursor goes on the line after that block, a bond line, so the test checks that a
        // line inside an atom's block chooses that atom.
        QTextCursor c(pane->document()->findBlockByNumber(found + 1));
        pane->setTextCursor(c);
    }
    QCOMPARE(s.Polyhedron().ShownAtom(), target);
    // The caption starts with the atom's name, three spaces and "CN ".
    QVERIFY(s.Caption().startsWith(target + QStringLiteral("   CN ")));
    // Labels and faces of the atom's own polyhedron.
    const auto items = s.Polyhedron().View().Items(QSize(300, 300));
    QVERIFY(std::any_of(items.begin(), items.end(), [&](const PictureItem& i) {
        return i.kind == PictureItem::Kind::Sphere && QString::fromStdString(i.label) == target;
    }));
    // Ti1's own polyhedron gives eight faces; O1 gives none.
    QCOMPARE(Count(items, PictureItem::Kind::Face), target == QStringLiteral("Ti1") ? 8 : 0);
}

void PictureViewsTest::viewsFollowTheSideAndTheGeometryRun()
{
    Session s;
    s.OpenAndCalculate("rutile.cif");
    // Before the geometry run the caption marks the polyhedron as a hull.
    QVERIFY(s.Caption().contains(QStringLiteral("(hull)")));
    // Element boxes exist only for the side shown, here the cations.
    QVERIFY(s.Structure().ElementBox(QStringLiteral("Ti")));
    QVERIFY(!s.Structure().ElementBox(QStringLiteral("O")));

    // The side button clears ShowCations, and the polyhedron view jumps to the first atom of the
    // anion side.
    s.Find<QPushButton>("sideButton")->click();
    QVERIFY(!s.window.Structure().ShowCations);
    QCOMPARE(s.Polyhedron().ShownAtom(), QStringLiteral("O1"));
    QVERIFY(s.Structure().ElementBox(QStringLiteral("O")));
    QVERIFY(!s.Structure().ElementBox(QStringLiteral("Ti")));
    // Three Ti around each O in a plane: no faces anywhere.
    QCOMPARE(Count(s.Structure().View().Items(QSize(400, 400)), PictureItem::Kind::Face), 0);

    s.Find<QPushButton>("sideButton")->click();
    QCOMPARE(s.Polyhedron().ShownAtom(), QStringLiteral("Ti1"));
    // After the geometry run the caption names the ideal polyhedron of AC[1] in place of "(hull)".
    s.Find<QPushButton>("geometryButton")->click();
    QVERIFY(s.window.Structure().ShowingPolGeom);
    const QString caption = s.Caption();
    QVERIFY2(!caption.contains(QStringLiteral("(hull)")), qPrintable(caption));
    // QVERIFY2 prints the caption when the check fails.
    QVERIFY2(caption.contains(QString::fromStdString(s.window.Structure().AC[1].IdealPolyhedron)), qPrintable(caption));
    QCOMPARE(Count(s.Polyhedron().View().Items(QSize(300, 300)), PictureItem::Kind::Face), 8);
    QCOMPARE(Count(s.Structure().View().Items(QSize(300, 300)), PictureItem::Kind::Face), 72);
}

namespace {

// sendEvent delivers at once, so the view's state has already changed when this returns. buttons
// is the state after the event: held during a move, none after a release.
void Send(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A press, a single move and a release, so the whole turn comes from one offset.
void Drag(QWidget* w, QPointF from, QPointF to)
{
    Send(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Send(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Send(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

}  // namespace

// At the default radius of 4 Å the pictures draw the bonded polyhedra;
// the dock's switch draws every ligand inside the radius, in both views,
// keeping the view the user turned.
void PictureViewsTest::bondedPolyhedraAndAllLigands_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("atom");
    QTest::addColumn<int>("bondedCorners");
    QTest::addColumn<int>("bondedFaces");
    QTest::addColumn<int>("allCorners");  // 0: not checked
    // Built from SharedData, so rows from it start with '/' when that path is absolute. The test
    // uses that prefix to tell them apart.
    const QString shared = QString::fromStdString(kavrin::test::SharedData() + "/cif/");
    // Rutile: eight far oxygens of no weight, four inside the others' hull.
    QTest::newRow("rutile Ti") << "rutile.cif" << "Ti1" << 6 << 8 << 10;
    // An allCorners of 0 skips the count after the switch to all ligands.
    QTest::newRow("quartz Si") << "quartz.cif" << "Si1" << 4 << 4 << 0;
    QTest::newRow("beryl Be") << shared + "beryl.cif" << "Be1" << 4 << 4 << 0;
    QTest::newRow("beryl Al") << shared + "beryl.cif" << "Al1" << 6 << 8 << 0;
}

void PictureViewsTest::bondedPolyhedraAndAllLigands()
{
    QFETCH(QString, file);
    QFETCH(QString, atom);
    QFETCH(int, bondedCorners);
    QFETCH(int, bondedFaces);
    QFETCH(int, allCorners);
    // Rows from the shared data are skipped with the given reason when it is absent. Rows on the
    // examples always run.
    if (file.startsWith(QLatin1Char('/'))) {
        const std::string missing = kavrin::test::SharedDataMissing("picture_views_qtest.bondedPolyhedraAndAllLigands");
        if (!missing.empty()) QSKIP(missing.c_str());
    }
    Session s;
    // A radius of 4.0 takes in ligands beyond the bonded polyhedron, which the switch then draws.
    s.OpenAndCalculate(file.toUtf8().constData(), 4.0);
    QVERIFY(s.window.Pictures().SelectAtom(atom));
    PictureView& polyhedron = s.Polyhedron().View();
    PictureView& cell = s.Structure().View();
    const QSize size(400, 400);
    auto* allLigands = s.Find<QCheckBox>("AllLigandsInRadius");
    // Bonded polyhedra are the default drawing.
    QVERIFY(!allLigands->isChecked());
    QCOMPARE(FaceCorners(polyhedron.Items(size)), bondedCorners);
    QCOMPARE(Count(polyhedron.Items(size), PictureItem::Kind::Face), bondedFaces);
    QVERIFY2(s.Caption().contains(QStringLiteral("   bonded polyhedron")), qPrintable(s.Caption()));
    // The cell leaves out the weak bonds of the bonded polyhedra.
    QCOMPARE(DashedBonds(cell.Items(size)), 0);
    const int bondedCell = Count(cell.Items(size), PictureItem::Kind::Face);

    // Turned first, so the switch must keep a non-default orientation.
    Drag(&polyhedron, {100, 100}, {140, 120});
    const Orientation turned = polyhedron.CurrentOrientation();
    // Saved to compare against after switching back.
    const auto bonded = CornerPoints(polyhedron.Items(size));
    allLigands->click();
    QVERIFY(s.window.Pictures().Ligands() == LigandSet::AllInsideRadius);
    if (allCorners > 0) QCOMPARE(FaceCorners(polyhedron.Items(size)), allCorners);
    // The view turned the same: other corners are other atoms.
    QVERIFY(CornerPoints(polyhedron.Items(size)) != bonded);
    QVERIFY2(s.Caption().contains(QStringLiteral("   all ligands inside 4.0 \u00C5")), qPrintable(s.Caption()));
    // The rotation is compared exactly: the switch must not touch it.
    QVERIFY(polyhedron.CurrentOrientation().rotation == turned.rotation);
    QVERIFY(DashedBonds(cell.Items(size)) > 0);

    allLigands->click();
    // Back on bonded polyhedra the corners are identical, so both the set of atoms and the view
    // are restored.
    QVERIFY(CornerPoints(polyhedron.Items(size)) == bonded);
    QCOMPARE(Count(cell.Items(size), PictureItem::Kind::Face), bondedCell);
    QCOMPARE(DashedBonds(cell.Items(size)), 0);
}

void PictureViewsTest::elementBoxesHideTheirPolyhedra()
{
    Session s;
    s.OpenAndCalculate("rutile.cif");
    PictureView& view = s.Structure().View();
    // The view is turned before the box is cleared, to check that hiding keeps it.
    Drag(&view, {100, 100}, {160, 130});
    const Orientation turned = view.CurrentOrientation();
    const QSize size(400, 400);
    QCOMPARE(Count(view.Items(size), PictureItem::Kind::Face), 72);
    const int spheres = Count(view.Items(size), PictureItem::Kind::Sphere);

    // ElementBox gives null for an element with no box, as the earlier checks rely on.
    QCheckBox* ti = s.Structure().ElementBox(QStringLiteral("Ti"));
    ti->click();
    QCOMPARE(Count(view.Items(size), PictureItem::Kind::Face), 0);
    QCOMPARE(Count(view.Items(size), PictureItem::Kind::Stick), 0);
    // The atoms stay, and so does the view the user turned.
    QVERIFY(Count(view.Items(size), PictureItem::Kind::Sphere) > 0);
    QVERIFY(view.CurrentOrientation().rotation == turned.rotation);
    // Clicking again restores the faces and the same number of spheres.
    ti->click();
    QCOMPARE(Count(view.Items(size), PictureItem::Kind::Face), 72);
    QCOMPARE(Count(view.Items(size), PictureItem::Kind::Sphere), spheres);
}

void PictureViewsTest::dragWheelAndDoubleClickTurnZoomAndReset()
{
    Session s;
    s.OpenAndCalculate("rutile.cif");
    for (PictureView* view : {&s.Polyhedron().View(), &s.Structure().View()}) {
        // Both views get the same 300 × 300 size, so the event positions below fall inside each.
        view->resize(300, 300);
        const Orientation start = view->CurrentOrientation();
        const std::vector<PictureItem> before = view->Items(view->size());

        Drag(view, {150, 150}, {200, 150});
        QVERIFY(view->CurrentOrientation().rotation != start.rotation);
        const std::vector<PictureItem> after = view->Items(view->size());
        // Equal counts let the items be compared index by index, which assumes they come in the
        // same order.
        QCOMPARE(after.size(), before.size());
        // A sideways drag moves atoms sideways.
        bool moved = false;
        for (std::size_t i = 0; i < after.size(); ++i)
            moved = moved || std::abs(after[i].points[0].x - before[i].points[0].x) > 1;
        QVERIFY(moved);

        // An angle delta of 240 is two notches of 120. The expected zoom, 1.15 × 1.15 = 1.3225, is
        // one factor of 1.15 per notch.
        QWheelEvent wheel(QPointF(150, 150), view->mapToGlobal(QPointF(150, 150)), QPoint(), QPoint(0, 240),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        QVERIFY(std::abs(view->CurrentOrientation().zoom - 1.15 * 1.15) < 1e-9);

        // A double-click must restore both the starting rotation and a zoom of 1.
        Send(view, QEvent::MouseButtonDblClick, {150, 150}, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(view->CurrentOrientation().rotation == start.rotation);
        QCOMPARE(view->CurrentOrientation().zoom, 1.0);
    }
}

void PictureViewsTest::legendsShowTheElementsColours()
{
    Session s;
    s.OpenAndCalculate("rutile.cif");
    // QColor::name gives "#rrggbb", the form searched for in the legend text.
    const QString ti = QColor(StyleOf("Ti").colour.r, StyleOf("Ti").colour.g, StyleOf("Ti").colour.b).name();
    const QString o = QColor(StyleOf("O").colour.r, StyleOf("O").colour.g, StyleOf("O").colour.b).name();
    // The polyhedron's elements beside its list; the box of Ti with a swatch,
    // the colour of O, which has no box, beside the boxes.
    const QString polyhedron = s.Find<QLabel>("PolyhedronLegend")->text();
    QVERIFY2(polyhedron.contains(ti) && polyhedron.contains(QStringLiteral("Ti")), qPrintable(polyhedron));
    QVERIFY2(polyhedron.contains(o), qPrintable(polyhedron));
    // The Ti box carries its colour as an icon.
    QVERIFY(!s.Structure().ElementBox(QStringLiteral("Ti"))->icon().isNull());
    const QString others = s.Find<QLabel>("StructureLegend")->text();
    // The structure legend lists only the elements without a box, so O but not Ti.
    QVERIFY2(others.contains(o) && !others.contains(ti), qPrintable(others));
}

void PictureViewsTest::dockCommandsActOnTheTabShown()
{
    Session s;
    s.OpenAndCalculate("rutile.cif");
    PictureDock& dock = s.window.Pictures();
    PictureView& polyhedron = s.Polyhedron().View();
    PictureView& cell = s.Structure().View();
    const Orientation cellStart = cell.CurrentOrientation();

    dock.Tabs().setCurrentWidget(&s.Polyhedron());
    // ZoomBy acts on the tab shown only; the cell keeps a zoom of 1.
    dock.ZoomBy(2);
    QCOMPARE(polyhedron.CurrentOrientation().zoom, 2.0);
    QCOMPARE(cell.CurrentOrientation().zoom, 1.0);

    // Along c of the tetragonal cell: c towards the viewer, b up, a right.
    dock.Tabs().setCurrentWidget(&s.Structure());
    dock.ViewAlong(ViewDirection::C);
    // The rotation is nine numbers, one screen axis per row in cell terms: right, up, towards the
    // viewer.
    const std::array<double, 9> alongC{1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (std::size_t k = 0; k < 9; ++k) QVERIFY(std::abs(cell.CurrentOrientation().rotation[k] - alongC[k]) < 1e-12);
    dock.ViewAlong(ViewDirection::A);
    // Along a: b right, c up, a towards the viewer.
    const std::array<double, 9> alongA{0, 1, 0, 0, 0, 1, 1, 0, 0};
    for (std::size_t k = 0; k < 9; ++k) QVERIFY(std::abs(cell.CurrentOrientation().rotation[k] - alongA[k]) < 1e-12);
    // The polyhedron tab keeps the zoom it got earlier.
    QCOMPARE(polyhedron.CurrentOrientation().zoom, 2.0);
    // ResetView on the cell tab restores the rotation it had after the calculation.
    dock.ResetView();
    QVERIFY(cell.CurrentOrientation().rotation == cellStart.rotation);

    dock.SavePicture();
    // The default file name depends on the tab shown; both names are checked exactly.
    QCOMPARE(s.dialogs.saveDefaultName, QStringLiteral("rutile-CC-cell"));
    dock.Tabs().setCurrentWidget(&s.Polyhedron());
    dock.SavePicture();
    QCOMPARE(s.dialogs.saveDefaultName, QStringLiteral("rutile-Ti1"));

    // Out of date on both tabs until the pictures are drawn again; the note
    // is the screen's only.
    polyhedron.resize(300, 300);
    // Both pictures are taken before the note is set, so the comparisons isolate it.
    const QImage before = polyhedron.grab().toImage();
    const QImage saved = polyhedron.Render(QSize(300, 300));
    dock.SetOutOfDate(true);
    QVERIFY(polyhedron.IsOutOfDate());
    QVERIFY(cell.IsOutOfDate());
    QVERIFY(polyhedron.grab().toImage() != before);
    // The picture rendered for saving is unchanged by the note.
    QCOMPARE(polyhedron.Render(QSize(300, 300)), saved);
    // Refresh clears the state on both tabs.
    dock.Refresh();
    QVERIFY(!polyhedron.IsOutOfDate());
    QVERIFY(!cell.IsOutOfDate());
}

void PictureViewsTest::savesPngAtTheChosenSizeAndSvg()
{
    Session s;
    s.OpenAndCalculate("rutile.cif");
    s.Find<QPushButton>("geometryButton")->click();
    QTemporaryDir dir;
    PolyhedronView& view = s.Polyhedron();
    // A canvas of 400 × 250 has the ratio 1.6. A height of 100 gives a width of 160, and a width
    // of 320 gives a height of 200.
    view.View().resize(400, 250);
    // The size keeps the canvas's shape.
    view.findChild<QSpinBox*>(QStringLiteral("PictureHeight"))->setValue(100);
    QCOMPARE(view.findChild<QSpinBox*>(QStringLiteral("PictureWidth"))->value(), 160);
    view.findChild<QSpinBox*>(QStringLiteral("PictureWidth"))->setValue(320);
    QCOMPARE(view.findChild<QSpinBox*>(QStringLiteral("PictureHeight"))->value(), 200);
    auto* save = view.findChild<QPushButton*>(QStringLiteral("SavePictureButton"));
    // Saving is enabled once there is a calculated picture.
    QVERIFY(save->isEnabled());

    // No suffix typed: the filter's is added.
    s.dialogs.saveAnswer = {dir.filePath(QStringLiteral("ti")), 1};
    save->click();
    QCOMPARE(s.dialogs.saveDefaultName, QStringLiteral("rutile-Ti1"));
    QCOMPARE(s.dialogs.saveFilters, QStringList({QStringLiteral("PNG image (*.png)"), QStringLiteral("SVG picture (*.svg)")}));
    const QImage png(dir.filePath(QStringLiteral("ti.png")));
    QCOMPARE(png.size(), QSize(320, 200));
    int drawn = 0;
    // Every fourth pixel each way gives 80 × 50 = 4000 samples. More than 100 that are not white
    // shows the picture was drawn.
    for (int y = 0; y < png.height(); y += 4)
        for (int x = 0; x < png.width(); x += 4) drawn += png.pixel(x, y) != qRgb(255, 255, 255);
    QVERIFY(drawn > 100);

    // The typed suffix wins over the filter.
    s.dialogs.saveAnswer = {dir.filePath(QStringLiteral("ti.svg")), 1};
    save->click();
    QFile file(dir.filePath(QStringLiteral("ti.svg")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    int polygons = 0, circles = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        // The width is written with two decimals, as is the 4000 px size in the later test.
        if (xml.name() == QLatin1String("svg")) QCOMPARE(xml.attributes().value(QLatin1String("width")).toString(), QStringLiteral("320.00"));
        polygons += xml.name() == QLatin1String("polygon");
        circles += xml.name() == QLatin1String("circle");
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // The counts are exact, so a missing or extra face or sphere fails.
    QCOMPARE(polygons, 8);
    QCOMPARE(circles, 7);
    // Runs only when rsvg-convert is on the path. The SVG must then render, exit with 0 within 60
    // s, and come out at 320 × 200.
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (!rsvg.isEmpty()) {
        QProcess convert;
        convert.start(rsvg, {QStringLiteral("-o"), dir.filePath(QStringLiteral("rsvg.png")), dir.filePath(QStringLiteral("ti.svg"))});
        QVERIFY(convert.waitForFinished(60000));
        QCOMPARE(convert.exitCode(), 0);
        QCOMPARE(QImage(dir.filePath(QStringLiteral("rsvg.png"))).size(), QSize(320, 200));
    }

    // A failed write is reported through ShowMessage with this exact text. The list is compared
    // whole, so it must be the only message of the test.
    s.dialogs.saveAnswer = {QStringLiteral("/nonexistent-dir/x.png"), 1};
    save->click();
    QCOMPARE(s.dialogs.messages, QStringList(QStringLiteral("Cannot write the file /nonexistent-dir/x.png.")));
}

// A PNG of 4000 px is the view's own picture scaled: brought back to the
// view's size it matches the screen but for antialiasing. The SVG scales
// the view's canvas by its view box, with the legend when asked for.
void PictureViewsTest::savedPictureIsTheViewScaled()
{
    Session s;
    s.OpenAndCalculate("rutile.cif", 4.0);
    QTemporaryDir dir;
    // The cast gives the braced list a single element type.
    for (QWidget* tab : {static_cast<QWidget*>(&s.Polyhedron()), static_cast<QWidget*>(&s.Structure())}) {
        PictureView& view = *tab->findChild<PictureView*>();
        view.grab();  // lays the hidden window out
        // The canvas size after layout sets the shape of the saved picture.
        const QSize canvas = view.size();
        Drag(&view, {150, 100}, {190, 130});
        view.ZoomBy(1.4);
        tab->findChild<QSpinBox*>(QStringLiteral("PictureWidth"))->setValue(4000);
        // The height keeps the canvas's shape: a canvas of 500 × 300 would give 2400.
        const int height = static_cast<int>(std::lround(4000.0 * canvas.height() / canvas.width()));
        auto* save = tab->findChild<QPushButton*>(QStringLiteral("SavePictureButton"));
        s.dialogs.saveAnswer = {dir.filePath(QStringLiteral("big.png")), 1};
        save->click();
        const QImage png(dir.filePath(QStringLiteral("big.png")));
        QCOMPARE(png.size(), QSize(4000, height));
        // Converted so each pixel reads as plain RGB before the comparisons with white.
        const QImage screen = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(screen.size(), canvas);
        int drawn = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) drawn += screen.pixel(x, y) != qRgb(255, 255, 255);
        // At least a twentieth of the screen must be drawn, or the block comparison would match
        // two blank pictures.
        QVERIFY(drawn > canvas.width() * canvas.height() / 20);
        // Compared in blocks of 8 × 8 screen pixels, where antialiasing evens
        // out but a label, an outline or a stick of another size does not
        // (labels of the screen's size on a 4000 px canvas differ by 50 and
        // more).
        const QSize blocks = canvas / 8;
        // Both pictures shrink to one pixel per block, each averaging its block; integer division
        // drops a partial block at the edge.
        const QImage saved = png.scaled(blocks, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage shown = screen.scaled(blocks, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int worst = 0;
        for (int y = 0; y < blocks.height(); ++y)
            for (int x = 0; x < blocks.width(); ++x) {
                const QRgb a = shown.pixel(x, y), b = saved.pixel(x, y);
                // The mean difference over the three channels, with the worst block kept; it must
                // stay under 25 of 255.
                worst = std::max(worst, (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                                         std::abs(qBlue(a) - qBlue(b))) / 3);
            }
        QVERIFY2(worst < 25, qPrintable(QString::number(worst)));

        // The legend is asked for before the SVG is saved, hence the two legend entries counted
        // below.
        tab->findChild<QCheckBox*>(QStringLiteral("PictureLegend"))->setChecked(true);
        s.dialogs.saveAnswer = {dir.filePath(QStringLiteral("big.svg")), 1};
        save->click();
        QFile file(dir.filePath(QStringLiteral("big.svg")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray svg = file.readAll();
        // Width 4000 and the derived height, over a view box in canvas pixels, so the SVG is the
        // canvas scaled.
        const QString size = QStringLiteral(R"(width="4000.00" height="%1.00" viewBox="0 0 %2.00 %3.00")")
                                 .arg(height)
                                 .arg(canvas.width())
                                 .arg(canvas.height());
        QVERIFY2(svg.contains(size.toUtf8()), svg.left(300).constData());
        QCOMPARE(svg.count(R"(class="legend")"), 2);  // Ti and O
    }
}

void PictureViewsTest::replacedStructureLeavesNoStaleAtoms()
{
    Session s;
    s.OpenAndCalculate("rutile.cif");
    QVERIFY(!s.Polyhedron().View().IsEmpty());
    QVERIFY(!s.Structure().View().IsEmpty());

    // A QVERIFY inside the lambda returns from the lambda only; each call checks that nothing of
    // the previous structure remains.
    auto emptied = [&s] {
        QVERIFY(s.Polyhedron().View().IsEmpty());
        QVERIFY(s.Structure().View().IsEmpty());
        QCOMPARE(s.Find<QComboBox>("PolyhedronAtomList")->count(), 0);
        QVERIFY(s.Caption().isEmpty());
        QVERIFY(!s.Structure().ElementBox(QStringLiteral("Ti")));
        // Choosing an atom that is not in the views fails.
        QVERIFY(!s.window.Pictures().SelectAtom(QStringLiteral("Ti1")));
        // Every save button, on both tabs, must be disabled.
        for (auto* save : s.window.findChildren<QPushButton*>(QStringLiteral("SavePictureButton")))
            QVERIFY(!save->isEnabled());
    };
    // Replaced, not yet calculated.
    QVERIFY(s.window.OpenStructure(Example("quartz.cif")));
    emptied();
    // A file that cannot be read leaves nothing of the one before either.
    s.OpenAndCalculate("rutile.cif");
    // Opening a path that does not exist returns false.
    QVERIFY(!s.window.OpenStructure(QStringLiteral("/nonexistent.cif")));
    emptied();

    // A radius of 2.0 is used for quartz.
    s.OpenAndCalculate("quartz.cif", 2.0);
    // Quartz has no Ti1, so choosing it fails.
    QVERIFY(!s.window.Pictures().SelectAtom(QStringLiteral("Ti1")));
    QCOMPARE(s.Polyhedron().ShownAtom(), QStringLiteral("Si1"));
    QVERIFY(s.Structure().ElementBox(QStringLiteral("Si")));
    // Si in its tetrahedron.
    QCOMPARE(Count(s.Polyhedron().View().Items(QSize(300, 300)), PictureItem::Kind::Face), 4);
}

// QTEST_MAIN builds the application and runs the slots in the order declared. The .moc include is
// needed because the class with Q_OBJECT lives in this file.
QTEST_MAIN(PictureViewsTest)
#include "picture_views_qtest.moc"
