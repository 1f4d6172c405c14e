// The dialog "Calculation settings": how coordination spheres are limited
// (global radii, the bond-type table, or per-polyhedron thresholds set in
// the coordination editor), how the charge-distribution iteration ends, the
// ECoN and CHARDI2015 options, the strict bond-valence parameter lookup, the optional geometry calculations and the
// opposing-bond settings.
//
// A new dialog is made for every use and shows what the model holds. OK
// checks the fields in a fixed order, takes them over and closes with
// BondsDialogOK. Cancel takes no field over, but what the clicks did stays:
// the bond-type table filled from the default lengths, the radius read when
// the polyhedron thresholds are chosen, the editor's thresholds.
#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "model/messages.hpp"
#include "model/model.hpp"
#include "ui/dialogs.hpp"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QTableWidget;

namespace kavrin::ui {

// The result of a valid OK.
inline constexpr int BondsDialogOK = 500;

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // Messages are shown, and the coordination editor is run, through dialogs.
    SettingsDialog(Model& m, Dialogs& dialogs, QWidget* parent = nullptr);

    // What every showing does: the controls take the model's settings;
    // polyhedron-specific thresholds open the coordination editor at once.
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Messages of the coordination editor's searches, shown like the dialog's own.
    class DialogMessages : public Messages {
    public:
        explicit DialogMessages(SettingsDialog& d) : d_(d) {}
        void Show(const std::string& text) override;

    private:
        SettingsDialog& d_;
    };

    void BuildControls();
    void ShowMessage(const std::string& text);

    CoordinationThreshold ThresholdOption() const;
    IterationStop EndIterationOption() const;
    // Selects a radio button without running its click.
    static void Select(QButtonGroup* group, int id);

    void ThresholdClick(CoordinationThreshold option);
    void UseGlobalThresholds();
    void UseBondTypeThresholds();
    void UsePolyhedronThresholds();
    void ExcludeClick(bool checked);
    void EndIterationClick(IterationStop option);
    void OpposingBondsClick(bool checked);
    void ZoneClick(ZoneAxisChoice option);
    void OKClick();
    bool CheckAndTakeOver();

    // The maximum radius on; the hydrogen edit as given, its caption only
    // when the structure has hydrogen.
    void EnableGlobalRadii(bool hydrogenEdit);
    void SetRadiusEditsEnabled(bool enabled);
    void SetZoneEditsEnabled(bool enabled);
    QString BondLengthCell(int i) const;

    Model& m_;
    Dialogs& dialogs_;
    DialogMessages msg_;
    const std::vector<std::string>& defaultBondLengths;  // the default bond lengths

    QGroupBox* thresholdChoiceBox = nullptr;
    QButtonGroup* thresholdGroup_ = nullptr;
    QGroupBox* globalThresholdsBox = nullptr;
    QLabel* maxRadiusLabel = nullptr;
    QLineEdit* maxRadiusEdit = nullptr;
    QLabel* maxRadiusUnit = nullptr;
    QLabel* hydrogenRadiusLabel = nullptr;
    QLineEdit* hydrogenRadiusEdit = nullptr;
    QLabel* hydrogenRadiusUnit = nullptr;
    QGroupBox* bondTypeThresholdsBox = nullptr;
    QTableWidget* bondTypeTable = nullptr;
    QCheckBox* nearestLimitCheck = nullptr;
    QCheckBox* excludeZeroWeightCheck = nullptr;
    QGroupBox* iterationLimitBox = nullptr;
    QWidget* iterationLimitChoices = nullptr;
    QButtonGroup* endIterationGroup_ = nullptr;
    QLineEdit* maxDeltaDifferenceEdit = nullptr;
    QLineEdit* mapdImprovementEdit = nullptr;
    QCheckBox* iteratedEconCheck = nullptr;
    QCheckBox* chardiCheck = nullptr;
    QCheckBox* strictParametersCheck = nullptr;
    QGroupBox* idealPolyhedronBox = nullptr;
    QLineEdit* minDihedralAngleEdit = nullptr;
    QLineEdit* maxSplitDistanceEdit = nullptr;
    QGroupBox* optionalCalculationsBox = nullptr;
    QCheckBox* bondAnglesCheck = nullptr;
    QCheckBox* opposingBondsCheck = nullptr;
    QCheckBox* dihedralAnglesCheck = nullptr;
    QCheckBox* centralAtomDistancesCheck = nullptr;
    QCheckBox* interligandDistancesCheck = nullptr;
    QCheckBox* averages123_45Check = nullptr;
    QGroupBox* opposingBondsBox = nullptr;
    QGroupBox* zoneChoiceBox = nullptr;
    QButtonGroup* zoneGroup_ = nullptr;
    QLabel* zoneULabel = nullptr;
    QLabel* zoneVLabel = nullptr;
    QLabel* zoneWLabel = nullptr;
    QLineEdit* zoneUEdit = nullptr;
    QLineEdit* zoneVEdit = nullptr;
    QLineEdit* zoneWEdit = nullptr;
    QCheckBox* sixAndSevenOnlyCheck = nullptr;
    QPlainTextEdit* unprocessedBondsView = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

}  // namespace kavrin::ui
