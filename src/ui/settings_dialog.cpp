#include "ui/settings_dialog.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "calc/bond_types.hpp"
#include "model/number_text.hpp"
#include "model/setting_ranges.hpp"
#include "model/text_helpers.hpp"
#include "ui/coordination_editor_dialog.hpp"

namespace kavrin::ui {

namespace {

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

std::string S(const QString& s)
{
    return s.toStdString();
}

QLabel* NewLabel(QWidget* parent, const char* caption)
{
    return new QLabel(QString::fromUtf8(caption), parent);
}

QLineEdit* NewEdit(QWidget* parent, const char* name, const char* text)
{
    auto* edit = new QLineEdit(QString::fromUtf8(text), parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Wide enough for values such as "170.0" or "0.005" whatever the
    // labels beside them take.
    const int width = edit->fontMetrics().horizontalAdvance(QStringLiteral("00000.000")) + 12;
    edit->setMinimumWidth(std::min(width, 70));
    edit->setMaximumWidth(std::max(width, 70));
    return edit;
}

QCheckBox* NewCheckBox(QWidget* parent, const char* name, const char* caption, bool checked)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

QRadioButton* NewRadio(QWidget* parent, QButtonGroup* group, int id, const char* caption)
{
    auto* button = new QRadioButton(QString::fromUtf8(caption), parent);
    group->addButton(button, id);
    return button;
}

// The radio button of a choice carries the choice's value as its id.
template <class Choice>
int IdOf(Choice choice)
{
    return static_cast<int>(choice);
}

// The bond lengths are shown with four decimals when they are numbers and
// not at all otherwise; the cell keeps the text as typed.
class BondLengthDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        const auto v = TryStrToFloat(S(value.toString()));
        return v ? Q(FF("0.0000", *v)) : QString();
    }
};

}  // namespace

void SettingsDialog::DialogMessages::Show(const std::string& text)
{
    d_.ShowMessage(text);
}

SettingsDialog::SettingsDialog(Model& m, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_(m), dialogs_(dialogs), msg_(*this), defaultBondLengths(DefaultBondLengthLines())
{
    setObjectName(QStringLiteral("BondsDialog"));
    setWindowTitle(QStringLiteral("Calculation settings"));
    BuildControls();
}

void SettingsDialog::BuildControls()
{
    // Coordination thresholds.
    GlobalOptionsRG = new QGroupBox(QStringLiteral("  Use  "), this);
    GlobalOptionsRG->setObjectName(QStringLiteral("GlobalOptionsRG"));
    thresholdGroup_ = new QButtonGroup(GlobalOptionsRG);
    auto* thresholdLayout = new QVBoxLayout(GlobalOptionsRG);
    const std::pair<CoordinationThreshold, const char*> thresholds[] = {
        {CoordinationThreshold::GlobalRadius, "Global coordination thresholds"},
        {CoordinationThreshold::BondTypeSpecific, "Bond-type specific thresholds"},
        {CoordinationThreshold::PolyhedronSpecific, "Polyhedron specific thresholds"}};
    for (const auto& [choice, caption] : thresholds)
        thresholdLayout->addWidget(NewRadio(GlobalOptionsRG, thresholdGroup_, IdOf(choice), caption));
    Select(thresholdGroup_, IdOf(CoordinationThreshold::GlobalRadius));

    GroupBox1 = new QGroupBox(QStringLiteral(" Global coordination thresholds "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    MaxGlobalLabel = NewLabel(GroupBox1, "Maximum coordination radius");
    MaxGlobalEdit = NewEdit(GroupBox1, "MaxGlobalEdit", "3.5");
    MaxGlobalUnit = NewLabel(GroupBox1, "Å");
    HydrogenRadiusLabel = NewLabel(GroupBox1, "Hydrogen coordination radius");
    HydrogenRadiusEdit = NewEdit(GroupBox1, "HydrogenRadiusEdit", "2.3");
    HydrogenRadiusUnit = NewLabel(GroupBox1, "Å");
    auto* radiusLayout = new QGridLayout(GroupBox1);
    radiusLayout->addWidget(MaxGlobalLabel, 0, 0);
    radiusLayout->addWidget(MaxGlobalEdit, 0, 1);
    radiusLayout->addWidget(MaxGlobalUnit, 0, 2);
    radiusLayout->addWidget(HydrogenRadiusLabel, 1, 0);
    radiusLayout->addWidget(HydrogenRadiusEdit, 1, 1);
    radiusLayout->addWidget(HydrogenRadiusUnit, 1, 2);
    radiusLayout->setColumnStretch(3, 1);

    GroupBox2 = new QGroupBox(QStringLiteral("  Bond-type specific coordination thresholds  "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    bondTypeTable = new QTableWidget(GroupBox2);
    bondTypeTable->setObjectName(QStringLiteral("bondTypeTable"));
    bondTypeTable->setColumnCount(2);
    bondTypeTable->setHorizontalHeaderLabels({QStringLiteral("Bond type"), QStringLiteral("Maximum bond length")});
    bondTypeTable->verticalHeader()->setVisible(false);
    bondTypeTable->setItemDelegateForColumn(1, new BondLengthDelegate(bondTypeTable));
    bondTypeTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    QFont captionFont;
    captionFont.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow")});
    captionFont.setPointSize(8);
    bondTypeTable->horizontalHeader()->setFont(captionFont);
    bondTypeTable->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    bondTypeTable->horizontalHeader()->setStretchLastSection(true);
    bondTypeTable->setColumnWidth(0, 130);
    bondTypeTable->setMinimumHeight(150);
    auto* gridLayout = new QVBoxLayout(GroupBox2);
    gridLayout->addWidget(bondTypeTable);

    NearestCheckBox = NewCheckBox(this, "NearestCheckBox",
                                  " Limit coordination radius using distance to the nearest central atom", false);
    ExcludeCheckBox = NewCheckBox(this, "ExcludeCheckBox",
                                  " Exclude ligands with zero-weight bonds from coordination polyhedra", true);

    // Iteration.
    EndIterationGB =
        new QGroupBox(QStringLiteral(" Iteration convergence limit for heteroligand structures... "), this);
    EndIterationGB->setObjectName(QStringLiteral("EndIterationGB"));
    EndIterationRG = new QWidget(EndIterationGB);
    EndIterationRG->setObjectName(QStringLiteral("EndIterationRG"));
    endIterationGroup_ = new QButtonGroup(EndIterationRG);
    HeteroThresholdEdit = NewEdit(EndIterationRG, "HeteroThresholdEdit", "0.005");
    MAPDImprovEdit = NewEdit(EndIterationRG, "MAPDImprovEdit", "1.0");
    auto* endLayout = new QGridLayout(EndIterationRG);
    endLayout->setContentsMargins(0, 0, 0, 0);
    endLayout->addWidget(NewRadio(EndIterationRG, endIterationGroup_, IdOf(IterationStop::LargestChargeDifference),
                                  "Maximum ΔDj difference between cycles"),
                         0, 0);
    endLayout->addWidget(HeteroThresholdEdit, 0, 1);
    endLayout->addWidget(NewRadio(EndIterationRG, endIterationGroup_, IdOf(IterationStop::MapdImprovement),
                                  "MAPD improvement less than"),
                         1, 0);
    endLayout->addWidget(MAPDImprovEdit, 1, 1);
    endLayout->addWidget(NewLabel(EndIterationRG, "%"), 1, 2);
    endLayout->addWidget(
        NewRadio(EndIterationRG, endIterationGroup_, IdOf(IterationStop::OneCycle), "Force one iteration cycle"), 2, 0);
    endLayout->setColumnStretch(3, 1);
    Select(endIterationGroup_, IdOf(IterationStop::MapdImprovement));
    auto* endBoxLayout = new QVBoxLayout(EndIterationGB);
    endBoxLayout->addWidget(EndIterationRG);

    IteratedECONCheckBox = NewCheckBox(this, "IteratedECONCheckBox", " Use iterated weighted average distance", true);
    ChardiCheckBox = NewCheckBox(this, "ChardiCheckBox", " Use CHARDI2015 iteration method", false);
    StrictBVCheckBox = NewCheckBox(this, "StrictBVCheckBox",
                                   " Bond-valence parameters only from exact entries of the table", false);
    StrictBVCheckBox->setToolTip(
        QStringLiteral("Pairs without their own entry get no any-valence entry and no Brese & O'Keeffe estimate; a "
                       "number with decimals takes the interpolation between the entries of the whole numbers beside "
                       "it."));

    // Ideal polyhedron.
    GroupBox3 = new QGroupBox(QStringLiteral(" Approximation of ideal polyhedron"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    MinDihEdit = NewEdit(GroupBox3, "MinDihEdit", "170");
    MaxSplitDistEdit = NewEdit(GroupBox3, "MaxSplitDistEdit", "0.8");
    auto* idealLayout = new QGridLayout(GroupBox3);
    idealLayout->addWidget(NewLabel(GroupBox3, "Minimum dihedral angle to merge adjacent faces into a \"flat\" face"),
                           0, 0);
    idealLayout->addWidget(MinDihEdit, 0, 1);
    idealLayout->addWidget(NewLabel(GroupBox3, "°"), 0, 2);
    idealLayout->addWidget(NewLabel(GroupBox3, "Maximum distance between atoms in split positions"), 1, 0);
    idealLayout->addWidget(MaxSplitDistEdit, 1, 1);
    idealLayout->addWidget(NewLabel(GroupBox3, "Å"), 1, 2);

    // Optional calculations.
    GroupBox4 = new QGroupBox(QStringLiteral(" Optional calculations "), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    BondAnglesCB = NewCheckBox(GroupBox4, "BondAnglesCB", "  Bond angles", true);
    OpposingBondsCB = NewCheckBox(GroupBox4, "OpposingBondsCB", "  Opposing bonds", false);
    DihedralAnglesCB = NewCheckBox(GroupBox4, "DihedralAnglesCB", "  Dihedral angles", true);
    DistanceCentralAtomsCB =
        NewCheckBox(GroupBox4, "DistanceCentralAtomsCB", "  Distance to nearest central atoms", true);
    InterligandDistancesCB = NewCheckBox(GroupBox4, "InterligandDistancesCB", "  Interligand distances", true);
    Averages32CB = NewCheckBox(GroupBox4, "Averages32CB", "  '123/45' averages", true);
    auto* optionalLayout = new QGridLayout(GroupBox4);
    optionalLayout->addWidget(BondAnglesCB, 0, 0);
    optionalLayout->addWidget(OpposingBondsCB, 1, 0);
    optionalLayout->addWidget(Averages32CB, 2, 0);
    optionalLayout->addWidget(DihedralAnglesCB, 0, 1);
    optionalLayout->addWidget(InterligandDistancesCB, 1, 1);
    optionalLayout->addWidget(DistanceCentralAtomsCB, 2, 1);

    // Opposing bonds.
    GroupBox5 = new QGroupBox(QStringLiteral("Opposing bonds"), this);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    ZoneRadioGroup = new QGroupBox(QStringLiteral("'Plane' zone axis"), GroupBox5);
    ZoneRadioGroup->setObjectName(QStringLiteral("ZoneRadioGroup"));
    zoneGroup_ = new QButtonGroup(ZoneRadioGroup);
    auto* zoneLayout = new QVBoxLayout(ZoneRadioGroup);
    zoneLayout->addWidget(NewRadio(ZoneRadioGroup, zoneGroup_, IdOf(ZoneAxisChoice::Automatic), "   Auto detect"));
    zoneLayout->addWidget(NewRadio(ZoneRadioGroup, zoneGroup_, IdOf(ZoneAxisChoice::Custom), "   Specify zone axis"));
    Select(zoneGroup_, IdOf(ZoneAxisChoice::Automatic));
    ZoneuLabel = NewLabel(GroupBox5, "u");
    ZonevLabel = NewLabel(GroupBox5, "v");
    ZonewLabel = NewLabel(GroupBox5, "w");
    ZoneuEdit = NewEdit(GroupBox5, "ZoneuEdit", "");
    ZonevEdit = NewEdit(GroupBox5, "ZonevEdit", "");
    ZoneWEdit = NewEdit(GroupBox5, "ZoneWEdit", "");
    OB67CheckBox = NewCheckBox(GroupBox5, "OB67CheckBox", "  Calculate for CN=6 or 7 only", true);
    auto* axisLayout = new QGridLayout;
    axisLayout->addWidget(ZoneuLabel, 0, 0, Qt::AlignHCenter);
    axisLayout->addWidget(ZonevLabel, 0, 1, Qt::AlignHCenter);
    axisLayout->addWidget(ZonewLabel, 0, 2, Qt::AlignHCenter);
    axisLayout->addWidget(ZoneuEdit, 1, 0);
    axisLayout->addWidget(ZonevEdit, 1, 1);
    axisLayout->addWidget(ZoneWEdit, 1, 2);
    auto* zoneRow = new QHBoxLayout;
    zoneRow->addWidget(ZoneRadioGroup);
    zoneRow->addLayout(axisLayout);
    zoneRow->addStretch();
    auto* oppLayout = new QVBoxLayout(GroupBox5);
    oppLayout->addLayout(zoneRow);
    oppLayout->addWidget(OB67CheckBox);

    UnprocMemo = new QPlainTextEdit(this);
    UnprocMemo->setObjectName(QStringLiteral("UnprocMemo"));
    UnprocMemo->setReadOnly(true);
    UnprocMemo->setPlainText(QStringLiteral("Unprocessed opposing bonds:"));
    UnprocMemo->setMaximumHeight(70);
    UnprocMemo->hide();

    OKbutton = new QPushButton(QStringLiteral("OK"), this);
    OKbutton->setObjectName(QStringLiteral("OKbutton"));
    OKbutton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(GlobalOptionsRG);
    left->addWidget(GroupBox1);
    left->addWidget(GroupBox2, 1);
    left->addWidget(NearestCheckBox);
    left->addWidget(ExcludeCheckBox);
    auto* right = new QVBoxLayout;
    right->addWidget(EndIterationGB);
    right->addWidget(IteratedECONCheckBox);
    right->addWidget(ChardiCheckBox);
    right->addWidget(StrictBVCheckBox);
    right->addWidget(GroupBox3);
    right->addWidget(GroupBox4);
    right->addWidget(GroupBox5);
    right->addWidget(UnprocMemo);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKbutton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    // Only changes of a choice act, as clicking the option already chosen
    // does nothing; the check boxes act on the user's clicks.
    connect(thresholdGroup_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) ThresholdClick(static_cast<CoordinationThreshold>(id));
    });
    connect(endIterationGroup_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) EndIterationClick(static_cast<IterationStop>(id));
    });
    connect(zoneGroup_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) ZoneClick(static_cast<ZoneAxisChoice>(id));
    });
    connect(ExcludeCheckBox, &QCheckBox::clicked, this, &SettingsDialog::ExcludeClick);
    connect(OpposingBondsCB, &QCheckBox::clicked, this, &SettingsDialog::OpposingBondsClick);
    connect(OKbutton, &QPushButton::clicked, this, &SettingsDialog::OKClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void SettingsDialog::showEvent(QShowEvent* event)
{
    // Restoring a minimised window is no new showing.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void SettingsDialog::FormShow()
{
    Model& m = m_;
    // 1. The numbers.
    MaxGlobalEdit->setText(Q(FF("0.0", m.settings.maxCoordinationRadius)));
    HydrogenRadiusEdit->setText(Q(FF("0.0", m.settings.hydrogenCoordinationRadius)));
    MinDihEdit->setText(Q(FF("0.0", m.settings.minDihedralAngle)));
    MaxSplitDistEdit->setText(Q(FF("0.0", m.settings.maxSplitDistance)));
    HeteroThresholdEdit->setText(Q(FF("0.000", m.settings.maxDeltaDifference)));

    // 2. The bond-type table.
    bondTypeTable->setRowCount(m.BondTypesNr);
    for (int i = 1; i <= m.BondTypesNr; ++i) {
        auto* type =
            new QTableWidgetItem(Q(ElimPara(m.MaxBondLengths[i][1]) + " : " + ElimPara(m.MaxBondLengths[i][2])));
        type->setFlags(type->flags() & ~Qt::ItemIsEditable);
        bondTypeTable->setItem(i - 1, 0, type);
        const auto length = TryStrToFloat(m.MaxBondLengths[i][3]);
        auto* cell = new QTableWidgetItem(length ? Q(FF("0.0000", *length)) : QString());
        cell->setTextAlignment(Qt::AlignCenter);
        bondTypeTable->setItem(i - 1, 1, cell);
    }

    // 3. The check boxes.
    OKbutton->setFocus();
    NearestCheckBox->setChecked(m.settings.limitToNearestCentralAtom);
    ExcludeCheckBox->setChecked(m.settings.excludeZeroWeightBonds);
    IteratedECONCheckBox->setChecked(!m.settings.nonIteratedEcon);
    ChardiCheckBox->setChecked(m.settings.chardiMethod);
    StrictBVCheckBox->setChecked(m.settings.strictBondValenceParameters);
    BondAnglesCB->setChecked(m.settings.sections.bondAngles);
    OpposingBondsCB->setChecked(m.settings.sections.opposingBonds);
    DihedralAnglesCB->setChecked(m.settings.sections.dihedralAngles);
    InterligandDistancesCB->setChecked(m.settings.sections.interligandDistances);
    DistanceCentralAtomsCB->setChecked(m.settings.sections.centralAtomDistances);
    Averages32CB->setChecked(m.settings.sections.averages123_45);
    OB67CheckBox->setChecked(m.settings.sections.opposingBondsOnlySixAndSeven);

    // 4. Opposing bonds. The zone choice shows the model's also while it is
    // disabled, so OK keeps it.
    Select(zoneGroup_, IdOf(m.settings.zoneAxis));
    ZoneuEdit->setText(Q(std::to_string(m.settings.customZoneAxis[0])));
    ZonevEdit->setText(Q(std::to_string(m.settings.customZoneAxis[1])));
    ZoneWEdit->setText(Q(std::to_string(m.settings.customZoneAxis[2])));
    OB67CheckBox->setEnabled(m.settings.sections.opposingBonds);
    ZoneRadioGroup->setEnabled(m.settings.sections.opposingBonds);
    SetZoneEditsEnabled(m.settings.sections.opposingBonds && m.settings.zoneAxis == ZoneAxisChoice::Custom);

    // 5. Opposing bonds the last geometry run could not process.
    if (!m.ErrOB.empty() && m.settings.sections.opposingBonds) {
        UnprocMemo->setPlainText(QStringLiteral("Unprocessed opposing bonds:\n") + Q(m.ErrOB));
        UnprocMemo->show();
    } else {
        UnprocMemo->hide();
    }

    // 6. Thresholds. Excluding zero-weight ligands locks the choice; it still
    // shows the model's option, which OK keeps.
    Select(thresholdGroup_, IdOf(m.settings.coordinationThreshold));
    if (m.settings.excludeZeroWeightBonds) {
        bondTypeTable->setEnabled(false);
        SetRadiusEditsEnabled(false);
        GlobalOptionsRG->setEnabled(false);
    } else {
        GlobalOptionsRG->setEnabled(true);
        switch (ThresholdOption()) {
            case CoordinationThreshold::BondTypeSpecific:
                UseBondTypeThresholds();
                break;
            case CoordinationThreshold::PolyhedronSpecific:
                UsePolyhedronThresholds();
                break;
            default:
                bondTypeTable->setEnabled(false);
                EnableGlobalRadii(m.IsHydrogen);
                break;
        }
    }

    // 7. End of the iteration.
    Select(endIterationGroup_, IdOf(m.settings.iterationStop));
    HeteroThresholdEdit->setText(Q(FF("0.000", m.settings.maxDeltaDifference)));
    MAPDImprovEdit->setText(Q(FF("0.0", m.settings.mapdImprovement)));
    EndIterationClick(EndIterationOption());
}

void SettingsDialog::ShowMessage(const std::string& text)
{
    dialogs_.ShowMessage(this, Q(text), MessageIcon::Warning);
}

CoordinationThreshold SettingsDialog::ThresholdOption() const
{
    return static_cast<CoordinationThreshold>(thresholdGroup_->checkedId());
}

IterationStop SettingsDialog::EndIterationOption() const
{
    return static_cast<IterationStop>(endIterationGroup_->checkedId());
}

void SettingsDialog::Select(QButtonGroup* group, int id)
{
    QAbstractButton* button = group->button(id);
    if (!button) return;
    const QSignalBlocker block(group);
    button->setChecked(true);
}

// ---- Clicks ------------------------------------------------------------------

void SettingsDialog::ThresholdClick(CoordinationThreshold option)
{
    switch (option) {
        case CoordinationThreshold::GlobalRadius:
            UseGlobalThresholds();
            break;
        case CoordinationThreshold::BondTypeSpecific:
            UseBondTypeThresholds();
            break;
        case CoordinationThreshold::PolyhedronSpecific:
            UsePolyhedronThresholds();
            break;
        default:
            break;
    }
}

void SettingsDialog::UseGlobalThresholds()
{
    bondTypeTable->setEnabled(false);
    SetRadiusEditsEnabled(true);
}

void SettingsDialog::UseBondTypeThresholds()
{
    bondTypeTable->setEnabled(true);
    SetRadiusEditsEnabled(false);
    // The first choice for a structure takes the default lengths, in the
    // table and the grid at once; rows whose pair the default table lacks
    // keep the length shown.
    for (int i : FillBondTypesFromDefault(m_, defaultBondLengths))
        if (QTableWidgetItem* cell = bondTypeTable->item(i - 1, 1)) cell->setText(Q(m_.MaxBondLengths[i][3]));
}

void SettingsDialog::UsePolyhedronThresholds()
{
    // The editor searches the ligands up to this radius.
    const SettingCheck maxR = CheckSetting(Setting::MaxCoordinationRadius, S(MaxGlobalEdit->text()));
    if (maxR.value) m_.settings.maxCoordinationRadius = static_cast<double>(*maxR.value);
    if (maxR.refusal) {
        ShowMessage(*maxR.refusal);
        return;
    }
    SetRadiusEditsEnabled(false);
    CoordinationEditorDialog editor(m_, msg_, this);
    if (dialogs_.ExecModal(editor) != CoordinationEditorOK) return;
    // The editor's thresholds stand for themselves: no further limits.
    NearestCheckBox->setChecked(false);
    ExcludeCheckBox->setChecked(false);
    m_.settings.excludeZeroWeightBonds = false;
    bondTypeTable->setEnabled(false);
}

void SettingsDialog::ExcludeClick(bool checked)
{
    if (checked) {
        GlobalOptionsRG->setEnabled(false);
        SetRadiusEditsEnabled(false);
        return;
    }
    GlobalOptionsRG->setEnabled(true);
    NearestCheckBox->setEnabled(true);
    if (ThresholdOption() == CoordinationThreshold::GlobalRadius) {
        // Without hydrogen the edit opens again but keeps its grey caption.
        EnableGlobalRadii(true);
    } else {
        bondTypeTable->setEnabled(true);
        SetRadiusEditsEnabled(false);
    }
}

void SettingsDialog::EndIterationClick(IterationStop option)
{
    HeteroThresholdEdit->setEnabled(option == IterationStop::LargestChargeDifference);
    MAPDImprovEdit->setEnabled(option == IterationStop::MapdImprovement);
}

void SettingsDialog::OpposingBondsClick(bool checked)
{
    OB67CheckBox->setEnabled(checked);
    ZoneRadioGroup->setEnabled(checked);
    SetZoneEditsEnabled(checked && zoneGroup_->checkedId() == IdOf(ZoneAxisChoice::Custom));
}

void SettingsDialog::ZoneClick(ZoneAxisChoice option)
{
    if (option == ZoneAxisChoice::Custom) {
        ZoneuEdit->setText(Q(std::to_string(m_.settings.customZoneAxis[0])));
        ZonevEdit->setText(Q(std::to_string(m_.settings.customZoneAxis[1])));
        ZoneWEdit->setText(Q(std::to_string(m_.settings.customZoneAxis[2])));
    }
    SetZoneEditsEnabled(option == ZoneAxisChoice::Custom);
}

void SettingsDialog::SetRadiusEditsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{MaxGlobalLabel, MaxGlobalEdit, MaxGlobalUnit, HydrogenRadiusLabel,
                                                      HydrogenRadiusEdit, HydrogenRadiusUnit})
        w->setEnabled(enabled);
}

void SettingsDialog::EnableGlobalRadii(bool hydrogenEdit)
{
    for (QWidget* w : std::initializer_list<QWidget*>{MaxGlobalLabel, MaxGlobalEdit, MaxGlobalUnit})
        w->setEnabled(true);
    HydrogenRadiusEdit->setEnabled(hydrogenEdit);
    // The hydrogen caption is greyed for structures without hydrogen.
    HydrogenRadiusLabel->setEnabled(m_.IsHydrogen);
    HydrogenRadiusUnit->setEnabled(m_.IsHydrogen);
}

void SettingsDialog::SetZoneEditsEnabled(bool enabled)
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{ZoneuLabel, ZonevLabel, ZonewLabel, ZoneuEdit, ZonevEdit, ZoneWEdit})
        w->setEnabled(enabled);
}

QString SettingsDialog::BondLengthCell(int i) const
{
    const QTableWidgetItem* item = bondTypeTable->item(i - 1, 1);
    return item ? item->text() : QString();
}

// ---- OK ---------------------------------------------------------------------

void SettingsDialog::OKClick()
{
    try {
        if (CheckAndTakeOver()) done(BondsDialogOK);
    } catch (const CommandError& e) {
        ShowMessage(e.what());
    }
}

bool SettingsDialog::CheckAndTakeOver()
{
    Model& m = m_;
    TypedSettings typed;
    typed.maxCoordinationRadius = S(MaxGlobalEdit->text());
    typed.hydrogenCoordinationRadius = S(HydrogenRadiusEdit->text());
    for (int i = 1; i <= m.BondTypesNr; ++i) {
        const QTableWidgetItem* type = bondTypeTable->item(i - 1, 0);
        typed.bondLengths.emplace_back(type ? S(type->text()) : std::string(), S(BondLengthCell(i)));
    }
    typed.minDihedralAngle = S(MinDihEdit->text());
    typed.maxSplitDistance = S(MaxSplitDistEdit->text());
    // A limit is read only for the stop rule that uses it.
    if (HeteroThresholdEdit->isEnabledTo(this)) typed.maxDeltaDifference = S(HeteroThresholdEdit->text());
    if (MAPDImprovEdit->isEnabledTo(this)) typed.mapdImprovement = S(MAPDImprovEdit->text());
    const bool customZone = zoneGroup_->checkedId() == IdOf(ZoneAxisChoice::Custom);
    if (customZone) typed.customZoneAxis = {S(ZoneuEdit->text()), S(ZonevEdit->text()), S(ZoneWEdit->text())};

    // The numbers read so far stay, also when one is refused.
    Settings& settings = m.settings;
    if (const std::optional<std::string> refusal = TakeTypedSettings(typed, settings)) {
        ShowMessage(*refusal);
        return false;
    }

    // Taken over.
    settings.coordinationThreshold = ThresholdOption();
    if (settings.coordinationThreshold == CoordinationThreshold::BondTypeSpecific ||
        settings.coordinationThreshold == CoordinationThreshold::PolyhedronSpecific)
        for (int i = 1; i <= m.BondTypesNr; ++i)
            m.MaxBondLengths[i][3] = FF("0.0000", xStrToFloat(S(BondLengthCell(i))));
    settings.iterationStop = EndIterationOption();
    settings.limitToNearestCentralAtom = NearestCheckBox->isChecked();
    settings.excludeZeroWeightBonds = ExcludeCheckBox->isChecked();
    settings.nonIteratedEcon = !IteratedECONCheckBox->isChecked();
    settings.chardiMethod = ChardiCheckBox->isChecked();
    settings.strictBondValenceParameters = StrictBVCheckBox->isChecked();
    settings.sections = {BondAnglesCB->isChecked(),           OpposingBondsCB->isChecked(),
                         OB67CheckBox->isChecked(),           DihedralAnglesCB->isChecked(),
                         InterligandDistancesCB->isChecked(), DistanceCentralAtomsCB->isChecked(),
                         Averages32CB->isChecked()};
    settings.zoneAxis = customZone ? ZoneAxisChoice::Custom : ZoneAxisChoice::Automatic;
    return true;
}

}  // namespace kavrin::ui
