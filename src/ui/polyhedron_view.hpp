// The polyhedron view: one central atom with its ligands and faces, chosen
// from a list of both sides' atoms (or from the atom table and the report,
// through the main window), with its CN, ECoN, volume and ideal polyhedron
// under the picture and its elements' colours beside the list.
#pragma once

#include <QString>
#include <QWidget>

#include "model/model.hpp"
#include "reports/polyhedron_picture.hpp"

class QCheckBox;
class QComboBox;
class QLabel;

namespace kavrin::ui {

class Dialogs;
class PictureSaveBar;
class PictureView;

class PolyhedronView : public QWidget {
    Q_OBJECT
public:
    PolyhedronView(const Model& model, QWidget* parent = nullptr);

    // Rebuilds the list and the picture from a calculated model; keeps the
    // atom shown while it is of the side shown, else shows that side's first.
    void Refresh();
    // Forgets the structure: an empty list and picture.
    void Clear();
    // Shows the polyhedron of the asymmetric-unit atom with this label
    // (either side); false, and nothing changed, when there is none.
    bool SelectAtom(const QString& label);
    // The label of the atom shown; empty when none.
    QString ShownAtom() const;
    // Draws the bonded polyhedron or all ligands, keeping the view turned.
    void SetLigandSet(LigandSet ligands);

    PictureView& View() { return *view_; }
    PictureSaveBar& SaveBar() { return *save_; }

private:
    // A new atom gets the default view; the same atom redrawn keeps it.
    enum class ViewKept { No, Yes };
    void ShowSelected(ViewKept kept = ViewKept::No);

    const Model& m_;
    LigandSet ligands_ = LigandSet::Bonded;
    QComboBox* atoms_ = nullptr;
    QCheckBox* labels_ = nullptr;
    QLabel* legend_ = nullptr;
    PictureView* view_ = nullptr;
    QLabel* caption_ = nullptr;
    PictureSaveBar* save_ = nullptr;
    bool sideShownCations_ = true;
};

}  // namespace kavrin::ui
