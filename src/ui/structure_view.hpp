// The structure view: the unit cell with every polyhedron of the side shown,
// coloured by central element, the other atoms as spheres, and a check box
// per central element, with a swatch of its colour, that shows or hides its
// polyhedra; the colours of the other elements follow the boxes.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include "model/model.hpp"
#include "reports/polyhedron_picture.hpp"

class QCheckBox;
class QHBoxLayout;
class QLabel;

namespace kavrin::ui {

class PictureSaveBar;
class PictureView;

class StructureView : public QWidget {
    Q_OBJECT
public:
    StructureView(const Model& model, QWidget* parent = nullptr);

    // Rebuilds the picture from a calculated model, keeping the orientation
    // and the hidden elements while the side stays the same.
    void Refresh();
    // Forgets the structure.
    void Clear();
    // The check box of an element; nullptr when the side has none.
    QCheckBox* ElementBox(const QString& element) const;
    // Draws the bonded polyhedra or all ligands, keeping the view turned.
    void SetLigandSet(LigandSet ligands);

    PictureView& View() { return *view_; }
    PictureSaveBar& SaveBar() { return *save_; }

private:
    void Rebuild(bool newOrientation);

    const Model& m_;
    LigandSet ligands_ = LigandSet::Bonded;
    QWidget* elementRow_ = nullptr;
    QLabel* otherElements_ = nullptr;
    QHBoxLayout* elementLayout_ = nullptr;
    std::vector<QCheckBox*> boxes_;
    std::set<std::string> hidden_;
    PictureView* view_ = nullptr;
    PictureSaveBar* save_ = nullptr;
    std::optional<Side> shownSide_;  // none: nothing shown yet
};

}  // namespace kavrin::ui
