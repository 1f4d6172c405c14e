// The coordination editor "Set Coordination": for every central atom of the
// asymmetric unit its ligands by distance, with the central atoms of the
// same kind that lie closer than a ligand, and a double click that sets
// where the polyhedron ends. OK turns every boundary into the atom's
// polyhedron-specific radius and selects those thresholds.
//
// The rows live in CoordinationEditorData; the grid shows the rows of one
// atom and writes nothing of its own, so switching atoms or sides keeps
// every edit until the data is loaded again ("Reset", or the next showing).
#pragma once

#include <string>
#include <vector>

#include <QDialog>

#include "calc/coordination_editor.hpp"
#include "model/messages.hpp"
#include "model/model.hpp"

class QComboBox;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTableWidget;

namespace kavrin::ui {

// The result of the editor's OK.
inline constexpr int CoordinationEditorOK = 600;

class CoordinationEditorDialog : public QDialog {
    Q_OBJECT
public:
    // Messages of the second-sphere search go to msg.
    CoordinationEditorDialog(Model& m, Messages& msg, QWidget* parent = nullptr);

    // What every showing does: the rows built afresh from the current
    // polyhedra, the side of the main window, its first atom.
    void FormShow();

    // The rows as edited so far.
    const CoordinationEditorData& Data() const { return data_; }
    // True while the cation-centred side is shown.
    bool ShCations() const { return ShCations_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();

    std::vector<std::vector<std::string>>& SideEntries();
    // Entry of atom i (from 1) of the shown side; null when there is none.
    std::vector<std::string>* Entry(int i);
    int SideLength() const;

    void LoadComboBox();
    void LoadGrid(int i);
    // Shows atom i and moves the grid's current row to the first row.
    void ShowAtom(int i);
    void UpdateNavigation();

    void CAComboSelected(int index);
    void PrevClick();
    void NextClick();
    void XCentClick();
    void ResetClick();
    void OkClick();
    void GridDoubleClick(int row);
    void CNEditDone();

    Model& m_;
    Messages& msg_;
    CoordinationEditorData data_;
    bool ShCations_ = true;
    int atom_ = 0;  // the atom shown, from 1; 0 when the side has none

    QComboBox* centralAtomCombo = nullptr;
    QPushButton* previousButton = nullptr;
    QPushButton* nextButton = nullptr;
    QPushButton* sideButton = nullptr;
    QLineEdit* coordinationNumberEdit = nullptr;
    QTableWidget* ligandTable = nullptr;
    QPushButton* resetButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

}  // namespace kavrin::ui
