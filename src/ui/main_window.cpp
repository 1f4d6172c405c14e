#include "ui/main_window.hpp"

#include <algorithm>
#include <exception>
#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "calc/bond_types.hpp"
#include "calc/bond_valence.hpp"
#include "calc/driver.hpp"
#include "geometry/geometry_run.hpp"
#include "input/cif_reader.hpp"
#include "input/oxidation_number_text.hpp"
#include "input/text_file.hpp"
#include "model/number_text.hpp"
#include "reports/geometry_csv.hpp"
#include "reports/report_framework.hpp"
#include "reports/summary_csv.hpp"
#include "reports/text_output.hpp"
#include "ui/about_box.hpp"
#include "ui/picture_dock.hpp"
#include "ui/result_kinds.hpp"
#include "ui/settings_dialog.hpp"

namespace kavrin::ui {

namespace {

constexpr char AnionCentered[] = ">> Anion-centered";
constexpr char CationCentered[] = ">> Cation-centered";
constexpr char CoordinationGeometry[] = "Coordination geometry";
constexpr char ChargeDistribution[] = "Charge distribution";

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

QLabel* NewPanel(QWidget* parent, const char* name)
{
    auto* panel = new QLabel(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setMinimumWidth(70);
    panel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return panel;
}

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QCheckBox* NewCheckBox(QWidget* parent, const char* name, const char* caption)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The fixed-pitch font of the reports and the table: the desktop's own,
// or a common monospaced family where the platform names none.
QFont FixedPitchFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(font).fixedPitch()) return font;
    font = QFont();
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
    const QString point = QLocale().decimalPoint();
    return CsvSeparator(point == QStringLiteral(".") ? '.' : ',');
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
        const bool fits = fontMetrics().horizontalAdvance(text()) <= contentsRect().width();
        setAlignment(Qt::AlignVCenter | (fits ? Qt::AlignLeft : Qt::AlignRight));
    }
};

void MainWindow::WindowMessages::Show(const std::string& text)
{
    w_.ShowText(text);
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), model_(std::make_unique<Model>()), dialogs_(&desktop_), msg_(*this)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QString::fromUtf8(WindowCaption));
    setMaximumSize(2560, 1440);
    model_->InstalledBVSParmFile = InstalledParameterFile(QCoreApplication::applicationDirPath().toStdString());
    about_ = new AboutBox(this);
    BuildControls();
    ShowStartState();
}

MainWindow::~MainWindow() = default;

void MainWindow::SetDialogs(Dialogs& dialogs)
{
    dialogs_ = &dialogs;
    pictures_->SetDialogs(dialogs);
}

void MainWindow::BuildControls()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);
    const QFont fixed = FixedPitchFont();

    // Left: commands, cell and space group, the atom-site table.
    auto* left = new QWidget(central);
    OpenFileButton = NewButton(left, "OpenFileButton", "Open...");
    FileNamePanel = new PathPanel(left);
    FileNamePanel->setObjectName(QStringLiteral("FileNamePanel"));
    FileNamePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    FileNamePanel->setMinimumWidth(200);
    FileNamePanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    BondsButton = NewButton(left, "BondsButton", "Calculation settings...");
    CalculateButton = NewButton(left, "CalculateButton", "Calculate");
    SaveAsButton = NewButton(left, "SaveAsButton", "Save as...");
    AboutButton = NewButton(left, "AboutButton", "About...");
    QuitButton = NewButton(left, "QuitButton", "Quit");
    DetailedResults = NewCheckBox(left, "DetailedResults", "Detailed results        ");
    OmitCheckBox = NewCheckBox(left, "OmitCheckBox", "Show zero-weight bonds");
    AutosaveCheck = NewCheckBox(left, "AutosaveCheck", "Autosave results");

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(OpenFileButton);
    fileRow->addWidget(FileNamePanel, 1);
    auto* commandRow = new QHBoxLayout;
    for (QPushButton* b : {BondsButton, CalculateButton, SaveAsButton, AboutButton, QuitButton})
        commandRow->addWidget(b);
    commandRow->addStretch();
    auto* optionRow = new QHBoxLayout;
    for (QCheckBox* b : {DetailedResults, OmitCheckBox, AutosaveCheck}) optionRow->addWidget(b);
    optionRow->addStretch();

    auto* spaceGroupBox = new QGroupBox(QStringLiteral("  Space group  "), left);
    SpaceGroupPanel = NewPanel(spaceGroupBox, "SpaceGroupPanel");
    SpaceGroupPanel->setMinimumWidth(110);
    auto* spaceGroupLayout = new QVBoxLayout(spaceGroupBox);
    spaceGroupLayout->addWidget(SpaceGroupPanel);
    spaceGroupLayout->addStretch();

    auto* cellBox = new QGroupBox(QStringLiteral("  Unit-cell  "), left);
    auto* cellLayout = new QGridLayout(cellBox);
    const std::pair<const char*, QLabel**> cellPanels[] = {{"a", &aPanel},       {"b", &bPanel},
                                                           {"c", &cPanel},       {"alpha", &alphaPanel},
                                                           {"beta", &betaPanel}, {"gamma", &gammaPanel}};
    int column = 0;
    for (const auto& [caption, panel] : cellPanels) {
        *panel = NewPanel(cellBox, (std::string(caption) + "Panel").c_str());
        cellLayout->addWidget(new QLabel(QString::fromLatin1(caption), cellBox), 0, column, Qt::AlignHCenter);
        cellLayout->addWidget(*panel, 1, column);
        ++column;
    }
    auto* structureRow = new QHBoxLayout;
    structureRow->addWidget(spaceGroupBox);
    structureRow->addWidget(cellBox, 1);

    Atoms = new QLabel(QStringLiteral("Atoms                                  (*) - symmetry generated atoms"), left);
    Atoms->setObjectName(QStringLiteral("Atoms"));

    SG2 = new QTableWidget(left);
    SG2->setObjectName(QStringLiteral("SG2"));
    SG2->setColumnCount(12);
    SG2->setFont(fixed);
    // Only the oxidation numbers of the asymmetric unit are editable (their
    // items say so); a double click keeps restoring the column widths.
    SG2->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                         QAbstractItemView::SelectedClicked);
    SG2->verticalHeader()->setVisible(false);
    SG2->verticalHeader()->setDefaultSectionSize(QFontMetrics(fixed).height() + 4);
    // Captions in a narrow sans-serif face: the column widths are fixed.
    QFont captionFont;
    captionFont.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow")});
    captionFont.setPointSize(8);
    SG2->horizontalHeader()->setFont(captionFont);
    SG2->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    SG2->horizontalHeader()->setHighlightSections(false);
    SG2->horizontalHeader()->setMinimumSectionSize(1);
    QStringList captions;
    for (const std::string& caption : AtomGridCaptions()) captions << Q(caption);
    SG2->setHorizontalHeaderLabels(captions);
    RestoreColumnWidths();
    connect(SG2, &QTableWidget::cellDoubleClicked, this, [this](int, int) { RestoreColumnWidths(); });
    connect(SG2, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!fillingTable_ && item->column() == 3) OxidationNumberEdited(item->row());
    });

    CifTime = new QLabel(left);
    CifTime->setObjectName(QStringLiteral("CifTime"));
    CifTime->hide();

    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->addLayout(fileRow);
    leftLayout->addLayout(commandRow);
    leftLayout->addLayout(optionRow);
    leftLayout->addLayout(structureRow);
    leftLayout->addWidget(Atoms);
    leftLayout->addWidget(SG2, 1);
    leftLayout->addWidget(CifTime);

    // Right: side switch, geometry view, sections and the report pane.
    auto* right = new QWidget(central);
    ShowXCenteredButton = NewButton(right, "ShowXCenteredButton", AnionCentered);
    PolGeomButton = NewButton(right, "PolGeomButton", CoordinationGeometry);
    SectionComboLabel = new QLabel(QStringLiteral("Go to section:"), right);
    SectionComboLabel->setObjectName(QStringLiteral("SectionComboLabel"));
    SectionCombo = new QComboBox(right);
    SectionCombo->setObjectName(QStringLiteral("SectionCombo"));
    SectionCombo->setFont(fixed);
    SectionCombo->setMaxVisibleItems(7);
    SectionCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    SectionCombo->setMinimumContentsLength(20);
    SectionComboLabel->setBuddy(SectionCombo);

    Memo1 = new QPlainTextEdit(right);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setFont(fixed);

    auto* viewRow = new QHBoxLayout;
    viewRow->addWidget(ShowXCenteredButton);
    viewRow->addWidget(PolGeomButton);
    viewRow->addSpacing(16);
    viewRow->addWidget(SectionComboLabel);
    viewRow->addWidget(SectionCombo, 1);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addLayout(viewRow);
    rightLayout->addWidget(Memo1, 1);

    auto* splitter = new QSplitter(Qt::Horizontal, central);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // The table gets the room of its columns, the report pane the rest.
    int tableWidth = 2 * SG2->frameWidth() + SG2->verticalScrollBar()->sizeHint().width();
    for (int w : AtomGridColumnWidths()) tableWidth += w;
    // On a small screen the table gives up room first: its columns scroll,
    // while the reports need about 100 characters.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1920;
    splitter->setSizes({std::min(tableWidth + 40, screenWidth * 2 / 5), 1000});
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter);

    connect(OpenFileButton, &QPushButton::clicked, this, &MainWindow::OpenFileClick);
    connect(BondsButton, &QPushButton::clicked, this, &MainWindow::BondsClick);
    connect(CalculateButton, &QPushButton::clicked, this, &MainWindow::CalculateClick);
    connect(SaveAsButton, &QPushButton::clicked, this, &MainWindow::SaveAsClick);
    connect(AboutButton, &QPushButton::clicked, this, &MainWindow::AboutClick);
    connect(QuitButton, &QPushButton::clicked, this, &QWidget::close);
    // Only the user's clicks act; the window's own changes of a box do not.
    connect(DetailedResults, &QCheckBox::clicked, this, &MainWindow::DetailedResultsClick);
    connect(OmitCheckBox, &QCheckBox::clicked, this, &MainWindow::OmitClick);
    connect(AutosaveCheck, &QCheckBox::clicked, this, &MainWindow::AutosaveClick);
    connect(ShowXCenteredButton, &QPushButton::clicked, this, &MainWindow::ShowXCenteredClick);
    connect(PolGeomButton, &QPushButton::clicked, this, &MainWindow::PolGeomClick);
    connect(SectionCombo, qOverload<int>(&QComboBox::activated), this, &MainWindow::SectionSelected);

    pictures_ = new PictureDock(*model_, *dialogs_, this);
    addDockWidget(Qt::RightDockWidgetArea, pictures_);
    connect(SG2, &QTableWidget::currentCellChanged, this, [this](int row) { TableRowChosen(row); });
    connect(Memo1, &QPlainTextEdit::cursorPositionChanged, this, &MainWindow::ReportCaretMoved);
}

void MainWindow::ShowStartState()
{
    DetailedResults->setChecked(false);
    OmitCheckBox->setChecked(true);
    AutosaveCheck->setChecked(false);
    for (QWidget* w : std::initializer_list<QWidget*>{CalculateButton, BondsButton, SaveAsButton, ShowXCenteredButton,
                                                      PolGeomButton, SectionCombo, SectionComboLabel})
        w->setEnabled(false);
    ClearTableView(99);
}

template <class Command>
bool MainWindow::RunCommand(Command&& command)
{
    try {
        command();
        return true;
    } catch (const CommandError& e) {
        ShowText(e.what());
    } catch (const std::exception& e) {
        ShowText(e.what());
    }
    return false;
}

void MainWindow::ShowText(const std::string& text)
{
    dialogs_->ShowMessage(this, Q(text));
}

std::vector<std::string> MainWindow::PaneLines() const
{
    std::vector<std::string> lines;
    for (QTextBlock b = Memo1->document()->begin(); b.isValid(); b = b.next()) lines.push_back(b.text().toStdString());
    return lines;
}

int MainWindow::LinesVisible() const
{
    const QFontMetrics fm(Memo1->font());
    return Memo1->viewport()->height() / (fm.height() + fm.leading());
}

// ---- Opening a structure -----------------------------------------------------

void MainWindow::OpenFileClick()
{
    // A cancelled dialog leaves the structure, its settings and its results
    // as they were: the window keeps offering them.
    const QString path = dialogs_->AskOpenFileName(this);
    if (path.isEmpty()) return;
    Model& m = *model_;
    m.FirstBondSpecific = true;
    m.IsHydrogen = false;
    m.ExZeroW = false;
    OpenStructure(path);
}

bool MainWindow::OpenStructure(const QString& path)
{
    Model& m = *model_;
    return RunCommand([&] {
        BusyCursor busy;
        auto clearWindow = [&] { ClearForNewStructure(); };

        const std::string file = path.toStdString();
        std::optional<CifFile> cif;
        try {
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
            if (chosen < 0) return;
            block = static_cast<std::size_t>(chosen);
        }
        clearWindow();
        FileNamePanel->SetPath(QLatin1Char(' ') + QFileInfo(path).absoluteFilePath() + QLatin1Char(' '));
        openPath_ = file;
        openBlock_ = block;
        oxidationOverrides_.clear();
        try {
            cif->Read(m, block, msg_, ReadingOptions());
        } catch (...) {
            // The panels show what was read before the message.
            ShowCellTexts();
            throw;
        }
        ShowReadStructure();
    });
}

void MainWindow::ClearForNewStructure()
{
    SectionCombo->setEnabled(false);
    SectionCombo->clear();
    SectionComboLabel->setEnabled(false);
    ShowXCenteredButton->setEnabled(false);
    ShowXCenteredButton->setText(QString::fromUtf8(AnionCentered));
    SaveAsButton->setEnabled(false);
    // The geometry of a structure needs its calculation first.
    PolGeomButton->setEnabled(false);
    PolGeomButton->setText(QString::fromUtf8(CoordinationGeometry));
    ClearTableView(99);
    Memo1->clear();
    pictures_->Clear();
}

// A structure whose file gives no oxidation numbers, and for which none
// can be assigned, is still shown: the numbers are typed into the table.
ReadOptions MainWindow::ReadingOptions() const
{
    ReadOptions options;
    options.overrides = oxidationOverrides_;
    options.oxidationNumbersOptional = true;
    options.missingNumbersHint = "Type them into the Oxidation nr. column of the atom table.";
    return options;
}

void MainWindow::ShowReadStructure()
{
    const Model& m = *model_;
    ShowCellTexts();
    FillTableView();
    CifTime->setText(Q("Time elapsed: " + FF("0.000", m.timeelapsed2) + " s"));
    const bool numbered = m.SitesWithoutOxidationNumber.empty();
    BondsButton->setEnabled(numbered);
    CalculateButton->setEnabled(numbered);
    CalculateButton->setFocus();
}

void MainWindow::OxidationNumberEdited(int row)
{
    Model& m = *model_;
    const int r = row + 1;
    QTableWidgetItem* item = SG2->item(row, 3);
    if (!item || r > m.AClength + m.AAlength) return;
    // The rule of --ox: decimals give the mean number of a mixed-valence site.
    const std::optional<double> value = ReadOxidationNumber(item->text().trimmed().toStdString());
    if (!value) {
        dialogs_->ShowMessage(this, QStringLiteral("Error reading charges."));
        FillTableView();
        return;
    }
    // Every species of a merged site takes the number.
    std::string labels = m.SG1.Cell(1, r);
    for (std::size_t start = 0; start <= labels.size();) {
        const std::size_t end = std::min(labels.find('-', start), labels.size());
        const std::string label = labels.substr(start, end - start);
        std::erase_if(oxidationOverrides_, [&](const OxidationNumberOverride& o) { return o.name == label; });
        oxidationOverrides_.push_back({label, *value});
        start = end + 1;
    }
    RunCommand([&] {
        BusyCursor busy;
        ClearForNewStructure();
        CifFile::Open(openPath_).Read(m, openBlock_, msg_, ReadingOptions());
        ShowReadStructure();
    });
}

void MainWindow::ShowCellTexts()
{
    const Model& m = *model_;
    SpaceGroupPanel->setText(Q(m.spacegroup));
    aPanel->setText(Q(m.a));
    bPanel->setText(Q(m.b));
    cPanel->setText(Q(m.c));
    alphaPanel->setText(Q(m.alpha));
    betaPanel->setText(Q(m.beta));
    gammaPanel->setText(Q(m.gamma));
}

void MainWindow::ClearTableView(int rows)
{
    SG2->clearContents();
    SG2->setRowCount(rows);
}

void MainWindow::FillTableView()
{
    const Model& m = *model_;
    fillingTable_ = true;
    const int tableRows = m.SG1.RowCount();  // row 0 included
    ClearTableView((tableRows < 100 ? 200 : tableRows) - 1);
    const std::string pattern = CoordinatePattern(m);
    for (int r = 1; r < tableRows; ++r) {
        const std::array<std::string, 12> cells = AtomGridRow(m, r, pattern);
        for (int col = 0; col <= 8; ++col) {
            auto* item = new QTableWidgetItem(Q(cells[static_cast<std::size_t>(col)]));
            // Long texts (mixed-site populations) in full on hovering.
            item->setToolTip(item->text());
            // The oxidation number of a site of the asymmetric unit can be
            // typed over; the structure is then read anew.
            const bool editable = col == 3 && r <= m.AClength + m.AAlength;
            if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            SG2->setItem(r - 1, col, item);
        }
    }
    fillingTable_ = false;
}

void MainWindow::RestoreColumnWidths()
{
    const std::array<int, 12>& widths = AtomGridColumnWidths();
    for (int col = 0; col < 12; ++col) SG2->setColumnWidth(col, widths[static_cast<std::size_t>(col)]);
}

// ---- Calculation and reports ------------------------------------------------

void MainWindow::CalculateClick()
{
    RunCommand([&] { RunCalculation(); });
}

void MainWindow::RunCalculation()
{
    Model& m = *model_;
    BusyCursor busy;
    PolGeomButton->setText(QString::fromUtf8(CoordinationGeometry));
    // Without usable coordination the reason has been shown and the
    // buttons stay as they were.
    if (!Calculate(m, msg_)) return;
    const int kind = ResultKind(m.ShowCations, false, DetailedResults->isChecked());
    LoadResults(kind);
    ListResults(kind);
    m.Calculated = true;
    CalculateButton->setEnabled(false);
    ShowXCenteredButton->setEnabled(true);
    PolGeomButton->setEnabled(true);
    pictures_->Refresh();
}

void MainWindow::LoadResults(int kind)
{
    Model& m = *model_;
    report_ = BuildReport(m, kind, !OmitCheckBox->isChecked(), msg_);
    if (!AutosaveCheck->isChecked()) SaveAsButton->setEnabled(true);
}

void MainWindow::ListResults(int kind)
{
    Model& m = *model_;
    const std::vector<std::string> lines = std::move(report_);
    report_.clear();
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text += '\n';
        text += lines[i];
    }
    Memo1->setPlainText(Q(text));
    m.CurrentResults = kind;

    if (AutosaveCheck->isChecked()) {
        // A file that cannot be written is reported; the report stays shown.
        RunCommand([&] { WriteLinesFile(m.OutPath + m.Title + AutosaveSuffix(kind), PaneLines()); });
    }

    if (IsDetailedKind(kind)) {
        SectionCombo->clear();
        for (const std::string& item : SectionItems(m, kind)) SectionCombo->addItem(Q(item));
        SectionCombo->setEnabled(true);
        SectionComboLabel->setEnabled(true);
        SectionCombo->setCurrentIndex(0);
    } else {
        SectionCombo->setEnabled(false);
        SectionComboLabel->setEnabled(false);
        SectionCombo->setCurrentIndex(-1);
    }

    if (kind == DetailedCationCD || kind == DetailedAnionCD) {
        if (m.ExZeroW) {
            OmitCheckBox->setChecked(false);
            OmitCheckBox->setEnabled(false);
        } else {
            OmitCheckBox->setEnabled(true);
        }
    } else {
        OmitCheckBox->setEnabled(false);
    }
    DetailedResults->setEnabled(true);
}

void MainWindow::DetailedResultsClick()
{
    Model& m = *model_;
    const bool detailed = DetailedResults->isChecked();
    RunCommand([&] {
        if (m.Calculated) {
            BusyCursor busy;
            const int kind = ResultKind(m.ShowCations, m.ShowingPolGeom, detailed);
            LoadResults(kind);
            ListResults(kind);
        }
    });
    if (!m.ShowingPolGeom && detailed) {
        SectionCombo->setEnabled(true);
        SectionComboLabel->setEnabled(true);
    }
}

void MainWindow::OmitClick()
{
    Model& m = *model_;
    if (!m.Calculated) return;
    RunCommand([&] {
        BusyCursor busy;
        LoadResults(m.CurrentResults);
        ListResults(m.CurrentResults);
    });
}

void MainWindow::AutosaveClick()
{
    SaveAsButton->setEnabled(!AutosaveCheck->isChecked() && model_->Calculated);
    CalculateButton->setEnabled(model_->SitesWithoutOxidationNumber.empty());
}

// ---- Side and view ------------------------------------------------------------

void MainWindow::ShowXCenteredClick()
{
    Model& m = *model_;
    PolGeomButton->setText(QString::fromUtf8(CoordinationGeometry));
    if (ShowXCenteredButton->text() == QString::fromUtf8(AnionCentered)) {
        m.ShowCations = false;
        ShowXCenteredButton->setText(QString::fromUtf8(CationCentered));
    } else {
        m.ShowCations = true;
        ShowXCenteredButton->setText(QString::fromUtf8(AnionCentered));
    }
    RunCommand([&] { RunCalculation(); });
}

void MainWindow::PolGeomClick()
{
    Model& m = *model_;
    if (PolGeomButton->text() == QString::fromUtf8(ChargeDistribution)) {
        PolGeomButton->setText(QString::fromUtf8(CoordinationGeometry));
        ShowXCenteredButton->setEnabled(true);
        RunCommand([&] { RunCalculation(); });
        return;
    }
    RunCommand([&] {
        BusyCursor busy;
        m.ShowingPolGeom = true;
        PolGeomButton->setText(QString::fromUtf8(ChargeDistribution));
        const bool detailed = DetailedResults->isChecked();
        ShowXCenteredButton->setEnabled(false);
        if (!RunGeometry(m, msg_)) {
            // Too many faces: the face-limit message has been shown and the
            // charge-distribution view stays.
            m.ShowingPolGeom = false;
            PolGeomButton->setText(QString::fromUtf8(CoordinationGeometry));
            ShowXCenteredButton->setEnabled(true);
            return;
        }
        const int kind = ResultKind(m.ShowCations, true, detailed);
        LoadResults(kind);
        ListResults(kind);
        pictures_->Refresh();
    });
}

void MainWindow::TableRowChosen(int row)
{
    const Model& m = *model_;
    if (row < 0 || row + 1 >= m.SG1.RowCount()) return;
    std::string label = m.SG1.Cell(1, row + 1);
    // Generated sites ("*Ti1") stand for their asymmetric-unit atom.
    if (!label.empty() && label[0] == '*') label.erase(0, 1);
    pictures_->SelectAtom(Q(label));
}

void MainWindow::ReportCaretMoved()
{
    if (!IsDetailedKind(model_->CurrentResults)) return;
    // A block of a detailed report begins with its atom's label at the
    // second column; the lines under it are indented further.
    constexpr int LinesSearched = 300;
    QTextBlock b = Memo1->textCursor().block();
    for (int n = 0; b.isValid() && n < LinesSearched; b = b.previous(), ++n) {
        const QString line = b.text();
        if (line.size() < 3 || !line.startsWith(QLatin1String("  ")) || line.at(2).isSpace()) continue;
        if (pictures_->SelectAtom(line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty))) return;
    }
}

void MainWindow::SectionSelected(int index)
{
    if (index < 0) return;
    const std::string search = SectionSearchText(SectionCombo->itemText(index).toStdString());
    const int found = FindLineContaining(PaneLines(), search);
    if (found < 0) return;

    const int caretLine = Memo1->textCursor().blockNumber();
    QTextCursor cursor(Memo1->document()->findBlockByNumber(found));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    Memo1->setTextCursor(cursor);
    Memo1->setFocus();
    // Brought into view at the bottom edge, the section title is moved to
    // the top of the pane.
    if (found > caretLine + LinesVisible()) {
        Memo1->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        Memo1->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    }
    Memo1->horizontalScrollBar()->setValue(0);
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
        BusyCursor busy;
        PrepareSettings(m, msg_);
    });
    if (!prepared) return;
    TBondsDialog dialog(m, *dialogs_, this);
    if (dialogs_->ExecModal(dialog) != BondsDialogOK) return;
    CalculateButton->setEnabled(true);
    PolGeomButton->setEnabled(false);
    OmitCheckBox->setChecked(!m.ExZeroW);
}

void MainWindow::AboutClick()
{
    dialogs_->ExecModal(*about_);
}

void MainWindow::SaveAsClick()
{
    Model& m = *model_;
    const int kind = m.CurrentResults;
    const SaveFilters filters = SaveAsFilters(kind);
    QStringList entries;
    for (const std::string& e : filters.entries) entries << Q(e);
    const Dialogs::SaveAnswer answer =
        dialogs_->AskSaveFileName(this, Q(m.Title + SaveAsSuffix(kind)), entries, filters.preselected);
    if (answer.path.isEmpty()) return;
    const std::string file = answer.path.toStdString();
    RunCommand([&] {
        BusyCursor busy;
        const char sep = UserCsvSeparator();
        const int side = kind == SummaryCationCD || kind == SummaryCationGeom ? 1 : 2;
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
