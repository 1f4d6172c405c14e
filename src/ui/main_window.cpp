/*
 * Builds and drives the main window: a left pane with the file, command and option rows, the
 * space-group and cell panels and the atom-site table; a right pane with the side and geometry
 * switches, the section list and the read-only report; the picture dock; and menus whose entries
 * mirror the buttons. All structure state lives in the Model held by model_: opening reads a CIF
 * file into it, ShowReadStructure fills the panels and table, and RunCalculation followed by
 * LoadResults and ListResults builds and shows a report whose kind is kept in shownReport_.
 * Oxidation numbers typed into the table are applied by reading the kept CifFile again with
 * overrides, and each such edit goes on the undo stack. Commands run inside RunCommand, which
 * turns exceptions into error boxes, and message boxes, file choices and modal dialogs go through
 * dialogs_ so they can be answered elsewhere.
 */
#include "ui/main_window.hpp"

#include <algorithm>
#include <exception>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUndoCommand>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

#include "calc/bond_types.hpp"
#include "calc/driver.hpp"
#include "chemistry/bond_valence_parameter_file.hpp"
#include "geometry/geometry_run.hpp"
#include "input/oxidation_number_text.hpp"
#include "input/text_file.hpp"
#include "model/number_text.hpp"
#include "reports/atom_table_csv.hpp"
#include "reports/geometry_csv.hpp"
#include "reports/polyhedron_picture.hpp"
#include "reports/report_framework.hpp"
#include "reports/summary_csv.hpp"
#include "reports/svg_picture.hpp"
#include "reports/text_output.hpp"
#include "structure/structure_loading.hpp"
#include "ui/about_box.hpp"
#include "ui/flow_layout.hpp"
#include "ui/picture_dock.hpp"
#include "ui/result_kinds.hpp"
#include "ui/settings_dialog.hpp"

namespace kavrin::ui {

namespace {

// Captions with their mnemonics (the '&' marks the Alt key's letter).
constexpr char AnionCentered[] = ">> A&nion-centered";
constexpr char CationCentered[] = ">> Cat&ion-centered";
constexpr char CoordinationGeometry[] = "Coordination &geometry";
constexpr char ChargeDistribution[] = "Cha&rge distribution";

// The recent-files list keeps at most this many paths; RememberFile drops the oldest beyond it.
constexpr int RecentFilesKept = 10;

// QString::fromStdString reads the bytes as UTF-8.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

QString U(const char* s)
{
    return QString::fromUtf8(s);
}

// A sunken label whose text can be selected and copied; the object name lets it be found with
// findChild.
QLabel* NewPanel(QWidget* parent, const char* name)
{
    auto* panel = new QLabel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setMinimumWidth(56);
    panel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return panel;
}

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QPushButton(U(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QCheckBox* NewCheckBox(QWidget* parent, const char* name, const char* caption)
{
    auto* box = new QCheckBox(U(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The fixed-pitch font of the reports and the table: the desktop's own,
// or a common monospaced family where the platform names none.
QFont FixedPitchFont()
{
    // The system's fixed font is checked through QFontInfo, which reports the font actually
    // resolved, since that may not be fixed-pitch.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(font).fixedPitch()) return font;
    font = QFont();
    // The families are tried in this order; the style hint and fixed-pitch flag steer the fallback
    // when none is installed.
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                      QStringLiteral("Courier New"), QStringLiteral("Noto Mono"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// The field separator of CSV files follows the decimal separator of the
// user's number format.
char UserCsvSeparator()
{
    // Only the decimal point "." is passed on as itself; every other decimal point is passed to
    // CsvSeparator as ','.
    const QString point = QLocale().decimalPoint();
    return CsvSeparator(point == QStringLiteral(".") ? '.' : ',');
}

// The labels of a table row: a merged site names its species "A-B".
std::vector<std::string> RowLabels(const std::string& cell)
{
    std::vector<std::string> labels;
    std::string text = cell;
    if (!text.empty() && text[0] == '*') text.erase(0, 1);  // a generated row stands for its site
    // Splits at every '-': "*Fe1-Mg2" gives {"Fe1", "Mg2"}. The loop runs at least once, so an
    // empty cell gives one empty label and "A-" gives {"A", ""}.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('-', start), text.size());
        labels.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return labels;
}

// An action that does what a button does, and is enabled while the button
// is: the menu and the button rows always offer the same commands.
class ButtonMirror : public QObject {
public:
    // The mirror is parented to the action and is deleted with it; it watches the button through
    // an event filter.
    ButtonMirror(QPushButton* button, QAction* action) : QObject(action), button_(button), action_(action)
    {
        button->installEventFilter(this);
        action->setEnabled(button->isEnabled());
        // The action clicks the button only while the button is enabled, so a shortcut never runs
        // a command whose button is disabled.
        QObject::connect(action, &QAction::triggered, button, [button] {
            if (button->isEnabled()) button->click();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Each change of the button's enabled state is copied to the action; returning false lets
        // the button handle the event as usual.
        if (watched == button_ && event->type() == QEvent::EnabledChange) action_->setEnabled(button_->isEnabled());
        return false;
    }

private:
    QPushButton* button_;
    QAction* action_;
};

// The program's own documentation, beside the installed program or in the
// source tree it was built from.
QString ManualPath()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    // The installed documentation folder is tried before the folder above the program; the first
    // file that exists is returned with its path cleaned, otherwise an empty string.
    for (const QString& candidate : {QStringLiteral("../share/doc/kavrin/README.md"), QStringLiteral("../README.md")}) {
        const QString path = programDir.absoluteFilePath(candidate);
        if (QFileInfo::exists(path)) return QDir::cleanPath(path);
    }
    return {};
}

}  // namespace

// The name of the loaded file: left-aligned while it fits, otherwise
// right-aligned so the file name itself stays in view.
class PathPanel : public QLabel {
public:
    explicit PathPanel(QWidget* parent) : QLabel(parent) {}

    void SetPath(const QString& text)
    {
        setText(text);
        setToolTip(text.trimmed());
        Align();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        Align();
    }

private:
    void Align()
    {
        // Compares the text's pixel width with the room inside the frame; right alignment clips
        // the folders on the left so the file name at the end stays visible.
        const bool fits = fontMetrics().horizontalAdvance(text()) <= contentsRect().width();
        setAlignment(Qt::AlignVCenter | (fits ? Qt::AlignLeft : Qt::AlignRight));
    }
};

// Oxidation numbers typed into the table, undone and redone by reading the
// structure with the numbers before and after the edit. The edit itself was
// read when it was made, so the first redo does nothing.
class MainWindow::OxidationNumberEdit : public QUndoCommand {
public:
    OxidationNumberEdit(MainWindow& window, std::vector<OxidationNumberOverride> before,
                        std::vector<OxidationNumberOverride> after, const QString& text)
        : QUndoCommand(text), window_(window), before_(std::move(before)), after_(std::move(after))
    {
    }
    // Undo reads the structure again with the overrides from before the edit.
    void undo() override { window_.ReadWithNumbers(before_); }
    void redo() override
    {
        // QUndoStack::push calls redo at once; that first call only marks the command done, since
        // OxidationNumberEdited has already read the new numbers. Later redos read them again.
        if (done_) window_.ReadWithNumbers(after_);
        done_ = true;
    }

private:
    MainWindow& window_;
    std::vector<OxidationNumberOverride> before_, after_;
    bool done_ = false;
};

// Warnings of the calculation appear as warning boxes, information as information boxes, both
// through ShowText and so through dialogs_.
void MainWindow::WindowMessages::Show(const std::string& text)
{
    w_.ShowText(text, MessageIcon::Warning);
}

void MainWindow::WindowMessages::Inform(const std::string& text)
{
    w_.ShowText(text, MessageIcon::Information);
}

// dialogs_ starts at the window's own desktop_ member and can be replaced by SetDialogs. The
// controls must exist before the menus, whose mirrors need the buttons and the dock, and the menus
// before ShowStartState, which disables the export actions created there.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), model_(std::make_unique<Model>()), dialogs_(&desktop_), msg_(*this)
{
    setObjectName(QStringLiteral("MainWindow"));
    setAcceptDrops(true);
    // The installed bond-valence parameter file is located from the folder of the running program.
    model_->InstalledBVSParmFile = InstalledParameterFile(QCoreApplication::applicationDirPath().toStdString());
    about_ = new AboutBox(this);
    edits_ = new QUndoStack(this);
    const QSettings settings;
    // The recent files and the folder of the last opened file come back from the settings stored
    // by RememberFile.
    recentFiles_ = settings.value(QStringLiteral("files/recent")).toStringList();
    desktop_.SetOpenFolder(settings.value(QStringLiteral("files/folder")).toString());
    BuildControls();
    BuildMenus();
    ShowStartState();
    UpdateTitle();
}

MainWindow::~MainWindow() = default;

void MainWindow::SetDialogs(Dialogs& dialogs)
{
    // The pointer is not owned: the object passed in must outlive the window. The picture dock is
    // switched to it as well.
    dialogs_ = &dialogs;
    pictures_->SetDialogs(dialogs);
}

void MainWindow::BuildControls()
{
    const QFont fixed = FixedPitchFont();

    // Left: commands, cell and space group, the atom-site table.
    auto* left = new QWidget(this);
    openButton = NewButton(left, "openButton", "&Open...");
    fileNamePanel = new PathPanel(left);
    fileNamePanel->setObjectName(QStringLiteral("fileNamePanel"));
    fileNamePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    fileNamePanel->setMinimumWidth(120);
    // The Ignored horizontal policy lets the panel narrow below its text, so a long path never
    // widens the window; PathPanel then right-aligns it.
    fileNamePanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    settingsButton = NewButton(left, "settingsButton", "Calculation se&ttings...");
    calculateButton = NewButton(left, "calculateButton", "&Calculate");
    saveAsButton = NewButton(left, "saveAsButton", "Save &as...");
    aboutButton = NewButton(left, "aboutButton", "A&bout...");
    quitButton = NewButton(left, "quitButton", "&Quit");
    detailedCheck = NewCheckBox(left, "detailedCheck", "&Detailed results        ");
    zeroWeightCheck = NewCheckBox(left, "zeroWeightCheck", "Show &zero-weight bonds");
    autosaveCheck = NewCheckBox(left, "autosaveCheck", "A&utosave results");

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(openButton);
    fileRow->addWidget(fileNamePanel, 1);
    // The rows wrap where the window is too narrow for them.
    auto* commandRow = new FlowLayout;
    // A FlowLayout rather than a box layout, so the five buttons wrap onto further rows in a
    // narrow pane.
    for (QPushButton* b : {settingsButton, calculateButton, saveAsButton, aboutButton, quitButton})
        commandRow->addWidget(b);
    auto* optionRow = new FlowLayout;
    for (QCheckBox* b : {detailedCheck, zeroWeightCheck, autosaveCheck}) optionRow->addWidget(b);

    auto* spaceGroupBox = new QGroupBox(QStringLiteral("  Space group  "), left);
    spaceGroupPanel = NewPanel(spaceGroupBox, "spaceGroupPanel");
    spaceGroupPanel->setMinimumWidth(110);
    auto* spaceGroupLayout = new QVBoxLayout(spaceGroupBox);
    spaceGroupLayout->addWidget(spaceGroupPanel);
    spaceGroupLayout->addStretch();

    auto* cellBox = new QGroupBox(QStringLiteral("  Unit-cell  "), left);
    // Six captioned panels in a row, wrapping into rows of three, two or
    // one on a narrow window.
    auto* cellLayout = new FlowLayout(cellBox);
    cellLayout->setContentsMargins(6, 6, 6, 6);
    // Each caption is paired with the member that receives its panel; the loop creates the panel,
    // names it after the caption ("alphaPanel") and stores it there.
    const std::pair<const char*, QLabel**> cellPanels[] = {{"a", &aPanel},       {"b", &bPanel},
                                                           {"c", &cPanel},       {"alpha", &alphaPanel},
                                                           {"beta", &betaPanel}, {"gamma", &gammaPanel}};
    for (const auto& [caption, panel] : cellPanels) {
        auto* cell = new QWidget(cellBox);
        auto* cellColumn = new QVBoxLayout(cell);
        cellColumn->setContentsMargins(0, 0, 0, 0);
        cellColumn->setSpacing(2);
        *panel = NewPanel(cell, (std::string(caption) + "Panel").c_str());
        (*panel)->setMinimumWidth(64);
        cellColumn->addWidget(new QLabel(QString::fromLatin1(caption), cell), 0, Qt::AlignHCenter);
        cellColumn->addWidget(*panel);
        cellLayout->addWidget(cell);
    }
    auto* structureRow = new FlowLayout;
    structureRow->addWidget(spaceGroupBox);
    structureRow->addWidget(cellBox);

    atomsCaption = new QLabel(QStringLiteral("Atoms                                  (*) - symmetry generated atoms"), left);
    atomsCaption->setObjectName(QStringLiteral("atomsCaption"));
    // A minimum width of 1 keeps the long caption from setting the pane's minimum width.
    atomsCaption->setMinimumWidth(1);

    siteTable = new QTableWidget(left);
    siteTable->setObjectName(QStringLiteral("siteTable"));
    // Twelve columns, matching the twelve widths of AtomGridColumnWidths and the twelve cells of
    // AtomGridRow.
    siteTable->setColumnCount(12);
    siteTable->setFont(fixed);
    // Only the oxidation numbers of the asymmetric unit are editable (their
    // items say so); a double click keeps restoring the column widths.
    siteTable->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                         QAbstractItemView::SelectedClicked);
    siteTable->verticalHeader()->setVisible(false);
    // Each row is one line of the fixed font plus 4 pixels.
    siteTable->verticalHeader()->setDefaultSectionSize(QFontMetrics(fixed).height() + 4);
    // Captions in a narrow sans-serif face: the column widths are fixed.
    QFont captionFont;
    captionFont.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow")});
    captionFont.setPointSize(8);
    siteTable->horizontalHeader()->setFont(captionFont);
    siteTable->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    siteTable->horizontalHeader()->setHighlightSections(false);
    // A minimum section size of 1 lets RestoreColumnWidths set narrow columns exactly.
    siteTable->horizontalHeader()->setMinimumSectionSize(1);
    QStringList captions;
    for (const std::string& caption : AtomGridCaptions()) captions << Q(caption);
    siteTable->setHorizontalHeaderLabels(captions);
    // The double click is not among the edit triggers above, so it never opens an editor and is
    // free to restore the widths.
    RestoreColumnWidths();
    connect(siteTable, &QTableWidget::cellDoubleClicked, this, [this](int, int) { RestoreColumnWidths(); });
    // The structure is read anew once the editor has closed: the table is
    // refilled, and no editor may be left over a replaced item.
    connect(siteTable, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Only column 3, the oxidation number, is acted on, and never while the window itself is
        // filling the table, whose setItem calls also raise itemChanged.
        if (fillingTable_ || item->column() != 3) return;
        const int row = item->row();
        const QString typed = item->text();
        // Row and text are copied before the call is queued: the re-read clears and refills the
        // table, so the item may no longer exist when OxidationNumberEdited runs.
        QMetaObject::invokeMethod(this, [this, row, typed] { OxidationNumberEdited(row, typed); }, Qt::QueuedConnection);
    });

    readTimeLabel = new QLabel(this);
    readTimeLabel->setObjectName(QStringLiteral("readTimeLabel"));
    // A permanent widget sits on the right of the status bar and stays visible while messages are
    // shown.
    statusBar()->addPermanentWidget(readTimeLabel);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));

    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(4, 4, 4, 4);
    leftLayout->addLayout(fileRow);
    leftLayout->addLayout(commandRow);
    leftLayout->addLayout(optionRow);
    leftLayout->addLayout(structureRow);
    leftLayout->addWidget(atomsCaption);
    leftLayout->addWidget(siteTable, 1);

    // Right: side switch, geometry view, sections and the report pane.
    auto* right = new QWidget(this);
    sideButton = NewButton(right, "sideButton", AnionCentered);
    geometryButton = NewButton(right, "geometryButton", CoordinationGeometry);
    sectionLabel = new QLabel(QStringLiteral("Go to s&ection:"), right);
    sectionLabel->setObjectName(QStringLiteral("sectionLabel"));
    sectionCombo = new QComboBox(right);
    sectionCombo->setObjectName(QStringLiteral("sectionCombo"));
    sectionCombo->setFont(fixed);
    sectionCombo->setMaxVisibleItems(7);
    sectionCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    sectionCombo->setMinimumContentsLength(12);
    sectionLabel->setBuddy(sectionCombo);

    // Hidden until MarkOutOfDate(true), which happens when the settings change after a
    // calculation.
    outOfDateNote = new QLabel(
        QStringLiteral("The settings have changed: the report and the pictures are out of date until you Calculate."),
        right);
    outOfDateNote->setObjectName(QStringLiteral("outOfDateNote"));
    outOfDateNote->setWordWrap(true);
    outOfDateNote->setStyleSheet(QStringLiteral("QLabel { background: #fff3cd; color: #664d03; padding: 4px; }"));
    outOfDateNote->hide();

    reportView = new QPlainTextEdit(right);
    reportView->setObjectName(QStringLiteral("reportView"));
    reportView->setReadOnly(true);
    reportView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // No wrapping, so the columns of the report stay aligned; both scroll bars are always shown.
    reportView->setLineWrapMode(QPlainTextEdit::NoWrap);
    reportView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reportView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reportView->setFont(fixed);
    reportView->setMinimumWidth(200);

    auto* viewRow = new FlowLayout;
    viewRow->addWidget(sideButton);
    viewRow->addWidget(geometryButton);
    auto* sectionBox = new QWidget(right);
    auto* sectionLayout = new QHBoxLayout(sectionBox);
    sectionLayout->setContentsMargins(0, 0, 0, 0);
    sectionLayout->addWidget(sectionLabel);
    sectionLayout->addWidget(sectionCombo, 1);
    viewRow->addWidget(sectionBox);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(4, 4, 4, 4);
    rightLayout->addLayout(viewRow);
    rightLayout->addWidget(outOfDateNote);
    rightLayout->addWidget(reportView, 1);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("MainSplitter"));
    // Neither pane can be collapsed to nothing by dragging the splitter.
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(left);
    splitter_->addWidget(right);
    // When the window grows, the extra width goes to the report pane.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    // The table gets the room of its columns, the report pane the rest.
    int tableWidth = 2 * siteTable->frameWidth() + siteTable->verticalScrollBar()->sizeHint().width();
    // The table's width is its frame on both sides, its vertical scroll bar and the sum of the
    // twelve column widths.
    for (int w : AtomGridColumnWidths()) tableWidth += w;
    // On a small screen the table gives up room first: its columns scroll,
    // while the reports need about 100 characters.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // A width of 1920 is assumed when no screen is known.
    const int screenWidth = screen ? screen->availableGeometry().width() : 1920;
    // The left pane gets the table's width plus 40, capped at 30 percent of the screen: a table of
    // 900 on a 1920 screen gets min(940, 576) = 576. The second size gives the report pane the
    // rest.
    splitter_->setSizes({std::min(tableWidth + 40, screenWidth * 3 / 10), 1000});
    setCentralWidget(splitter_);

    connect(openButton, &QPushButton::clicked, this, &MainWindow::OpenFileClick);
    connect(settingsButton, &QPushButton::clicked, this, &MainWindow::BondsClick);
    connect(calculateButton, &QPushButton::clicked, this, &MainWindow::CalculateClick);
    connect(saveAsButton, &QPushButton::clicked, this, &MainWindow::SaveAsClick);
    connect(aboutButton, &QPushButton::clicked, this, &MainWindow::AboutClick);
    connect(quitButton, &QPushButton::clicked, this, &QWidget::close);
    // Only the user's clicks act; the window's own changes of a box do not.
    connect(detailedCheck, &QCheckBox::clicked, this, &MainWindow::DetailedResultsClick);
    // Toggling the zero-weight box rebuilds the shown report; OmitClick runs its own RunCommand.
    connect(zeroWeightCheck, &QCheckBox::clicked, this, &MainWindow::OmitClick);
    // AutosaveClick only updates enabled states, but it is still wrapped so that an exception
    // becomes an error box.
    connect(autosaveCheck, &QCheckBox::clicked, this, [this] { RunCommand([&] { AutosaveClick(); }); });
    connect(sideButton, &QPushButton::clicked, this, &MainWindow::ShowXCenteredClick);
    connect(geometryButton, &QPushButton::clicked, this, &MainWindow::PolGeomClick);
    // activated is raised by the user's choice only, not by the setCurrentIndex calls in
    // ListResults.
    connect(sectionCombo, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { RunCommand([&] { SectionSelected(index); }); });

    // The dock is built with the dialogs in force now; SetDialogs passes a later replacement on to
    // it.
    pictures_ = new PictureDock(*model_, *dialogs_, this);
    addDockWidget(Qt::RightDockWidgetArea, pictures_);
    // Of the new and previous cells only the new row is taken; choosing a row selects its atom in
    // the pictures.
    connect(siteTable, &QTableWidget::currentCellChanged, this, [this](int row) { RunCommand([&] { TableRowChosen(row); }); });
    connect(reportView, &QPlainTextEdit::cursorPositionChanged, this, [this] { RunCommand([&] { ReportCaretMoved(); }); });
    // A dock let go of outside every screen comes back onto one.
    connect(pictures_, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        // Queued, so the check runs after the dock has finished becoming a separate window and has
        // its geometry.
        if (floating) QMetaObject::invokeMethod(this, [this] { KeepDocksOnScreen(); }, Qt::QueuedConnection);
    });
}

void MainWindow::BuildMenus()
{
    // Adds an entry with an optional shortcut and ties it to the button through ButtonMirror; the
    // action belongs to the menu and the mirror to the action.
    auto mirror = [this](QMenu* menu, QPushButton* button, const QString& text, const QKeySequence& key = {}) {
        QAction* action = menu->addAction(text);
        if (!key.isEmpty()) action->setShortcut(key);
        new ButtonMirror(button, action);
        return action;
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    mirror(file, openButton, QStringLiteral("&Open..."), QKeySequence::Open);
    recentMenu_ = file->addMenu(QStringLiteral("Open &Recent"));
    recentMenu_->setObjectName(QStringLiteral("RecentMenu"));
    // The list is rebuilt each time the menu opens, so it always shows recentFiles_ as it is then.
    connect(recentMenu_, &QMenu::aboutToShow, this, &MainWindow::FillRecentMenu);
    // Filled once now so the submenu is enabled or disabled correctly before it is first opened.
    FillRecentMenu();
    file->addSeparator();
    mirror(file, saveAsButton, QStringLiteral("&Save report..."), QKeySequence::Save);
    exportTableAction_ = file->addAction(QStringLiteral("&Export atom table (CSV)..."), this,
                                         &MainWindow::ExportAtomTableClick);
    exportTableAction_->setObjectName(QStringLiteral("ExportAtomTableAction"));
    exportPictureAction_ =
        file->addAction(QStringLiteral("Export &picture..."), this, [this] { pictures_->SavePicture(); });
    exportPictureAction_->setObjectName(QStringLiteral("ExportPictureAction"));
    exportPicturesAction_ = file->addAction(QStringLiteral("Export polyhedron pictures (SVG)..."), this,
                                            &MainWindow::ExportPicturesClick);
    exportPicturesAction_->setObjectName(QStringLiteral("ExportPicturesAction"));
    file->addSeparator();
    mirror(file, quitButton, QStringLiteral("&Quit"), QKeySequence::Quit);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    // The stack's own actions enable themselves only when there is something to undo or redo and
    // name the command in their text.
    QAction* undo = edits_->createUndoAction(this, QStringLiteral("&Undo"));
    undo->setObjectName(QStringLiteral("UndoAction"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = edits_->createRedoAction(this, QStringLiteral("&Redo"));
    redo->setObjectName(QStringLiteral("RedoAction"));
    // Ctrl+Shift+Z on every desktop, Ctrl+Y too where that is the custom.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
    // The platform's redo keys are appended only when not already in the list, so Ctrl+Shift+Z is
    // never bound twice.
    for (const QKeySequence& k : QKeySequence::keyBindings(QKeySequence::Redo))
        if (!redoKeys.contains(k)) redoKeys << k;
    redo->setShortcuts(redoKeys);
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    QAction* copy = edit->addAction(QStringLiteral("&Copy"), this, &MainWindow::CopyClick);
    copy->setObjectName(QStringLiteral("CopyAction"));
    copy->setShortcut(QKeySequence::Copy);
    // The table and the report copy with their own key; the menu entry
    // copies from whichever was used last.
    copy->setShortcutContext(Qt::WidgetShortcut);

    QMenu* calculate = menuBar()->addMenu(QStringLiteral("Ca&lculate"));
    mirror(calculate, calculateButton, QStringLiteral("&Calculate"), QKeySequence(Qt::Key_F5));
    geometryAction_ = mirror(calculate, geometryButton, QStringLiteral("Coordination &geometry"));
    sideAction_ = mirror(calculate, sideButton, QStringLiteral("&Anion-centred polyhedra"));
    calculate->addSeparator();
    mirror(calculate, settingsButton, QStringLiteral("&Settings..."));

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QAction* dock = pictures_->toggleViewAction();
    dock->setText(QStringLiteral("&Pictures"));
    view->addAction(dock);
    view->addSeparator();
    // In and out use 1.25 and its inverse, so zooming in and then out returns to the same scale.
    QAction* zoomIn = view->addAction(QStringLiteral("Zoom &in"), this, [this] { pictures_->ZoomBy(1.25); });
    zoomIn->setShortcut(QKeySequence::ZoomIn);
    QAction* zoomOut = view->addAction(QStringLiteral("Zoom &out"), this, [this] { pictures_->ZoomBy(1 / 1.25); });
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    QAction* reset = view->addAction(QStringLiteral("&Reset view"), this, [this] { pictures_->ResetView(); });
    reset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    QMenu* along = view->addMenu(QStringLiteral("View &along"));
    const std::pair<const char*, ViewDirection> directions[] = {
        {"&a", ViewDirection::A},           {"&b", ViewDirection::B},           {"&c", ViewDirection::C},
        {"a* (&1)", ViewDirection::AStar}, {"b* (&2)", ViewDirection::BStar}, {"c* (&3)", ViewDirection::CStar}};
    for (const auto& [text, direction] : directions) {
        // The direction is copied into a plain variable because a C++17 lambda cannot capture a
        // structured binding.
        const ViewDirection d = direction;
        along->addAction(U(text), this, [this, d] { pictures_->ViewAlong(d); });
    }

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* manual = help->addAction(QStringLiteral("Kavrin &Manual"), this, &MainWindow::ManualClick);
    manual->setShortcut(QKeySequence::HelpContents);
    help->addSeparator();
    mirror(help, aboutButton, QStringLiteral("&About Kavrin"));
    help->addAction(QStringLiteral("About &Qt"), qApp, &QApplication::aboutQt);
}

void MainWindow::ShowStartState()
{
    // A fresh window shows zero-weight bonds and neither detailed results nor autosave.
    detailedCheck->setChecked(false);
    zeroWeightCheck->setChecked(true);
    autosaveCheck->setChecked(false);
    // Every command that needs a structure stays disabled until one is read.
    for (QWidget* w : std::initializer_list<QWidget*>{calculateButton, settingsButton, saveAsButton, sideButton,
                                                      geometryButton, sectionCombo, sectionLabel})
        w->setEnabled(false);
    exportTableAction_->setEnabled(false);
    exportPictureAction_->setEnabled(false);
    exportPicturesAction_->setEnabled(false);
    // Zero rows: the table is emptied without triggering the oxidation-number edit handler.
    ClearTableView(0);
}

template <class Command>
bool MainWindow::RunCommand(Command&& command)
{
    try {
        command();
        return true;
    } catch (const std::exception& e) {
        ShowText(e.what(), MessageIcon::Error);
    } catch (...) {
        ShowText("The command ended unexpectedly.", MessageIcon::Error);
    }
    return false;
}

void MainWindow::ShowText(const std::string& text, MessageIcon icon)
{
    dialogs_->ShowMessage(this, Q(text), icon);
}

std::vector<std::string> MainWindow::PaneLines() const
{
    std::vector<std::string> lines;
    // One string per text block; with wrapping off that is one per shown line. Autosave, Save As
    // and the section search all work on these lines.
    for (QTextBlock b = reportView->document()->begin(); b.isValid(); b = b.next()) lines.push_back(b.text().toStdString());
    return lines;
}

int MainWindow::LinesVisible() const
{
    const QFontMetrics fm(reportView->font());
    // Whole lines only: a viewport of 600 pixels with a line height of 15 and leading of 2 gives
    // 35.
    return reportView->viewport()->height() / (fm.height() + fm.leading());
}

// ---- Window, session and files --------------------------------------------

bool MainWindow::RestoreSession()
{
    const QSettings settings;
    const QByteArray geometry = settings.value(QStringLiteral("window/geometry")).toByteArray();
    // No stored geometry, or geometry Qt cannot restore, gives false and main then opens the
    // window maximised instead.
    if (geometry.isEmpty() || !restoreGeometry(geometry)) return false;
    restoreState(settings.value(QStringLiteral("window/state")).toByteArray());
    splitter_->restoreState(settings.value(QStringLiteral("window/splitter")).toByteArray());
    // The stored dock position may lie on a screen that is no longer attached, so it is checked
    // after the state is restored.
    KeepDocksOnScreen();
    return true;
}

void MainWindow::SaveSession() const
{
    QSettings settings;
    // Written on every close, so the next RestoreSession sees the window, dock and splitter as
    // they were left.
    settings.setValue(QStringLiteral("window/geometry"), saveGeometry());
    settings.setValue(QStringLiteral("window/state"), saveState());
    settings.setValue(QStringLiteral("window/splitter"), splitter_->saveState());
}

void MainWindow::KeepDocksOnScreen()
{
    // A docked picture pane lies inside the main window, so only a floating one is checked.
    if (!pictures_->isFloating()) return;
    const QRect frame = pictures_->frameGeometry();
    for (const QScreen* screen : QGuiApplication::screens()) {
        // Enough of the title bar on a screen to take hold of it.
        const QRect shown = screen->availableGeometry().intersected(frame);
        // The dock stays where it is as soon as one screen shows at least 100 by 40 pixels of it.
        if (shown.width() >= 100 && shown.height() >= 40) return;
    }
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    // Otherwise it is shrunk to the available area and centred on the window's screen: 800x900 on
    // 1280x800 becomes 800x800.
    const QSize size = frame.size().boundedTo(available.size());
    pictures_->resize(size);
    pictures_->move(available.center() - QPoint(size.width() / 2, size.height() / 2));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The session is saved before the close is handled by QMainWindow.
    SaveSession();
    QMainWindow::closeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Only a drag whose first URL is a local file is accepted; further URLs are ignored.
    if (data && data->hasUrls() && !data->urls().isEmpty() && data->urls().constFirst().isLocalFile())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    // Checked again on the drop itself, since the drag data is only trusted at this point by the
    // same rules as above.
    if (!data || !data->hasUrls() || data->urls().isEmpty() || !data->urls().constFirst().isLocalFile()) return;
    event->acceptProposedAction();
    const QString path = data->urls().constFirst().toLocalFile();
    // Opened once the drop has ended, so the dragging program is not kept
    // waiting by a message box.
    QMetaObject::invokeMethod(this, [this, path] { OpenStructure(path); }, Qt::QueuedConnection);
}

void MainWindow::UpdateTitle()
{
    const QString program = U(ApplicationTitle);
    if (openPath_.empty()) {
        setWindowTitle(program);
        return;
    }
    QString shown = QFileInfo(Q(openPath_)).fileName();
    // The block name is added only for files of several structures, and only when the stored block
    // index is inside the file's list.
    if (severalBlocks_ && openFile_ && openBlock_ < openFile_->StructureBlocks().size())
        shown += QStringLiteral(" (") + Q(openFile_->StructureBlocks()[openBlock_].name) + QLatin1Char(')');
    setWindowTitle(shown + QStringLiteral(" \u2014 ") + program);
}

void MainWindow::RememberFile(const QString& path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    // Absolute paths make one entry of a file reached by different relative paths; removing it
    // first and prepending moves a reopened file to the top.
    recentFiles_.removeAll(full);
    recentFiles_.prepend(full);
    while (recentFiles_.size() > RecentFilesKept) recentFiles_.removeLast();
    QSettings settings;
    settings.setValue(QStringLiteral("files/recent"), recentFiles_);
    const QString folder = QFileInfo(full).absolutePath();
    // The file's folder becomes the start of the next open dialog, both in the stored settings and
    // in the dialogs in use now.
    settings.setValue(QStringLiteral("files/folder"), folder);
    dialogs_->SetOpenFolder(folder);
    FillRecentMenu();
}

void MainWindow::FillRecentMenu()
{
    recentMenu_->clear();
    int n = 0;
    for (const QString& path : recentFiles_) {
        ++n;
        // Entries 1 to 9 get their digit as a mnemonic; the tenth has none.
        const QString number = n < 10 ? QStringLiteral("&%1 ").arg(n) : QStringLiteral("%1 ").arg(n);
        QAction* action = recentMenu_->addAction(number + QFileInfo(path).fileName());
        action->setToolTip(path);
        action->setStatusTip(path);
        // The path is captured by value, since the list may change before the entry is chosen.
        connect(action, &QAction::triggered, this, [this, path] { OpenStructure(path); });
    }
    recentMenu_->setEnabled(!recentFiles_.isEmpty());
    if (recentFiles_.isEmpty()) return;
    recentMenu_->addSeparator();
    // Clearing stores the empty list and rebuilds the menu, which then disables itself.
    recentMenu_->addAction(QStringLiteral("&Clear list"), this, [this] {
        recentFiles_.clear();
        QSettings().setValue(QStringLiteral("files/recent"), recentFiles_);
        FillRecentMenu();
    });
}

void MainWindow::UpdateStatus()
{
    const Model& m = *model_;
    if (!m.SitesWithoutOxidationNumber.empty()) {
        std::string labels;
        // The sites are joined with ", ", for instance "Fe1, O2".
        for (const std::string& l : m.SitesWithoutOxidationNumber) labels += (labels.empty() ? "" : ", ") + l;
        statusBar()->showMessage(Q("No oxidation number yet for " + labels +
                                   ": type them into the Oxidation nr. column to calculate."));
        return;
    }
    statusBar()->clearMessage();
}

void MainWindow::MarkOutOfDate(bool outOfDate)
{
    // The note above the report and the dock's own marker always change together.
    outOfDateNote->setVisible(outOfDate);
    pictures_->SetOutOfDate(outOfDate);
}

// ---- Opening a structure -----------------------------------------------------

void MainWindow::OpenFileClick()
{
    // A cancelled dialog leaves the structure, its settings and its results
    // as they were: the window keeps offering them.
    const QString path = dialogs_->AskOpenFileName(this);
    // A cancelled dialog returns before any state is touched.
    if (path.isEmpty()) return;
    Model& m = *model_;
    // These three values are reset only on this path; opening from the recent list, a drop or the
    // command line goes straight to OpenStructure and keeps them.
    m.FirstBondSpecific = true;
    m.IsHydrogen = false;
    m.settings.excludeZeroWeightBonds = false;
    OpenStructure(path);
}

bool MainWindow::OpenStructure(const QString& path)
{
    Model& m = *model_;
    return RunCommand([&] {
        // The busy cursor covers the whole read; message boxes shown meanwhile get the arrow.
        BusyCursor busy;
        // Clears the window together with the undo stack, the kept file and the typed numbers, so
        // edits of one structure can never be undone onto another.
        auto clearWindow = [&] {
            ClearForNewStructure();
            edits_->clear();
            openPath_.clear();
            openFile_.reset();
            oxidationOverrides_.clear();
            UpdateTitle();
        };

        const std::string file = path.toStdString();
        std::optional<CifFile> cif;
        try {
            // A file that cannot be opened clears the window; the error then reaches RunCommand's
            // message box.
            cif = CifFile::Open(file);
        } catch (...) {
            clearWindow();
            throw;
        }
        // A file of several structures asks which one; cancelling keeps
        // the structure shown.
        std::size_t block = 0;
        if (cif->StructureBlocks().size() > 1) {
            QStringList items;
            for (const auto& b : cif->StructureBlocks())
                items << Q(b.formula.empty() ? b.name : b.name + "  (" + b.formula + ")");
            const int chosen = dialogs_->AskDataBlock(this, items);
            // Cancelling returns before clearWindow, so the shown structure stays; RunCommand
            // still reports success.
            if (chosen < 0) return;
            block = static_cast<std::size_t>(chosen);
        }
        // The old structure is cleared only once a block has been chosen.
        clearWindow();
        // The path is shown with a space on each side; SetPath trims them from the tooltip.
        fileNamePanel->SetPath(QLatin1Char(' ') + QFileInfo(path).absoluteFilePath() + QLatin1Char(' '));
        try {
            // The first read of a file has no typed numbers.
            LoadStructure(m, *cif, block, msg_, ReadingOptions({}));
        } catch (...) {
            // The panels show what was read before the message.
            ShowCellTexts();
            throw;
        }
        // The file, block and title are recorded only after the structure has been read.
        openPath_ = file;
        openBlock_ = block;
        severalBlocks_ = cif->StructureBlocks().size() > 1;
        // The parsed file is kept so typed oxidation numbers and undo can read it again without
        // opening the file.
        openFile_ = std::move(cif);
        RememberFile(path);
        UpdateTitle();
        ShowReadStructure();
    });
}

void MainWindow::ClearForNewStructure()
{
    // Without a shown report, Save As, the zero-weight toggle and the caret tracking do nothing.
    shownReport_.reset();
    sectionCombo->setEnabled(false);
    sectionCombo->clear();
    sectionLabel->setEnabled(false);
    sideButton->setEnabled(false);
    sideButton->setText(U(AnionCentered));
    sideAction_->setText(QStringLiteral("&Anion-centred polyhedra"));
    saveAsButton->setEnabled(false);
    // The geometry of a structure needs its calculation first.
    geometryButton->setEnabled(false);
    geometryButton->setText(U(CoordinationGeometry));
    geometryAction_->setText(QStringLiteral("Coordination &geometry"));
    exportTableAction_->setEnabled(false);
    exportPictureAction_->setEnabled(false);
    exportPicturesAction_->setEnabled(false);
    ClearTableView(0);
    reportView->clear();
    MarkOutOfDate(false);
    pictures_->Clear();
    readTimeLabel->clear();
    statusBar()->clearMessage();
}

// A structure whose file gives no oxidation numbers, and for which none
// can be assigned, is still shown: the numbers are typed into the table.
OxidationNumberOptions MainWindow::ReadingOptions(const std::vector<OxidationNumberOverride>& overrides) const
{
    OxidationNumberOptions options;
    options.overrides = overrides;
    // Missing oxidation numbers do not stop the reading; the sites are listed in
    // SitesWithoutOxidationNumber instead.
    options.oxidationNumbersOptional = true;
    options.numbersTypedBySite = true;
    options.missingNumbersHint = "Type them into the Oxidation nr. column of the atom table.";
    return options;
}

void MainWindow::ShowReadStructure()
{
    const Model& m = *model_;
    ShowCellTexts();
    FillTableView();
    // The reading time from the model, in seconds with three decimals.
    readTimeLabel->setText(Q("Read in " + FF("0.000", m.timeelapsed2) + " s"));
    const bool numbered = m.SitesWithoutOxidationNumber.empty();
    // Settings and Calculate are enabled only when every site has an oxidation number.
    settingsButton->setEnabled(numbered);
    calculateButton->setEnabled(numbered);
    exportTableAction_->setEnabled(true);
    // The focus goes to Calculate, so Enter starts the next step.
    calculateButton->setFocus();
    UpdateStatus();
}

void MainWindow::OxidationNumberEdited(int row, const QString& text)
{
    const Model& m = *model_;
    // Table rows count from 0 and model rows from 1. The row must exist in the model, lie in the
    // asymmetric unit (at most AClength + AAlength) and a file must be kept.
    const int r = row + 1;
    if (!openFile_ || r >= m.SG1.RowCount() || r > m.AClength + m.AAlength) return;
    // The rule of --ox: decimals give the mean number of a mixed-valence site.
    const QString typed = text.trimmed();
    // Text that gives no number is refused with a warning and the table is refilled with the
    // numbers that still hold.
    const std::optional<double> value = ReadOxidationNumber(typed.toStdString());
    if (!value) {
        ShowText("Error reading charges.", MessageIcon::Warning);
        FillTableView();
        return;
    }
    // Every species of a merged site takes the number.
    std::vector<OxidationNumberOverride> after = oxidationOverrides_;
    // A merged site "A-B" gives each of its species the typed number.
    const std::vector<std::string> labels = RowLabels(m.SG1.Cell(1, r));
    for (const std::string& label : labels) {
        // An earlier number for the same label is removed first, so each label keeps one override:
        // typing 2.5 on "Fe1-Mg1" gives Fe1 = 2.5 and Mg1 = 2.5.
        std::erase_if(after, [&](const OxidationNumberOverride& o) { return o.name == label; });
        after.push_back({label, *value});
    }
    // The numbers before the edit are kept for undo.
    std::vector<OxidationNumberOverride> before = oxidationOverrides_;
    // A refused read has already shown its message, and no command goes on the stack.
    if (!ReadWithNumbers(after)) return;
    QString site;
    for (const std::string& label : labels) site += (site.isEmpty() ? "" : "-") + Q(label);
    // The push runs redo once, which only marks the command done.
    edits_->push(new OxidationNumberEdit(*this, std::move(before), std::move(after),
                                         QStringLiteral("Oxidation number %1 for %2").arg(typed, site)));
}

bool MainWindow::ReadWithNumbers(const std::vector<OxidationNumberOverride>& overrides)
{
    // Without a kept file there is nothing to read again.
    if (!openFile_) return false;
    const bool read = RunCommand([&] {
        BusyCursor busy;
        // Read into a copy (the settings go with it): a refusal leaves the
        // structure shown untouched.
        Model next = *model_;
        // Reading into the copy means a thrown error leaves model_ and the window as they were.
        LoadStructure(next, *openFile_, openBlock_, msg_, ReadingOptions(overrides));
        // Only a successful read clears the window and replaces the model.
        ClearForNewStructure();
        *model_ = std::move(next);
        // The overrides are recorded only when they were read without error.
        oxidationOverrides_ = overrides;
        ShowReadStructure();
    });
    // The refused text gives way to the numbers that still hold.
    if (!read) RunCommand([&] { FillTableView(); });
    return read;
}

void MainWindow::ShowCellTexts()
{
    const Model& m = *model_;
    spaceGroupPanel->setText(Q(m.spacegroup));
    aPanel->setText(Q(m.a));
    bPanel->setText(Q(m.b));
    cPanel->setText(Q(m.c));
    alphaPanel->setText(Q(m.alpha));
    betaPanel->setText(Q(m.beta));
    gammaPanel->setText(Q(m.gamma));
}

void MainWindow::ClearTableView(int rows)
{
    // The previous guard value is restored rather than cleared, so FillTableView can call this
    // without ending its own guard early.
    const bool filling = fillingTable_;
    fillingTable_ = true;
    siteTable->clearContents();
    siteTable->setRowCount(rows);
    fillingTable_ = filling;
}

void MainWindow::FillTableView()
{
    const Model& m = *model_;
    // The guard is held for the whole fill, so none of the setItem calls is taken for a user's
    // edit.
    fillingTable_ = true;
    const std::vector<SiteTableRow> view = SiteTableView(m.structure);
    // The count includes a row 0, so r runs from 1 like the model's rows and fills table row r -
    // 1; an empty view gives no rows.
    const int tableRows = static_cast<int>(view.size()) + 1;  // row 0 included
    ClearTableView(std::max(tableRows - 1, 0));
    const std::string pattern = CoordinatePattern(m.structure);
    for (int r = 1; r < tableRows; ++r) {
        const SiteTableRow& row = view[static_cast<std::size_t>(r - 1)];
        std::array<std::string, 12> cells = AtomGridRow(row, pattern);
        // The number as the user types it; a site still without one shows
        // nothing rather than a charge of 0.
        const std::vector<std::string> labels = RowLabels(row[1]);
        // A merged site counts as lacking when any one of its species has no number.
        const bool lacking = std::any_of(labels.begin(), labels.end(), [&](const std::string& l) {
            return std::find(m.SitesWithoutOxidationNumber.begin(), m.SitesWithoutOxidationNumber.end(), l) !=
                   m.SitesWithoutOxidationNumber.end();
        });
        // Column 3 shows the number as it is typed, from row[9], padded to 8 characters, or
        // nothing for a site without a number.
        cells[3] = lacking ? std::string() : PadLeft(TypedOxidationNumber(row[9]), 8);
        for (int col = 0; col <= 8; ++col) {
            auto* item = new QTableWidgetItem(Q(cells[static_cast<std::size_t>(col)]));
            // Long texts (mixed-site populations) in full on hovering.
            item->setToolTip(item->text());
            if (col == 3 && !lacking)
                item->setToolTip(Q("Charge of the site (occupancy \u00D7 oxidation number): " + row[3]));
            // The oxidation number of a site of the asymmetric unit can be
            // typed over; the structure is then read anew.
            const bool editable = col == 3 && r <= m.AClength + m.AAlength;
            // Only column 3 of asymmetric-unit rows keeps the editable flag.
            if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            siteTable->setItem(r - 1, col, item);
        }
    }
    fillingTable_ = false;
}

void MainWindow::RestoreColumnWidths()
{
    const std::array<int, 12>& widths = AtomGridColumnWidths();
    // The widths come from AtomGridColumnWidths, the same list that sized the left pane.
    for (int col = 0; col < 12; ++col) siteTable->setColumnWidth(col, widths[static_cast<std::size_t>(col)]);
}

// ---- Calculation and reports ------------------------------------------------

void MainWindow::CalculateClick()
{
    // Every failure of the calculation becomes an error box.
    RunCommand([&] { RunCalculation(); });
}

void MainWindow::RunCalculation()
{
    Model& m = *model_;
    BusyCursor busy;
    // A new calculation always shows the charge distribution, so the switch is labelled to go to
    // the geometry.
    geometryButton->setText(U(CoordinationGeometry));
    geometryAction_->setText(QStringLiteral("Coordination &geometry"));
    // Without usable coordination the reason has been shown and the
    // buttons stay as they were.
    if (!Calculate(m, msg_)) return;
    // The kind follows the shown side and the detailed box, never the geometry.
    const ReportKind kind = ResultKind(m.ShowCations, false, detailedCheck->isChecked());
    LoadResults(kind);
    ListResults(kind);
    // Calculated is set only after the report is shown; an exception before leaves it as it was.
    m.Calculated = true;
    // Calculate stays disabled until the settings dialog's OK or the autosave box enables it
    // again.
    calculateButton->setEnabled(false);
    sideButton->setEnabled(true);
    geometryButton->setEnabled(true);
    MarkOutOfDate(false);
    exportPictureAction_->setEnabled(true);
    exportPicturesAction_->setEnabled(true);
    pictures_->Refresh();
}

void MainWindow::LoadResults(ReportKind kind)
{
    const Model& m = *model_;
    // Zero-weight bonds are left out when the box is unticked.
    report_ = BuildReport(m, kind, !zeroWeightCheck->isChecked(), msg_);
    // With autosave on, Save As stays as it was.
    if (!autosaveCheck->isChecked()) saveAsButton->setEnabled(true);
}

void MainWindow::ListResults(ReportKind kind)
{
    const Model& m = *model_;
    // The lines are moved out and report_ is emptied, so each report built by LoadResults is shown
    // once; ListResults must follow LoadResults.
    const std::vector<std::string> lines = std::move(report_);
    report_.clear();
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    reportView->setPlainText(Q(text));
    // Save As, the zero-weight toggle and the caret tracking all use this kind.
    shownReport_ = kind;

    // The autosaved file is named from OutPath, Title and the kind's suffix and holds the pane's
    // lines; its own RunCommand keeps a write error from ending the command.
    if (autosaveCheck->isChecked()) {
        // A file that cannot be written is reported; the report stays shown.
        RunCommand([&] { WriteLinesFile(m.OutPath + m.Title + AutosaveSuffix(kind), PaneLines()); });
    }

    if (kind.Detailed()) {
        // A detailed report lists its sections and selects the first.
        sectionCombo->clear();
        for (const std::string& item : SectionItems(m, kind)) sectionCombo->addItem(Q(item));
        sectionCombo->setEnabled(true);
        sectionLabel->setEnabled(true);
        sectionCombo->setCurrentIndex(0);
    } else {
        sectionCombo->setEnabled(false);
        sectionLabel->setEnabled(false);
        // Index -1 leaves the combo blank.
        sectionCombo->setCurrentIndex(-1);
    }

    if (kind.Detailed() && kind.topic == ReportTopic::ChargeDistribution) {
        // When the settings leave out zero-weight bonds the box is unticked and locked; otherwise
        // the user may choose. Both happen only for a detailed charge distribution.
        if (m.settings.excludeZeroWeightBonds) {
            zeroWeightCheck->setChecked(false);
            zeroWeightCheck->setEnabled(false);
        } else {
            zeroWeightCheck->setEnabled(true);
        }
    } else {
        zeroWeightCheck->setEnabled(false);
    }
    detailedCheck->setEnabled(true);
}

void MainWindow::DetailedResultsClick()
{
    Model& m = *model_;
    // Read before the command, since the box has already changed when clicked is raised.
    const bool detailed = detailedCheck->isChecked();
    RunCommand([&] {
        // Before a calculation only the box changes.
        if (m.Calculated) {
            BusyCursor busy;
            const ReportKind kind = ResultKind(m.ShowCations, m.ShowingPolGeom, detailed);
            LoadResults(kind);
            ListResults(kind);
        }
    });
    // The section list is enabled for a detailed charge-distribution choice whether or not a
    // report was rebuilt.
    if (!m.ShowingPolGeom && detailed) {
        sectionCombo->setEnabled(true);
        sectionLabel->setEnabled(true);
    }
}

void MainWindow::OmitClick()
{
    const Model& m = *model_;
    // Without a calculation or a shown report there is nothing to rebuild; otherwise the same kind
    // is rebuilt with the new zero-weight choice.
    if (!m.Calculated || !shownReport_) return;
    RunCommand([&] {
        BusyCursor busy;
        LoadResults(*shownReport_);
        ListResults(*shownReport_);
    });
}

void MainWindow::AutosaveClick()
{
    // Save As is offered only when autosave is off and a calculation exists.
    saveAsButton->setEnabled(!autosaveCheck->isChecked() && model_->Calculated);
    // Calculate is enabled whenever every site has a number, even after a calculation.
    calculateButton->setEnabled(model_->SitesWithoutOxidationNumber.empty());
}

// ---- Side and view ------------------------------------------------------------

void MainWindow::ShowXCenteredClick()
{
    Model& m = *model_;
    geometryButton->setText(U(CoordinationGeometry));
    geometryAction_->setText(QStringLiteral("Coordination &geometry"));
    // The button names the side it switches to.
    m.ShowCations = !m.ShowCations;
    sideButton->setText(U(m.ShowCations ? AnionCentered : CationCentered));
    sideAction_->setText(m.ShowCations ? QStringLiteral("&Anion-centred polyhedra")
                                       : QStringLiteral("C&ation-centred polyhedra"));
    RunCommand([&] { RunCalculation(); });
}

void MainWindow::PolGeomClick()
{
    Model& m = *model_;
    // true labels the switch to go to the geometry, false to return to the charge distribution.
    auto showGeometryCommand = [this](bool toGeometry) {
        geometryButton->setText(U(toGeometry ? CoordinationGeometry : ChargeDistribution));
        geometryAction_->setText(toGeometry ? QStringLiteral("Coordination &geometry")
                                            : QStringLiteral("Cha&rge distribution"));
    };
    // Leaving the geometry view means calculating again, which shows the charge distribution, and
    // the side switch is enabled again.
    if (m.ShowingPolGeom) {
        showGeometryCommand(true);
        sideButton->setEnabled(true);
        RunCommand([&] { RunCalculation(); });
        return;
    }
    RunCommand([&] {
        BusyCursor busy;
        // The flag is set before RunGeometry and taken back when it fails.
        m.ShowingPolGeom = true;
        showGeometryCommand(false);
        const bool detailed = detailedCheck->isChecked();
        // The side cannot be switched while the geometry is shown.
        sideButton->setEnabled(false);
        if (!RunGeometry(m, msg_)) {
            // Too many faces: the face-limit message has been shown and the
            // charge-distribution view stays.
            m.ShowingPolGeom = false;
            showGeometryCommand(true);
            sideButton->setEnabled(true);
            return;
        }
        const ReportKind kind = ResultKind(m.ShowCations, true, detailed);
        LoadResults(kind);
        ListResults(kind);
        pictures_->Refresh();
    });
}

void MainWindow::TableRowChosen(int row)
{
    const Model& m = *model_;
    // Row changes caused by refilling the table are ignored.
    if (fillingTable_) return;
    // The row must match a model row from 1 to RowCount() - 1.
    if (row < 0 || row + 1 >= m.SG1.RowCount()) return;
    std::string label = m.SG1.Cell(1, row + 1);
    // Generated sites ("*Ti1") stand for their asymmetric-unit atom.
    if (!label.empty() && label[0] == '*') label.erase(0, 1);
    pictures_->SelectAtom(Q(label));
}

void MainWindow::ReportCaretMoved()
{
    // Only detailed reports have blocks headed by atom labels.
    if (!shownReport_ || !shownReport_->Detailed()) return;
    // A block of a detailed report begins with its atom's label at the
    // second column; the lines under it are indented further.
    constexpr int LinesSearched = 300;
    // Walks back at most 300 lines from the caret to a header: two spaces followed by a non-space.
    // Its first word is tried as a label, "  Ti1  ..." giving "Ti1", and the search stops at the
    // first label the pictures know.
    QTextBlock b = reportView->textCursor().block();
    for (int n = 0; b.isValid() && n < LinesSearched; b = b.previous(), ++n) {
        const QString line = b.text();
        if (line.size() < 3 || !line.startsWith(QLatin1String("  ")) || line.at(2).isSpace()) continue;
        if (pictures_->SelectAtom(line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty))) return;
    }
}

void MainWindow::SectionSelected(int index)
{
    // -1 comes when the combo is cleared.
    if (index < 0) return;
    // The combo text is turned into the text searched for; no line containing it means nothing
    // happens.
    const std::string search = SectionSearchText(sectionCombo->itemText(index).toStdString());
    const int found = FindLineContaining(PaneLines(), search);
    if (found < 0) return;

    const int caretLine = reportView->textCursor().blockNumber();
    QTextCursor cursor(reportView->document()->findBlockByNumber(found));
    // The whole title line is selected.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    reportView->setTextCursor(cursor);
    reportView->setFocus();
    // Brought into view at the bottom edge, the section title is moved to
    // the top of the pane.
    if (found > caretLine + LinesVisible()) {
        // Only when the title lies more than one pane below the caret: a page down and one line
        // back up.
        reportView->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        reportView->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    }
    // The report is scrolled back to its left edge.
    reportView->horizontalScrollBar()->setValue(0);
}

// ---- Other commands --------------------------------------------------------------

void MainWindow::BondsClick()
{
    Model& m = *model_;
    // The dialog offers the bond types present, so the spheres are searched
    // with the current settings first. When that search fails its message
    // has been shown and the dialog still opens: it is where a radius that
    // is too low or too high gets mended.
    const bool prepared = RunCommand([&] {
        // The busy cursor covers the sphere search.
        BusyCursor busy;
        PrepareSettings(m, msg_);
    });
    // Only an exception from PrepareSettings keeps the dialog closed.
    if (!prepared) return;
    SettingsDialog dialog(m, *dialogs_, this);
    // Any result other than BondsDialogOK leaves the window as it was.
    if (dialogs_->ExecModal(dialog) != BondsDialogOK) return;
    // What is shown was calculated with the settings before.
    if (m.Calculated) MarkOutOfDate(true);
    // Calculate is enabled, and the geometry waits for a new calculation.
    calculateButton->setEnabled(true);
    geometryButton->setEnabled(false);
    // The box follows the new zero-weight setting.
    zeroWeightCheck->setChecked(!m.settings.excludeZeroWeightBonds);
}

void MainWindow::ExportAtomTableClick()
{
    const Model& m = *model_;
    // A table with only its row 0 has no sites to export.
    if (m.SG1.RowCount() <= 1) return;
    const Dialogs::SaveAnswer answer = dialogs_->AskSaveFileName(this, Q(m.Title + "-atoms.csv"),
                                                                 {QStringLiteral("CSV atom table (*.csv)")}, 1);
    if (answer.path.isEmpty()) return;
    QString path = answer.path;
    // A name typed without a suffix gets ".csv": "cell" becomes "cell.csv".
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
    RunCommand([&] {
        BusyCursor busy;
        WriteLinesFile(path.toStdString(), AtomTableCsvLines(m.structure));
    });
}

// Every polyhedron of the side shown as kavrin-cli --svg writes them, with
// the ligands the pictures show.
void MainWindow::ExportPicturesClick()
{
    const Model& m = *model_;
    // The pictures exist only after a calculation.
    if (!m.Calculated) return;
    const QString folder = dialogs_->AskFolder(this, QStringLiteral("Export polyhedron pictures into"));
    if (folder.isEmpty()) return;
    RunCommand([&] {
        BusyCursor busy;
        // One SVG file per polyhedron of the shown side, named by PolyhedronPictures and written
        // into the chosen folder.
        const Side side = ShownSide(m);
        for (const NamedPicture& picture : PolyhedronPictures(m, side, pictures_->Ligands()))
            WriteSvgFile(QDir(folder).filePath(Q(picture.fileName)).toStdString(), picture.svg);
    });
}

void MainWindow::CopyClick()
{
    // The table's selected cells as tab-separated rows; otherwise the
    // report's selection.
    const QList<QTableWidgetSelectionRange> ranges = siteTable->selectedRanges();
    // The table is copied only while it has the focus and a selection; each selected row becomes
    // one line of tab-separated cells ending in a newline: a 2x2 selection gives "a\tb\nc\td\n".
    if (siteTable->hasFocus() && !ranges.isEmpty()) {
        QString text;
        for (const QTableWidgetSelectionRange& range : ranges)
            for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
                QStringList cells;
                // Cells without an item are copied as empty text; padding around each text is
                // trimmed.
                for (int col = range.leftColumn(); col <= range.rightColumn(); ++col)
                    cells << (siteTable->item(row, col) ? siteTable->item(row, col)->text().trimmed() : QString());
                text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
            }
        QGuiApplication::clipboard()->setText(text);
        return;
    }
    // Otherwise the report's selection is copied, and nothing when it has none.
    if (reportView->textCursor().hasSelection()) reportView->copy();
}

void MainWindow::ManualClick()
{
    const QString path = ManualPath();
    QFile file(path);
    // A manual that is missing or cannot be read gives a warning instead of a window.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        ShowText("The manual (README.md) was not found beside the program: it is installed in share/doc/kavrin.",
                 MessageIcon::Warning);
        return;
    }
    // The window is looked up by object name: it is built and filled once, and later commands only
    // show and raise it.
    auto* manual = findChild<QDialog*>(QStringLiteral("ManualWindow"));
    if (!manual) {
        manual = new QDialog(this);
        manual->setObjectName(QStringLiteral("ManualWindow"));
        manual->setWindowTitle(QStringLiteral("Kavrin Manual"));
        auto* browser = new QTextBrowser(manual);
        browser->setObjectName(QStringLiteral("ManualText"));
        browser->setOpenExternalLinks(true);
        // The file's bytes are read as UTF-8 Markdown; links open outside the program.
        browser->setMarkdown(U(file.readAll()));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, manual);
        connect(buttons, &QDialogButtonBox::rejected, manual, &QDialog::close);
        auto* layout = new QVBoxLayout(manual);
        layout->addWidget(browser);
        layout->addWidget(buttons);
        // Most of a small screen, a comfortable page on a large one.
        const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 700);
        // 90 percent of the screen, at most 900 by 1000; without a screen a 1024x700 area is
        // assumed.
        manual->resize(std::min(900, available.width() * 9 / 10), std::min(1000, available.height() * 9 / 10));
    }
    manual->show();
    manual->raise();
    manual->activateWindow();
}

void MainWindow::AboutClick()
{
    // The About box is kept from the constructor and shown modally each time.
    dialogs_->ExecModal(*about_);
}

void MainWindow::SaveAsClick()
{
    const Model& m = *model_;
    // Only a shown report can be saved.
    if (!shownReport_) return;
    const ReportKind kind = *shownReport_;
    // The filters depend on the report kind; the entry chosen, counted from 1, picks what is
    // written.
    const SaveFilters filters = SaveAsFilters(kind);
    QStringList entries;
    for (const std::string& e : filters.entries) entries << Q(e);
    const Dialogs::SaveAnswer answer =
        dialogs_->AskSaveFileName(this, Q(m.Title + SaveAsSuffix(kind)), entries, filters.preselected);
    if (answer.path.isEmpty()) return;
    const std::string file = answer.path.toStdString();
    RunCommand([&] {
        BusyCursor busy;
        // The field separator follows the user's decimal point.
        const char sep = UserCsvSeparator();
        const Side side = kind.side;
        switch (SaveAsTarget(kind, answer.entry)) {
            case SaveTarget::ShownText:
                WriteLinesFile(file, PaneLines());
                break;
            case SaveTarget::SummaryCSV:
                SaveCSV(m, side, file, sep);
                break;
            case SaveTarget::OppBondsCSV:
                SaveOppBondsCSV(m, file, sep);
                break;
            case SaveTarget::Averages123_45CSV:
                Save123_45AveragesCSV(m, file, sep);
                break;
            case SaveTarget::PolGeomCSV:
                SavePolGeomCSV(m, side, file, sep);
                break;
        }
    });
}

}  // namespace kavrin::ui
