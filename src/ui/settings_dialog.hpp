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

    QGroupBox* GlobalOptionsRG = nullptr;
    QButtonGroup* thresholdGroup_ = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* MaxGlobalLabel = nullptr;
    QLineEdit* MaxGlobalEdit = nullptr;
    QLabel* MaxGlobalUnit = nullptr;
    QLabel* HydrogenRadiusLabel = nullptr;
    QLineEdit* HydrogenRadiusEdit = nullptr;
    QLabel* HydrogenRadiusUnit = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QTableWidget* bondTypeTable = nullptr;
    QCheckBox* NearestCheckBox = nullptr;
    QCheckBox* ExcludeCheckBox = nullptr;
    QGroupBox* EndIterationGB = nullptr;
    QWidget* EndIterationRG = nullptr;
    QButtonGroup* endIterationGroup_ = nullptr;
    QLineEdit* HeteroThresholdEdit = nullptr;
    QLineEdit* MAPDImprovEdit = nullptr;
    QCheckBox* IteratedECONCheckBox = nullptr;
    QCheckBox* ChardiCheckBox = nullptr;
    QCheckBox* StrictBVCheckBox = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QLineEdit* MinDihEdit = nullptr;
    QLineEdit* MaxSplitDistEdit = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QCheckBox* BondAnglesCB = nullptr;
    QCheckBox* OpposingBondsCB = nullptr;
    QCheckBox* DihedralAnglesCB = nullptr;
    QCheckBox* DistanceCentralAtomsCB = nullptr;
    QCheckBox* InterligandDistancesCB = nullptr;
    QCheckBox* Averages32CB = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QGroupBox* ZoneRadioGroup = nullptr;
    QButtonGroup* zoneGroup_ = nullptr;
    QLabel* ZoneuLabel = nullptr;
    QLabel* ZonevLabel = nullptr;
    QLabel* ZonewLabel = nullptr;
    QLineEdit* ZoneuEdit = nullptr;
    QLineEdit* ZonevEdit = nullptr;
    QLineEdit* ZoneWEdit = nullptr;
    QCheckBox* OB67CheckBox = nullptr;
    QPlainTextEdit* UnprocMemo = nullptr;
    QPushButton* OKbutton = nullptr;
    QPushButton* CancelButton = nullptr;
};

}  // namespace kavrin::ui
