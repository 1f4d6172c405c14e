// The pictures beside the reports: the polyhedron view and the structure
// view on two tabs of a dock the user can move, float or close, with the
// switch between the bonded polyhedra and all ligands above them.
//
// The main window tells it when the structure changes: Clear when a file is
// opened (no view may show the atoms of the structure it replaces), Refresh
// after every calculation and geometry run, SetOutOfDate when a setting
// changed that the pictures do not show yet. Its menu commands act on the
// tab shown.
#pragma once

#include <QDockWidget>
#include <QString>

#include "geometry/projection.hpp"
#include "model/model.hpp"
#include "reports/polyhedron_picture.hpp"

class QCheckBox;
class QTabWidget;

namespace kavrin::ui {

class Dialogs;
class PictureView;
class PictureSaveBar;
class PolyhedronView;
class StructureView;

class PictureDock : public QDockWidget {
    Q_OBJECT
public:
    PictureDock(const Model& model, Dialogs& dialogs, QWidget* parent = nullptr);

    void SetDialogs(Dialogs& dialogs);
    // Redraws both views from the model; ends an out-of-date note.
    void Refresh();
    void Clear();
    // Shows an atom's polyhedron on the polyhedron tab; false when the
    // label names no central atom.
    bool SelectAtom(const QString& label);

    // The view of the tab shown: magnified by a factor, back to its
    // starting view, turned to look along a direction of the cell (keeping
    // the zoom), or saved through the file dialog as its button does.
    void ZoomBy(double factor);
    void ResetView();
    void ViewAlong(ViewDirection direction);
    void SavePicture();
    // Marks both pictures as no longer following the settings ("Out of
    // date: Calculate to update") until the next Refresh.
    void SetOutOfDate(bool outOfDate);

    // Which ligands both views draw as corners (the dock's check box).
    void SetLigandSet(LigandSet ligands);
    LigandSet Ligands() const { return ligands_; }

    PolyhedronView& Polyhedron() { return *polyhedron_; }
    StructureView& Structure() { return *structure_; }
    QTabWidget& Tabs() { return *tabs_; }

private:
    PictureView& CurrentView();
    PictureSaveBar& CurrentSaveBar();

    const Model& m_;
    LigandSet ligands_ = LigandSet::Bonded;
    QCheckBox* allLigands_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    PolyhedronView* polyhedron_ = nullptr;
    StructureView* structure_ = nullptr;
};

}  // namespace kavrin::ui
