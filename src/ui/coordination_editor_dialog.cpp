/*
 * A dialog to view and change the coordination sphere of each central atom, one side (cations or
 * anions) at a time. Every non-spontaneous showing reloads data_ through LoadData. The combo lists
 * the side's central atoms, and the table shows the ligand rows of the chosen one. An entry holds
 * space-separated texts: element 0 is the header (column 0 the atom, column 2 the coordination
 * number), and the rest are ligand rows. A double click or a typed number moves the boundary
 * through SetBoundary. OK writes data_ back through ApplyCoordinationEditor; Cancel applies
 * nothing.
 */
#include "ui/coordination_editor_dialog.hpp"

#include <algorithm>

#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "model/text_helpers.hpp"
#include "ui/dialogs.hpp"

namespace kavrin::ui {

namespace {

// The side button names the side a click switches to: while cations are shown, it reads "Anion
// centered".
constexpr char AnionCentered[] = ">> Anion centered";
constexpr char CationCentered[] = ">> Cation centered";

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

QFont FixedPitchFont()
{
    // The system's fixed font is kept only if it really is fixed pitch; otherwise a list of
    // monospace families is tried. Equal-width letters keep the space-separated columns aligned.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(font).fixedPitch()) return font;
    font = QFont();
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                      QStringLiteral("Courier New"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

}  // namespace

CoordinationEditorDialog::CoordinationEditorDialog(Model& m, Messages& msg, QWidget* parent) : QDialog(parent), m_(m), msg_(msg)
{
    setObjectName(QStringLiteral("MCD"));
    setWindowTitle(QStringLiteral("Set Coordination"));
    BuildControls();
}

void CoordinationEditorDialog::BuildControls()
{
    const QFont fixed = FixedPitchFont();

    auto* atomLabel = new QLabel(QStringLiteral("Central atom"), this);
    centralAtomCombo = new QComboBox(this);
    centralAtomCombo->setObjectName(QStringLiteral("centralAtomCombo"));
    centralAtomCombo->setFont(fixed);
    centralAtomCombo->setMaxVisibleItems(20);
    centralAtomCombo->setMinimumContentsLength(12);
    atomLabel->setBuddy(centralAtomCombo);

    previousButton = new QPushButton(QStringLiteral("< Previous"), this);
    previousButton->setObjectName(QStringLiteral("previousButton"));
    nextButton = new QPushButton(QStringLiteral("Next >"), this);
    nextButton->setObjectName(QStringLiteral("nextButton"));
    sideButton = new QPushButton(QString::fromLatin1(AnionCentered), this);
    sideButton->setObjectName(QStringLiteral("sideButton"));

    auto* cnLabel = new QLabel(QStringLiteral("Coordination number"), this);
    coordinationNumberEdit = new QLineEdit(this);
    coordinationNumberEdit->setObjectName(QStringLiteral("coordinationNumberEdit"));
    coordinationNumberEdit->setMaximumWidth(60);
    cnLabel->setBuddy(coordinationNumberEdit);

    ligandTable = new QTableWidget(this);
    ligandTable->setObjectName(QStringLiteral("ligandTable"));
    ligandTable->setColumnCount(5);
    // The five columns take columns 0 to 4 of each ligand row's text.
    ligandTable->setHorizontalHeaderLabels({QStringLiteral("Ligand No."), QStringLiteral("Atoms in the coordination sphere"),
                                     QStringLiteral("Distances"), QStringLiteral("ExtDist"),
                                     QStringLiteral("InCoord")});
    ligandTable->setFont(fixed);
    ligandTable->setToolTip(QStringLiteral("Double click to set the maximum bond length"));
    ligandTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ligandTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    ligandTable->setSelectionMode(QAbstractItemView::SingleSelection);
    ligandTable->verticalHeader()->setVisible(false);
    QFont captionFont;
    captionFont.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow")});
    captionFont.setPointSize(8);
    ligandTable->horizontalHeader()->setFont(captionFont);
    ligandTable->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    ligandTable->horizontalHeader()->setHighlightSections(false);
    ligandTable->horizontalHeader()->setStretchLastSection(true);
    const int widths[] = {140, 204, 170, 70};
    // Only the first four widths are set here; the last section stretches, and its 90 is set after
    // the minimum section size.
    for (int col = 0; col < 4; ++col) ligandTable->setColumnWidth(col, widths[col]);
    ligandTable->horizontalHeader()->setMinimumSectionSize(40);
    ligandTable->setColumnWidth(4, 90);
    // The full-precision distances stay on one line, cut at the column's end.
    ligandTable->setWordWrap(false);
    ligandTable->setTextElideMode(Qt::ElideRight);
    // The minimum width adds all five column widths, the scroll bar, both frames and 4 pixels, so
    // every column fits without horizontal scrolling.
    ligandTable->setMinimumSize(140 + 204 + 170 + 70 + 90 + ligandTable->verticalScrollBar()->sizeHint().width() +
                             2 * ligandTable->frameWidth() + 4,
                         360);

    resetButton = new QPushButton(QStringLiteral("Reset"), this);
    resetButton->setObjectName(QStringLiteral("resetButton"));
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Enter in the coordination-number edit confirms the number; it must not
    // close the dialog, so no button is the default.
    for (QPushButton* b : {previousButton, nextButton, sideButton, resetButton, okButton, cancelButton})
        b->setAutoDefault(false);

    auto* atomRow = new QHBoxLayout;
    atomRow->addWidget(atomLabel);
    atomRow->addWidget(centralAtomCombo, 1);
    atomRow->addWidget(previousButton);
    atomRow->addWidget(nextButton);
    atomRow->addSpacing(16);
    atomRow->addWidget(sideButton);
    auto* cnRow = new QHBoxLayout;
    cnRow->addWidget(cnLabel);
    cnRow->addWidget(coordinationNumberEdit);
    cnRow->addStretch();
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(resetButton);
    buttonRow->addStretch();
    buttonRow->addWidget(okButton);
    buttonRow->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(atomRow);
    layout->addLayout(cnRow);
    layout->addWidget(ligandTable, 1);
    layout->addLayout(buttonRow);

    // activated fires only on a user's choice, so the setCurrentIndex in ShowAtom does not call
    // back into ShowAtom.
    connect(centralAtomCombo, qOverload<int>(&QComboBox::activated), this, &CoordinationEditorDialog::CAComboSelected);
    connect(previousButton, &QPushButton::clicked, this, &CoordinationEditorDialog::PrevClick);
    connect(nextButton, &QPushButton::clicked, this, &CoordinationEditorDialog::NextClick);
    connect(sideButton, &QPushButton::clicked, this, &CoordinationEditorDialog::XCentClick);
    connect(resetButton, &QPushButton::clicked, this, &CoordinationEditorDialog::ResetClick);
    connect(okButton, &QPushButton::clicked, this, &CoordinationEditorDialog::OkClick);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Table rows count from 0, while ligand rows of an entry count from 1 after the header; hence
    // row + 1.
    connect(ligandTable, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { GridDoubleClick(row + 1); });
    // editingFinished comes on Enter and also when the edit loses focus.
    connect(coordinationNumberEdit, &QLineEdit::editingFinished, this, &CoordinationEditorDialog::CNEditDone);
}

void CoordinationEditorDialog::showEvent(QShowEvent* event)
{
    // Restoring a minimised window is no new showing.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void CoordinationEditorDialog::FormShow()
{
    m_.settings.limitToNearestCentralAtom = false;
    m_.settings.excludeZeroWeightBonds = false;
    // Each showing starts from the model's ShowCations side and from freshly loaded data, dropping
    // edits that OK did not apply.
    ShCations_ = m_.ShowCations;
    {
        BusyCursor busy;
        LoadData(m_, msg_, data_);
    }
    sideButton->setText(QString::fromLatin1(ShCations_ ? AnionCentered : CationCentered));
    LoadComboBox();
    ShowAtom(1);
}

std::vector<std::vector<std::string>>& CoordinationEditorDialog::SideEntries()
{
    return ShCations_ ? data_.MCCats : data_.MCAns;
}

std::vector<std::string>* CoordinationEditorDialog::Entry(int i)
{
    // Index 0 of a side is never an atom. Out-of-range and empty entries give nullptr, which every
    // caller checks.
    std::vector<std::vector<std::string>>& side = SideEntries();
    if (i < 1 || i >= static_cast<int>(side.size()) || side[static_cast<std::size_t>(i)].empty()) return nullptr;
    return &side[static_cast<std::size_t>(i)];
}

int CoordinationEditorDialog::SideLength() const
{
    // The count is the smaller of the model's sites and the entries data_ holds, never negative.
    // Example: AClength 5 with MCCats of size 4 gives 3.
    const int n = ShCations_ ? m_.AClength : m_.AAlength;
    const auto held = static_cast<int>((ShCations_ ? data_.MCCats : data_.MCAns).size()) - 1;
    return std::max(0, std::min(n, held));
}

void CoordinationEditorDialog::LoadComboBox()
{
    centralAtomCombo->clear();
    for (int i = 1; i <= SideLength(); ++i) {
        const std::vector<std::string>* entry = Entry(i);
        // An empty entry still gets a blank item, so combo index i-1 keeps matching atom i.
        centralAtomCombo->addItem(entry ? Q(GetCol(' ', entry->front(), 0)) : QString());
    }
    centralAtomCombo->setCurrentIndex(centralAtomCombo->count() > 0 ? 0 : -1);
}

void CoordinationEditorDialog::LoadGrid(int i)
{
    const std::vector<std::string>* entry = Entry(i);
    // clearContents removes the items but keeps the row count, which is set again below.
    ligandTable->clearContents();
    if (!entry) {
        ligandTable->setRowCount(0);
        coordinationNumberEdit->clear();
        return;
    }
    // Rows beyond the first 50 are shown like the others.
    const auto rows = static_cast<int>(entry->size()) - 1;
    ligandTable->setRowCount(rows);
    coordinationNumberEdit->setText(Q(GetCol(' ', entry->front(), 2)));
    const QColor outside(192, 192, 192);
    const QColor inside = palette().color(QPalette::Text);
    for (int r = 1; r <= rows; ++r) {
        const std::string& row = (*entry)[static_cast<std::size_t>(r)];
        // A ligand counts as inside unless its column 4 reads exactly "N"; ligands outside are
        // shown in light grey.
        const bool in = GetCol(' ', row, 4) != "N";
        for (int col = 0; col <= 4; ++col) {
            std::string cell = GetCol(' ', row, col);
            if (col == 0 && cell == "#") cell.clear();
            auto* item = new QTableWidgetItem(Q(cell));
            item->setTextAlignment(Qt::AlignCenter);
            item->setForeground(in ? inside : outside);
            ligandTable->setItem(r - 1, col, item);
        }
    }
}

void CoordinationEditorDialog::ShowAtom(int i)
{
    // The index is clamped into 1..SideLength, or set to 0 when the side is empty. With 0 the
    // table is emptied, and both navigation buttons turn off (0 > 1 and 0 < 0 are false).
    atom_ = SideLength() > 0 ? std::clamp(i, 1, SideLength()) : 0;
    if (atom_ > 0) centralAtomCombo->setCurrentIndex(atom_ - 1);
    LoadGrid(atom_);
    if (ligandTable->rowCount() > 0) ligandTable->setCurrentCell(0, 0);
    UpdateNavigation();
}

void CoordinationEditorDialog::UpdateNavigation()
{
    previousButton->setEnabled(atom_ > 1);
    nextButton->setEnabled(atom_ < SideLength());
}

void CoordinationEditorDialog::CAComboSelected(int index)
{
    ShowAtom(index + 1);
}

void CoordinationEditorDialog::PrevClick()
{
    if (atom_ > 1) ShowAtom(atom_ - 1);
}

void CoordinationEditorDialog::NextClick()
{
    if (atom_ < SideLength()) ShowAtom(atom_ + 1);
}

void CoordinationEditorDialog::XCentClick()
{
    // Only the dialog's side flips; m_.ShowCations is left as it is. The list restarts at atom 1.
    ShCations_ = !ShCations_;
    sideButton->setText(QString::fromLatin1(ShCations_ ? AnionCentered : CationCentered));
    LoadComboBox();
    ShowAtom(1);
}

void CoordinationEditorDialog::ResetClick()
{
    {
        BusyCursor busy;
        // Reset reloads everything from the model, dropping all edits, but stays on the side
        // currently shown.
        LoadData(m_, msg_, data_);
    }
    LoadComboBox();
    ShowAtom(1);
}

void CoordinationEditorDialog::GridDoubleClick(int row)
{
    std::vector<std::string>* entry = Entry(atom_);
    // row is the 1-based index of a ligand row in the entry; anything outside the entry is
    // ignored.
    if (!entry || row < 1 || row >= static_cast<int>(entry->size())) return;
    SetBoundary(*entry, row);
    // The column is kept before LoadGrid rebuilds the table, with -1 (nothing selected) read as 0,
    // so the same cell is selected again.
    const int column = std::max(ligandTable->currentColumn(), 0);
    LoadGrid(atom_);
    ligandTable->setCurrentCell(row - 1, column);
}

void CoordinationEditorDialog::CNEditDone()
{
    // A typed number is taken over when it names a ligand of the shown atom,
    // as a double click on that ligand's row; anything else is undone.
    std::vector<std::string>* entry = Entry(atom_);
    if (!entry) return;
    const std::string shown = GetCol(' ', entry->front(), 2);
    const std::string typed = coordinationNumberEdit->text().trimmed().toStdString();
    // Example: when "6" is shown and "8" is typed, the ligand row whose column 0 reads "8" is
    // taken as if double-clicked. A number that is not found, such as "99", brings back "6".
    if (typed != shown && !typed.empty() && typed != "#") {
        for (std::size_t r = 1; r < entry->size(); ++r) {
            if (GetCol(' ', (*entry)[r], 0) == typed) {
                GridDoubleClick(static_cast<int>(r));
                return;
            }
        }
    }
    coordinationNumberEdit->setText(Q(shown));
}

void CoordinationEditorDialog::OkClick()
{
    ApplyCoordinationEditor(m_, data_);
    // The result is the code CoordinationEditorOK rather than accept(), so the caller can tell OK
    // apart by that code.
    done(CoordinationEditorOK);
}

}  // namespace kavrin::ui
