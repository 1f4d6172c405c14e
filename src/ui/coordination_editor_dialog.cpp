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

constexpr char AnionCentered[] = ">> Anion centered";
constexpr char CationCentered[] = ">> Cation centered";

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

QFont FixedPitchFont()
{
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

TMCD::TMCD(Model& m, Messages& msg, QWidget* parent) : QDialog(parent), m_(m), msg_(msg)
{
    setObjectName(QStringLiteral("MCD"));
    setWindowTitle(QStringLiteral("Set Coordination"));
    BuildControls();
}

void TMCD::BuildControls()
{
    const QFont fixed = FixedPitchFont();

    auto* atomLabel = new QLabel(QStringLiteral("Central atom"), this);
    CAComboBox = new QComboBox(this);
    CAComboBox->setObjectName(QStringLiteral("CAComboBox"));
    CAComboBox->setFont(fixed);
    CAComboBox->setMaxVisibleItems(20);
    CAComboBox->setMinimumContentsLength(12);
    atomLabel->setBuddy(CAComboBox);

    PrevButton = new QPushButton(QStringLiteral("< Previous"), this);
    PrevButton->setObjectName(QStringLiteral("PrevButton"));
    NextButton = new QPushButton(QStringLiteral("Next >"), this);
    NextButton->setObjectName(QStringLiteral("NextButton"));
    XCentButton = new QPushButton(QString::fromLatin1(AnionCentered), this);
    XCentButton->setObjectName(QStringLiteral("XCentButton"));

    auto* cnLabel = new QLabel(QStringLiteral("Coordination number"), this);
    CNEdit = new QLineEdit(this);
    CNEdit->setObjectName(QStringLiteral("CNEdit"));
    CNEdit->setMaximumWidth(60);
    cnLabel->setBuddy(CNEdit);

    SGMC = new QTableWidget(this);
    SGMC->setObjectName(QStringLiteral("SGMC"));
    SGMC->setColumnCount(5);
    SGMC->setHorizontalHeaderLabels({QStringLiteral("Ligand No."), QStringLiteral("Atoms in the coordination sphere"),
                                     QStringLiteral("Distances"), QStringLiteral("ExtDist"),
                                     QStringLiteral("InCoord")});
    SGMC->setFont(fixed);
    SGMC->setToolTip(QStringLiteral("Double click to set the maximum bond length"));
    SGMC->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGMC->setSelectionBehavior(QAbstractItemView::SelectRows);
    SGMC->setSelectionMode(QAbstractItemView::SingleSelection);
    SGMC->verticalHeader()->setVisible(false);
    QFont captionFont;
    captionFont.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow")});
    captionFont.setPointSize(8);
    SGMC->horizontalHeader()->setFont(captionFont);
    SGMC->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    SGMC->horizontalHeader()->setHighlightSections(false);
    SGMC->horizontalHeader()->setStretchLastSection(true);
    const int widths[] = {140, 204, 170, 70};
    for (int col = 0; col < 4; ++col) SGMC->setColumnWidth(col, widths[col]);
    SGMC->horizontalHeader()->setMinimumSectionSize(40);
    SGMC->setColumnWidth(4, 90);
    // The full-precision distances stay on one line, cut at the column's end.
    SGMC->setWordWrap(false);
    SGMC->setTextElideMode(Qt::ElideRight);
    SGMC->setMinimumSize(140 + 204 + 170 + 70 + 90 + SGMC->verticalScrollBar()->sizeHint().width() +
                             2 * SGMC->frameWidth() + 4,
                         360);

    ResetButton = new QPushButton(QStringLiteral("Reset"), this);
    ResetButton->setObjectName(QStringLiteral("ResetButton"));
    OkButton1 = new QPushButton(QStringLiteral("OK"), this);
    OkButton1->setObjectName(QStringLiteral("OkButton1"));
    CancelButton1 = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton1->setObjectName(QStringLiteral("CancelButton1"));
    // Enter in the coordination-number edit confirms the number; it must not
    // close the dialog, so no button is the default.
    for (QPushButton* b : {PrevButton, NextButton, XCentButton, ResetButton, OkButton1, CancelButton1})
        b->setAutoDefault(false);

    auto* atomRow = new QHBoxLayout;
    atomRow->addWidget(atomLabel);
    atomRow->addWidget(CAComboBox, 1);
    atomRow->addWidget(PrevButton);
    atomRow->addWidget(NextButton);
    atomRow->addSpacing(16);
    atomRow->addWidget(XCentButton);
    auto* cnRow = new QHBoxLayout;
    cnRow->addWidget(cnLabel);
    cnRow->addWidget(CNEdit);
    cnRow->addStretch();
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(ResetButton);
    buttonRow->addStretch();
    buttonRow->addWidget(OkButton1);
    buttonRow->addWidget(CancelButton1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(atomRow);
    layout->addLayout(cnRow);
    layout->addWidget(SGMC, 1);
    layout->addLayout(buttonRow);

    connect(CAComboBox, qOverload<int>(&QComboBox::activated), this, &TMCD::CAComboSelected);
    connect(PrevButton, &QPushButton::clicked, this, &TMCD::PrevClick);
    connect(NextButton, &QPushButton::clicked, this, &TMCD::NextClick);
    connect(XCentButton, &QPushButton::clicked, this, &TMCD::XCentClick);
    connect(ResetButton, &QPushButton::clicked, this, &TMCD::ResetClick);
    connect(OkButton1, &QPushButton::clicked, this, &TMCD::OkClick);
    connect(CancelButton1, &QPushButton::clicked, this, &QDialog::reject);
    connect(SGMC, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { GridDoubleClick(row + 1); });
    connect(CNEdit, &QLineEdit::editingFinished, this, &TMCD::CNEditDone);
}

void TMCD::showEvent(QShowEvent* event)
{
    // Restoring a minimised window is no new showing.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TMCD::FormShow()
{
    m_.settings.limitToNearestCentralAtom = false;
    m_.settings.excludeZeroWeightBonds = false;
    ShCations_ = m_.ShowCations;
    {
        BusyCursor busy;
        LoadData(m_, msg_, data_);
    }
    XCentButton->setText(QString::fromLatin1(ShCations_ ? AnionCentered : CationCentered));
    LoadComboBox();
    ShowAtom(1);
}

std::vector<std::vector<std::string>>& TMCD::SideEntries()
{
    return ShCations_ ? data_.MCCats : data_.MCAns;
}

std::vector<std::string>* TMCD::Entry(int i)
{
    std::vector<std::vector<std::string>>& side = SideEntries();
    if (i < 1 || i >= static_cast<int>(side.size()) || side[static_cast<std::size_t>(i)].empty()) return nullptr;
    return &side[static_cast<std::size_t>(i)];
}

int TMCD::SideLength() const
{
    const int n = ShCations_ ? m_.AClength : m_.AAlength;
    const auto held = static_cast<int>((ShCations_ ? data_.MCCats : data_.MCAns).size()) - 1;
    return std::max(0, std::min(n, held));
}

void TMCD::LoadComboBox()
{
    CAComboBox->clear();
    for (int i = 1; i <= SideLength(); ++i) {
        const std::vector<std::string>* entry = Entry(i);
        CAComboBox->addItem(entry ? Q(GetCol(' ', entry->front(), 0)) : QString());
    }
    CAComboBox->setCurrentIndex(CAComboBox->count() > 0 ? 0 : -1);
}

void TMCD::LoadGrid(int i)
{
    const std::vector<std::string>* entry = Entry(i);
    SGMC->clearContents();
    if (!entry) {
        SGMC->setRowCount(0);
        CNEdit->clear();
        return;
    }
    // Rows beyond the first 50 are shown like the others.
    const auto rows = static_cast<int>(entry->size()) - 1;
    SGMC->setRowCount(rows);
    CNEdit->setText(Q(GetCol(' ', entry->front(), 2)));
    const QColor outside(192, 192, 192);
    const QColor inside = palette().color(QPalette::Text);
    for (int r = 1; r <= rows; ++r) {
        const std::string& row = (*entry)[static_cast<std::size_t>(r)];
        const bool in = GetCol(' ', row, 4) != "N";
        for (int col = 0; col <= 4; ++col) {
            std::string cell = GetCol(' ', row, col);
            if (col == 0 && cell == "#") cell.clear();
            auto* item = new QTableWidgetItem(Q(cell));
            item->setTextAlignment(Qt::AlignCenter);
            item->setForeground(in ? inside : outside);
            SGMC->setItem(r - 1, col, item);
        }
    }
}

void TMCD::ShowAtom(int i)
{
    atom_ = SideLength() > 0 ? std::clamp(i, 1, SideLength()) : 0;
    if (atom_ > 0) CAComboBox->setCurrentIndex(atom_ - 1);
    LoadGrid(atom_);
    if (SGMC->rowCount() > 0) SGMC->setCurrentCell(0, 0);
    UpdateNavigation();
}

void TMCD::UpdateNavigation()
{
    PrevButton->setEnabled(atom_ > 1);
    NextButton->setEnabled(atom_ < SideLength());
}

void TMCD::CAComboSelected(int index)
{
    ShowAtom(index + 1);
}

void TMCD::PrevClick()
{
    if (atom_ > 1) ShowAtom(atom_ - 1);
}

void TMCD::NextClick()
{
    if (atom_ < SideLength()) ShowAtom(atom_ + 1);
}

void TMCD::XCentClick()
{
    ShCations_ = !ShCations_;
    XCentButton->setText(QString::fromLatin1(ShCations_ ? AnionCentered : CationCentered));
    LoadComboBox();
    ShowAtom(1);
}

void TMCD::ResetClick()
{
    {
        BusyCursor busy;
        LoadData(m_, msg_, data_);
    }
    LoadComboBox();
    ShowAtom(1);
}

void TMCD::GridDoubleClick(int row)
{
    std::vector<std::string>* entry = Entry(atom_);
    if (!entry || row < 1 || row >= static_cast<int>(entry->size())) return;
    SetBoundary(*entry, row);
    const int column = std::max(SGMC->currentColumn(), 0);
    LoadGrid(atom_);
    SGMC->setCurrentCell(row - 1, column);
}

void TMCD::CNEditDone()
{
    // A typed number is taken over when it names a ligand of the shown atom,
    // as a double click on that ligand's row; anything else is undone.
    std::vector<std::string>* entry = Entry(atom_);
    if (!entry) return;
    const std::string shown = GetCol(' ', entry->front(), 2);
    const std::string typed = CNEdit->text().trimmed().toStdString();
    if (typed != shown && !typed.empty() && typed != "#") {
        for (std::size_t r = 1; r < entry->size(); ++r) {
            if (GetCol(' ', (*entry)[r], 0) == typed) {
                GridDoubleClick(static_cast<int>(r));
                return;
            }
        }
    }
    CNEdit->setText(Q(shown));
}

void TMCD::OkClick()
{
    ApplyCoordinationEditor(m_, data_);
    done(CoordinationEditorOK);
}

}  // namespace kavrin::ui
