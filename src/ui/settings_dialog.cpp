/*
 * A modal dialog for the calculation settings, built once and reloaded from the model each time it
 * is shown. BuildControls creates the widgets and wires their signals. FormShow copies the model's
 * settings and bond-type table into the controls, and the click handlers enable or lock groups of
 * controls as options change. OKClick passes the typed text through TakeTypedSettings and copies
 * the choices back into the model. Select changes a radio choice with the group's signals blocked,
 * so programmatic selections never reach the click handlers and FormShow calls the handlers itself
 * where their effects are needed. The polyhedron and bond-type handlers write to the shared model
 * right away, before OK.
 */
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

// Both conversions go through UTF-8, so captions and units such as "Å" survive the round trip
// between the model's strings and the widgets.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

std::string S(const QString& s)
{
    return s.toStdString();
}

// The caption literal is read as UTF-8 so the "Å", "°" and "Δ" literals in this file display as
// written; the parent widget owns the label.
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
    // The two bounds let the edit move between the measured width and 70 pixels. A measured width
    // of 64 lets it grow from 64 to 70, and one of 90 lets it shrink from 90 to 70.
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

// The id given here is what the group later reports through checkedId and idToggled, which the
// option getters and signal lambdas cast back to their enums.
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
    // ThresholdOption, EndIterationOption and the idToggled lambdas cast the id straight back to
    // the enum, so every radio must be registered through this.
    return static_cast<int>(choice);
}

// The bond lengths are shown with four decimals when they are numbers and
// not at all otherwise; the cell keeps the text as typed.
class BondLengthDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the display is formatted, and the locale argument is ignored. Editing shows the stored
    // text, and OK reads that raw text through BondLengthCell. A non-numeric entry therefore looks
    // blank but is still checked at OK.
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        const auto v = TryStrToFloat(S(value.toString()));
        return v ? Q(FF("0.0000", *v)) : QString();
    }
};

}  // namespace

// msg_ is handed to the coordination editor, so messages from that editor appear as this dialog's
// warning boxes.
void SettingsDialog::DialogMessages::Show(const std::string& text)
{
    d_.ShowMessage(text);
}

// The default bond lengths are read once per dialog object and reused every time the user switches
// to bond-type specific thresholds.
SettingsDialog::SettingsDialog(Model& m, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_(m), dialogs_(dialogs), msg_(*this), defaultBondLengths(DefaultBondLengthLines())
{
    setObjectName(QStringLiteral("BondsDialog"));
    setWindowTitle(QStringLiteral("Calculation settings"));
    BuildControls();
}

// The initial texts and selected radios set here are placeholders that FormShow replaces each time
// the dialog is shown. Select blocks the group signals, so no click handler runs during
// construction.
void SettingsDialog::BuildControls()
{
    // Coordination thresholds.
    thresholdChoiceBox = new QGroupBox(QStringLiteral("  Use  "), this);
    thresholdChoiceBox->setObjectName(QStringLiteral("thresholdChoiceBox"));
    thresholdGroup_ = new QButtonGroup(thresholdChoiceBox);
    auto* thresholdLayout = new QVBoxLayout(thresholdChoiceBox);
    const std::pair<CoordinationThreshold, const char*> thresholds[] = {
        {CoordinationThreshold::GlobalRadius, "Global coordination thresholds"},
        {CoordinationThreshold::BondTypeSpecific, "Bond-type specific thresholds"},
        {CoordinationThreshold::PolyhedronSpecific, "Polyhedron specific thresholds"}};
    for (const auto& [choice, caption] : thresholds)
        thresholdLayout->addWidget(NewRadio(thresholdChoiceBox, thresholdGroup_, IdOf(choice), caption));
    Select(thresholdGroup_, IdOf(CoordinationThreshold::GlobalRadius));

    globalThresholdsBox = new QGroupBox(QStringLiteral(" Global coordination thresholds "), this);
    globalThresholdsBox->setObjectName(QStringLiteral("globalThresholdsBox"));
    maxRadiusLabel = NewLabel(globalThresholdsBox, "Maximum coordination radius");
    maxRadiusEdit = NewEdit(globalThresholdsBox, "maxRadiusEdit", "3.5");
    maxRadiusUnit = NewLabel(globalThresholdsBox, "Å");
    hydrogenRadiusLabel = NewLabel(globalThresholdsBox, "Hydrogen coordination radius");
    hydrogenRadiusEdit = NewEdit(globalThresholdsBox, "hydrogenRadiusEdit", "2.3");
    hydrogenRadiusUnit = NewLabel(globalThresholdsBox, "Å");
    auto* radiusLayout = new QGridLayout(globalThresholdsBox);
    radiusLayout->addWidget(maxRadiusLabel, 0, 0);
    radiusLayout->addWidget(maxRadiusEdit, 0, 1);
    radiusLayout->addWidget(maxRadiusUnit, 0, 2);
    radiusLayout->addWidget(hydrogenRadiusLabel, 1, 0);
    radiusLayout->addWidget(hydrogenRadiusEdit, 1, 1);
    radiusLayout->addWidget(hydrogenRadiusUnit, 1, 2);
    radiusLayout->setColumnStretch(3, 1);

    bondTypeThresholdsBox = new QGroupBox(QStringLiteral("  Bond-type specific coordination thresholds  "), this);
    bondTypeThresholdsBox->setObjectName(QStringLiteral("bondTypeThresholdsBox"));
    bondTypeTable = new QTableWidget(bondTypeThresholdsBox);
    bondTypeTable->setObjectName(QStringLiteral("bondTypeTable"));
    bondTypeTable->setColumnCount(2);
    bondTypeTable->setHorizontalHeaderLabels({QStringLiteral("Bond type"), QStringLiteral("Maximum bond length")});
    bondTypeTable->verticalHeader()->setVisible(false);
    bondTypeTable->setItemDelegateForColumn(1, new BondLengthDelegate(bondTypeTable));
    // AnyKeyPressed lets typing over a selected length cell start editing at once. The type column
    // is made read-only per item in FormShow.
    bondTypeTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // The header takes the first of these families that is installed, in a small size so both
    // captions fit the narrow columns.
    QFont captionFont;
    captionFont.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow")});
    captionFont.setPointSize(8);
    bondTypeTable->horizontalHeader()->setFont(captionFont);
    bondTypeTable->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    bondTypeTable->horizontalHeader()->setStretchLastSection(true);
    bondTypeTable->setColumnWidth(0, 130);
    bondTypeTable->setMinimumHeight(150);
    auto* gridLayout = new QVBoxLayout(bondTypeThresholdsBox);
    gridLayout->addWidget(bondTypeTable);

    // These two check boxes sit directly in the dialog below the bond-type box; ExcludeClick and
    // UsePolyhedronThresholds change them.
    nearestLimitCheck = NewCheckBox(this, "nearestLimitCheck",
                                  " Limit coordination radius using distance to the nearest central atom", false);
    excludeZeroWeightCheck = NewCheckBox(this, "excludeZeroWeightCheck",
                                  " Exclude ligands with zero-weight bonds from coordination polyhedra", true);

    // Iteration.
    iterationLimitBox =
        new QGroupBox(QStringLiteral(" Iteration convergence limit for heteroligand structures... "), this);
    iterationLimitBox->setObjectName(QStringLiteral("iterationLimitBox"));
    iterationLimitChoices = new QWidget(iterationLimitBox);
    iterationLimitChoices->setObjectName(QStringLiteral("iterationLimitChoices"));
    endIterationGroup_ = new QButtonGroup(iterationLimitChoices);
    maxDeltaDifferenceEdit = NewEdit(iterationLimitChoices, "maxDeltaDifferenceEdit", "0.005");
    mapdImprovementEdit = NewEdit(iterationLimitChoices, "mapdImprovementEdit", "1.0");
    auto* endLayout = new QGridLayout(iterationLimitChoices);
    endLayout->setContentsMargins(0, 0, 0, 0);
    endLayout->addWidget(NewRadio(iterationLimitChoices, endIterationGroup_, IdOf(IterationStop::LargestChargeDifference),
                                  "Maximum ΔDj difference between cycles"),
                         0, 0);
    endLayout->addWidget(maxDeltaDifferenceEdit, 0, 1);
    endLayout->addWidget(NewRadio(iterationLimitChoices, endIterationGroup_, IdOf(IterationStop::MapdImprovement),
                                  "MAPD improvement less than"),
                         1, 0);
    endLayout->addWidget(mapdImprovementEdit, 1, 1);
    endLayout->addWidget(NewLabel(iterationLimitChoices, "%"), 1, 2);
    endLayout->addWidget(
        NewRadio(iterationLimitChoices, endIterationGroup_, IdOf(IterationStop::OneCycle), "Force one iteration cycle"), 2, 0);
    endLayout->setColumnStretch(3, 1);
    // This default is replaced in FormShow by the model's stop rule, followed by an explicit
    // EndIterationClick.
    Select(endIterationGroup_, IdOf(IterationStop::MapdImprovement));
    auto* endBoxLayout = new QVBoxLayout(iterationLimitBox);
    endBoxLayout->addWidget(iterationLimitChoices);

    iteratedEconCheck = NewCheckBox(this, "iteratedEconCheck", " Use iterated weighted average distance", true);
    chardiCheck = NewCheckBox(this, "chardiCheck", " Use CHARDI2015 iteration method", false);
    strictParametersCheck = NewCheckBox(this, "strictParametersCheck",
                                   " Bond-valence parameters only from exact entries of the table", false);
    strictParametersCheck->setToolTip(
        QStringLiteral("Pairs without their own entry get no any-valence entry and no Brese & O'Keeffe estimate; a "
                       "number with decimals takes the interpolation between the entries of the whole numbers beside "
                       "it."));

    // Ideal polyhedron.
    idealPolyhedronBox = new QGroupBox(QStringLiteral(" Approximation of ideal polyhedron"), this);
    idealPolyhedronBox->setObjectName(QStringLiteral("idealPolyhedronBox"));
    minDihedralAngleEdit = NewEdit(idealPolyhedronBox, "minDihedralAngleEdit", "170");
    maxSplitDistanceEdit = NewEdit(idealPolyhedronBox, "maxSplitDistanceEdit", "0.8");
    auto* idealLayout = new QGridLayout(idealPolyhedronBox);
    idealLayout->addWidget(NewLabel(idealPolyhedronBox, "Minimum dihedral angle to merge adjacent faces into a \"flat\" face"),
                           0, 0);
    idealLayout->addWidget(minDihedralAngleEdit, 0, 1);
    idealLayout->addWidget(NewLabel(idealPolyhedronBox, "°"), 0, 2);
    idealLayout->addWidget(NewLabel(idealPolyhedronBox, "Maximum distance between atoms in split positions"), 1, 0);
    idealLayout->addWidget(maxSplitDistanceEdit, 1, 1);
    idealLayout->addWidget(NewLabel(idealPolyhedronBox, "Å"), 1, 2);

    // Optional calculations.
    optionalCalculationsBox = new QGroupBox(QStringLiteral(" Optional calculations "), this);
    optionalCalculationsBox->setObjectName(QStringLiteral("optionalCalculationsBox"));
    bondAnglesCheck = NewCheckBox(optionalCalculationsBox, "bondAnglesCheck", "  Bond angles", true);
    opposingBondsCheck = NewCheckBox(optionalCalculationsBox, "opposingBondsCheck", "  Opposing bonds", false);
    dihedralAnglesCheck = NewCheckBox(optionalCalculationsBox, "dihedralAnglesCheck", "  Dihedral angles", true);
    centralAtomDistancesCheck =
        NewCheckBox(optionalCalculationsBox, "centralAtomDistancesCheck", "  Distance to nearest central atoms", true);
    interligandDistancesCheck = NewCheckBox(optionalCalculationsBox, "interligandDistancesCheck", "  Interligand distances", true);
    averages123_45Check = NewCheckBox(optionalCalculationsBox, "averages123_45Check", "  '123/45' averages", true);
    auto* optionalLayout = new QGridLayout(optionalCalculationsBox);
    optionalLayout->addWidget(bondAnglesCheck, 0, 0);
    optionalLayout->addWidget(opposingBondsCheck, 1, 0);
    optionalLayout->addWidget(averages123_45Check, 2, 0);
    optionalLayout->addWidget(dihedralAnglesCheck, 0, 1);
    optionalLayout->addWidget(interligandDistancesCheck, 1, 1);
    optionalLayout->addWidget(centralAtomDistancesCheck, 2, 1);

    // Opposing bonds.
    opposingBondsBox = new QGroupBox(QStringLiteral("Opposing bonds"), this);
    opposingBondsBox->setObjectName(QStringLiteral("opposingBondsBox"));
    zoneChoiceBox = new QGroupBox(QStringLiteral("'Plane' zone axis"), opposingBondsBox);
    zoneChoiceBox->setObjectName(QStringLiteral("zoneChoiceBox"));
    zoneGroup_ = new QButtonGroup(zoneChoiceBox);
    auto* zoneLayout = new QVBoxLayout(zoneChoiceBox);
    zoneLayout->addWidget(NewRadio(zoneChoiceBox, zoneGroup_, IdOf(ZoneAxisChoice::Automatic), "   Auto detect"));
    zoneLayout->addWidget(NewRadio(zoneChoiceBox, zoneGroup_, IdOf(ZoneAxisChoice::Custom), "   Specify zone axis"));
    Select(zoneGroup_, IdOf(ZoneAxisChoice::Automatic));
    zoneULabel = NewLabel(opposingBondsBox, "u");
    zoneVLabel = NewLabel(opposingBondsBox, "v");
    zoneWLabel = NewLabel(opposingBondsBox, "w");
    // The axis edits start empty until FormShow or a click on "Specify zone axis" fills them from
    // the model.
    zoneUEdit = NewEdit(opposingBondsBox, "zoneUEdit", "");
    zoneVEdit = NewEdit(opposingBondsBox, "zoneVEdit", "");
    zoneWEdit = NewEdit(opposingBondsBox, "zoneWEdit", "");
    sixAndSevenOnlyCheck = NewCheckBox(opposingBondsBox, "sixAndSevenOnlyCheck", "  Calculate for CN=6 or 7 only", true);
    auto* axisLayout = new QGridLayout;
    axisLayout->addWidget(zoneULabel, 0, 0, Qt::AlignHCenter);
    axisLayout->addWidget(zoneVLabel, 0, 1, Qt::AlignHCenter);
    axisLayout->addWidget(zoneWLabel, 0, 2, Qt::AlignHCenter);
    axisLayout->addWidget(zoneUEdit, 1, 0);
    axisLayout->addWidget(zoneVEdit, 1, 1);
    axisLayout->addWidget(zoneWEdit, 1, 2);
    auto* zoneRow = new QHBoxLayout;
    zoneRow->addWidget(zoneChoiceBox);
    zoneRow->addLayout(axisLayout);
    zoneRow->addStretch();
    auto* oppLayout = new QVBoxLayout(opposingBondsBox);
    oppLayout->addLayout(zoneRow);
    oppLayout->addWidget(sixAndSevenOnlyCheck);

    // The box stays hidden unless FormShow finds opposing bonds that the last geometry run could
    // not process.
    unprocessedBondsView = new QPlainTextEdit(this);
    unprocessedBondsView->setObjectName(QStringLiteral("unprocessedBondsView"));
    unprocessedBondsView->setReadOnly(true);
    unprocessedBondsView->setPlainText(QStringLiteral("Unprocessed opposing bonds:"));
    unprocessedBondsView->setMaximumHeight(70);
    unprocessedBondsView->hide();

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    // With OK as the default button, Enter in any edit presses OK. Cancel gets no auto-default, so
    // focusing it does not take that over.
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(thresholdChoiceBox);
    left->addWidget(globalThresholdsBox);
    // Stretch factor 1 gives the bond-type table all spare height of the left column; the two
    // columns below share the width equally.
    left->addWidget(bondTypeThresholdsBox, 1);
    left->addWidget(nearestLimitCheck);
    left->addWidget(excludeZeroWeightCheck);
    auto* right = new QVBoxLayout;
    right->addWidget(iterationLimitBox);
    right->addWidget(iteratedEconCheck);
    right->addWidget(chardiCheck);
    right->addWidget(strictParametersCheck);
    right->addWidget(idealPolyhedronBox);
    right->addWidget(optionalCalculationsBox);
    right->addWidget(opposingBondsBox);
    right->addWidget(unprocessedBondsView);
    right->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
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
    connect(excludeZeroWeightCheck, &QCheckBox::clicked, this, &SettingsDialog::ExcludeClick);
    connect(opposingBondsCheck, &QCheckBox::clicked, this, &SettingsDialog::OpposingBondsClick);
    connect(okButton, &QPushButton::clicked, this, &SettingsDialog::OKClick);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// FormShow runs before the base handler, and therefore on every exec. Anything left unconfirmed
// from an earlier showing is overwritten by the model's values.
void SettingsDialog::showEvent(QShowEvent* event)
{
    // Restoring a minimised window is no new showing.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void SettingsDialog::FormShow()
{
    // The order of the steps matters: step 1 fills maxRadiusEdit before step 6 may call
    // UsePolyhedronThresholds, which reads that edit.
    Model& m = m_;
    // 1. The numbers.
    maxRadiusEdit->setText(Q(FF("0.0", m.settings.maxCoordinationRadius)));
    hydrogenRadiusEdit->setText(Q(FF("0.0", m.settings.hydrogenCoordinationRadius)));
    minDihedralAngleEdit->setText(Q(FF("0.0", m.settings.minDihedralAngle)));
    maxSplitDistanceEdit->setText(Q(FF("0.0", m.settings.maxSplitDistance)));
    maxDeltaDifferenceEdit->setText(Q(FF("0.000", m.settings.maxDeltaDifference)));

    // 2. The bond-type table.
    bondTypeTable->setRowCount(m.BondTypesNr);
    for (int i = 1; i <= m.BondTypesNr; ++i) {
        auto* type =
            new QTableWidgetItem(Q(ElimPara(m.MaxBondLengths[i][1]) + " : " + ElimPara(m.MaxBondLengths[i][2])));
        // The type cell is read-only. Its text is read back at OK as the bond-type name paired
        // with the length.
        type->setFlags(type->flags() & ~Qt::ItemIsEditable);
        bondTypeTable->setItem(i - 1, 0, type);
        const auto length = TryStrToFloat(m.MaxBondLengths[i][3]);
        // A length that is not a number shows as an empty cell, and OK reads it back as empty
        // text.
        auto* cell = new QTableWidgetItem(length ? Q(FF("0.0000", *length)) : QString());
        cell->setTextAlignment(Qt::AlignCenter);
        bondTypeTable->setItem(i - 1, 1, cell);
    }

    // 3. The check boxes.
    okButton->setFocus();
    nearestLimitCheck->setChecked(m.settings.limitToNearestCentralAtom);
    excludeZeroWeightCheck->setChecked(m.settings.excludeZeroWeightBonds);
    // The check box shows the opposite of the stored flag; CheckAndTakeOver inverts it back.
    iteratedEconCheck->setChecked(!m.settings.nonIteratedEcon);
    chardiCheck->setChecked(m.settings.chardiMethod);
    strictParametersCheck->setChecked(m.settings.strictBondValenceParameters);
    bondAnglesCheck->setChecked(m.settings.sections.bondAngles);
    opposingBondsCheck->setChecked(m.settings.sections.opposingBonds);
    dihedralAnglesCheck->setChecked(m.settings.sections.dihedralAngles);
    interligandDistancesCheck->setChecked(m.settings.sections.interligandDistances);
    centralAtomDistancesCheck->setChecked(m.settings.sections.centralAtomDistances);
    averages123_45Check->setChecked(m.settings.sections.averages123_45);
    sixAndSevenOnlyCheck->setChecked(m.settings.sections.opposingBondsOnlySixAndSeven);

    // 4. Opposing bonds. The zone choice shows the model's also while it is
    // disabled, so OK keeps it.
    Select(zoneGroup_, IdOf(m.settings.zoneAxis));
    zoneUEdit->setText(Q(std::to_string(m.settings.customZoneAxis[0])));
    zoneVEdit->setText(Q(std::to_string(m.settings.customZoneAxis[1])));
    zoneWEdit->setText(Q(std::to_string(m.settings.customZoneAxis[2])));
    sixAndSevenOnlyCheck->setEnabled(m.settings.sections.opposingBonds);
    zoneChoiceBox->setEnabled(m.settings.sections.opposingBonds);
    SetZoneEditsEnabled(m.settings.sections.opposingBonds && m.settings.zoneAxis == ZoneAxisChoice::Custom);

    // 5. Opposing bonds the last geometry run could not process.
    if (!m.ErrOB.empty() && m.settings.sections.opposingBonds) {
        unprocessedBondsView->setPlainText(QStringLiteral("Unprocessed opposing bonds:\n") + Q(m.ErrOB));
        unprocessedBondsView->show();
    } else {
        unprocessedBondsView->hide();
    }

    // 6. Thresholds. Excluding zero-weight ligands locks the choice; it still
    // shows the model's option, which OK keeps.
    Select(thresholdGroup_, IdOf(m.settings.coordinationThreshold));
    if (m.settings.excludeZeroWeightBonds) {
        bondTypeTable->setEnabled(false);
        SetRadiusEditsEnabled(false);
        thresholdChoiceBox->setEnabled(false);
    } else {
        thresholdChoiceBox->setEnabled(true);
        switch (ThresholdOption()) {
            case CoordinationThreshold::BondTypeSpecific:
                UseBondTypeThresholds();
                break;
            case CoordinationThreshold::PolyhedronSpecific:
                UsePolyhedronThresholds();
                break;
            default:
                bondTypeTable->setEnabled(false);
                // The hydrogen edit opens only for structures containing hydrogen.
                EnableGlobalRadii(m.IsHydrogen);
                break;
        }
    }

    // 7. End of the iteration.
    Select(endIterationGroup_, IdOf(m.settings.iterationStop));
    maxDeltaDifferenceEdit->setText(Q(FF("0.000", m.settings.maxDeltaDifference)));
    mapdImprovementEdit->setText(Q(FF("0.0", m.settings.mapdImprovement)));
    // Select blocked idToggled, so the handler is called directly to enable the limit edit
    // matching the stop rule.
    EndIterationClick(EndIterationOption());
}

void SettingsDialog::ShowMessage(const std::string& text)
{
    dialogs_.ShowMessage(this, Q(text), MessageIcon::Warning);
}

CoordinationThreshold SettingsDialog::ThresholdOption() const
{
    // BuildControls checks one button in each exclusive group and Select never unchecks one, so
    // checkedId names a registered button here.
    return static_cast<CoordinationThreshold>(thresholdGroup_->checkedId());
}

IterationStop SettingsDialog::EndIterationOption() const
{
    return static_cast<IterationStop>(endIterationGroup_->checkedId());
}

// An id with no button leaves the current choice unchanged. Blocking the group suppresses
// idToggled, so callers must set the dependent controls themselves.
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
        // An id outside the three choices changes nothing.
        default:
            break;
    }
}

void SettingsDialog::UseGlobalThresholds()
{
    // Unlike EnableGlobalRadii, this opens the hydrogen edit and its captions even for structures
    // without hydrogen.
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
    const SettingCheck maxR = CheckSetting(Setting::MaxCoordinationRadius, S(maxRadiusEdit->text()));
    if (maxR.value) m_.settings.maxCoordinationRadius = static_cast<double>(*maxR.value);
    if (maxR.refusal) {
        ShowMessage(*maxR.refusal);
        return;
    }
    SetRadiusEditsEnabled(false);
    CoordinationEditorDialog editor(m_, msg_, this);
    // If the editor is cancelled, the radio stays on polyhedron-specific, the radius edits stay
    // locked and both check boxes keep their state.
    if (dialogs_.ExecModal(editor) != CoordinationEditorOK) return;
    // The editor's thresholds stand for themselves: no further limits.
    nearestLimitCheck->setChecked(false);
    excludeZeroWeightCheck->setChecked(false);
    // The model's flag is cleared directly, so it stays false even if this dialog is later
    // cancelled. Clearing the check box too keeps OK from setting it back.
    m_.settings.excludeZeroWeightBonds = false;
    bondTypeTable->setEnabled(false);
}

void SettingsDialog::ExcludeClick(bool checked)
{
    // Checking locks the threshold choice and the radii but leaves the bond-type table as it was.
    if (checked) {
        thresholdChoiceBox->setEnabled(false);
        SetRadiusEditsEnabled(false);
        return;
    }
    thresholdChoiceBox->setEnabled(true);
    nearestLimitCheck->setEnabled(true);
    // With either specific option chosen, the table opens and the radii stay locked; for
    // polyhedron-specific this reopens a table that UsePolyhedronThresholds had disabled.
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
    // With OneCycle neither edit is enabled. CheckAndTakeOver reads only enabled limit edits, so a
    // disabled limit is not passed on as typed text.
    maxDeltaDifferenceEdit->setEnabled(option == IterationStop::LargestChargeDifference);
    mapdImprovementEdit->setEnabled(option == IterationStop::MapdImprovement);
}

void SettingsDialog::OpposingBondsClick(bool checked)
{
    sixAndSevenOnlyCheck->setEnabled(checked);
    zoneChoiceBox->setEnabled(checked);
    // The axis edits open only while opposing bonds are on and the custom axis is chosen;
    // disabling them keeps their text.
    SetZoneEditsEnabled(checked && zoneGroup_->checkedId() == IdOf(ZoneAxisChoice::Custom));
}

void SettingsDialog::ZoneClick(ZoneAxisChoice option)
{
    // Choosing the custom axis replaces whatever was typed with the model's axis. Choosing
    // automatic only disables the edits.
    if (option == ZoneAxisChoice::Custom) {
        zoneUEdit->setText(Q(std::to_string(m_.settings.customZoneAxis[0])));
        zoneVEdit->setText(Q(std::to_string(m_.settings.customZoneAxis[1])));
        zoneWEdit->setText(Q(std::to_string(m_.settings.customZoneAxis[2])));
    }
    SetZoneEditsEnabled(option == ZoneAxisChoice::Custom);
}

// Labels and units are switched along with the edits, so their captions grey out together.
void SettingsDialog::SetRadiusEditsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{maxRadiusLabel, maxRadiusEdit, maxRadiusUnit, hydrogenRadiusLabel,
                                                      hydrogenRadiusEdit, hydrogenRadiusUnit})
        w->setEnabled(enabled);
}

void SettingsDialog::EnableGlobalRadii(bool hydrogenEdit)
{
    for (QWidget* w : std::initializer_list<QWidget*>{maxRadiusLabel, maxRadiusEdit, maxRadiusUnit})
        w->setEnabled(true);
    hydrogenRadiusEdit->setEnabled(hydrogenEdit);
    // The hydrogen caption is greyed for structures without hydrogen.
    hydrogenRadiusLabel->setEnabled(m_.IsHydrogen);
    hydrogenRadiusUnit->setEnabled(m_.IsHydrogen);
}

void SettingsDialog::SetZoneEditsEnabled(bool enabled)
{
    for (QWidget* w :
         std::initializer_list<QWidget*>{zoneULabel, zoneVLabel, zoneWLabel, zoneUEdit, zoneVEdit, zoneWEdit})
        w->setEnabled(enabled);
}

// i is 1-based like the model's table; a missing item reads as empty, the same as an empty cell.
QString SettingsDialog::BondLengthCell(int i) const
{
    const QTableWidgetItem* item = bondTypeTable->item(i - 1, 1);
    return item ? item->text() : QString();
}

// ---- OK ---------------------------------------------------------------------

void SettingsDialog::OKClick()
{
    // A CommandError raised while taking the settings over is shown as a warning and the dialog
    // stays open. Only success closes it with BondsDialogOK.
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
    // Both radii are read even when their edits are locked; only the iteration limits and the zone
    // axis below depend on the controls' state.
    typed.maxCoordinationRadius = S(maxRadiusEdit->text());
    typed.hydrogenCoordinationRadius = S(hydrogenRadiusEdit->text());
    // Each row gives a pair of type text and length text, and a missing item gives empty text, so
    // the list always holds BondTypesNr entries.
    for (int i = 1; i <= m.BondTypesNr; ++i) {
        const QTableWidgetItem* type = bondTypeTable->item(i - 1, 0);
        typed.bondLengths.emplace_back(type ? S(type->text()) : std::string(), S(BondLengthCell(i)));
    }
    typed.minDihedralAngle = S(minDihedralAngleEdit->text());
    typed.maxSplitDistance = S(maxSplitDistanceEdit->text());
    // A limit is read only for the stop rule that uses it.
    if (maxDeltaDifferenceEdit->isEnabledTo(this)) typed.maxDeltaDifference = S(maxDeltaDifferenceEdit->text());
    if (mapdImprovementEdit->isEnabledTo(this)) typed.mapdImprovement = S(mapdImprovementEdit->text());
    const bool customZone = zoneGroup_->checkedId() == IdOf(ZoneAxisChoice::Custom);
    // The axis text is read only when the custom axis is chosen; otherwise it is not passed to
    // TakeTypedSettings.
    if (customZone) typed.customZoneAxis = {S(zoneUEdit->text()), S(zoneVEdit->text()), S(zoneWEdit->text())};

    // The numbers read so far stay, also when one is refused.
    Settings& settings = m.settings;
    // On a refusal the radio choices and check boxes below are not taken over, and OK returns
    // false so the dialog stays open.
    if (const std::optional<std::string> refusal = TakeTypedSettings(typed, settings)) {
        ShowMessage(*refusal);
        return false;
    }

    // Taken over.
    settings.coordinationThreshold = ThresholdOption();
    // For the two specific options, each length is read back from its cell and stored in the same
    // "0.0000" pattern FormShow displays. With global radii the model's lengths are left as they
    // were, and edits to the table are not stored.
    if (settings.coordinationThreshold == CoordinationThreshold::BondTypeSpecific ||
        settings.coordinationThreshold == CoordinationThreshold::PolyhedronSpecific)
        for (int i = 1; i <= m.BondTypesNr; ++i)
            m.MaxBondLengths[i][3] = FF("0.0000", xStrToFloat(S(BondLengthCell(i))));
    settings.iterationStop = EndIterationOption();
    settings.limitToNearestCentralAtom = nearestLimitCheck->isChecked();
    settings.excludeZeroWeightBonds = excludeZeroWeightCheck->isChecked();
    settings.nonIteratedEcon = !iteratedEconCheck->isChecked();
    settings.chardiMethod = chardiCheck->isChecked();
    settings.strictBondValenceParameters = strictParametersCheck->isChecked();
    // The values are given by position: the CN 6/7 option comes third here, unlike its place in
    // FormShow, so this list must follow the order of the sections fields.
    settings.sections = {bondAnglesCheck->isChecked(),           opposingBondsCheck->isChecked(),
                         sixAndSevenOnlyCheck->isChecked(),           dihedralAnglesCheck->isChecked(),
                         interligandDistancesCheck->isChecked(), centralAtomDistancesCheck->isChecked(),
                         averages123_45Check->isChecked()};
    // The zone radio is read even while its box is disabled. FormShow keeps the model's choice
    // selected there, so OK writes it back unchanged.
    settings.zoneAxis = customZone ? ZoneAxisChoice::Custom : ZoneAxisChoice::Automatic;
    return true;
}

}  // namespace kavrin::ui
