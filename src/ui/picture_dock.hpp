// The pictures beside the reports: the polyhedron view and the structure
// view on two tabs of a dock the user can move, float or close.
//
// The main window tells it when the structure changes: Clear when a file is
// opened (no view may show the atoms of the structure it replaces), Refresh
// after every calculation and geometry run.
#pragma once

#include <QDockWidget>
#include <QString>

#include "model/model.hpp"

class QTabWidget;

namespace kavrin::ui {

class Dialogs;
class PolyhedronView;
class StructureView;

class PictureDock : public QDockWidget {
    Q_OBJECT
public:
    PictureDock(const Model& model, Dialogs& dialogs, QWidget* parent = nullptr);

    void SetDialogs(Dialogs& dialogs);
    void Refresh();
    void Clear();
    // Shows an atom's polyhedron on the polyhedron tab; false when the
    // label names no central atom.
    bool SelectAtom(const QString& label);

    PolyhedronView& Polyhedron() { return *polyhedron_; }
    StructureView& Structure() { return *structure_; }
    QTabWidget& Tabs() { return *tabs_; }

private:
    QTabWidget* tabs_ = nullptr;
    PolyhedronView* polyhedron_ = nullptr;
    StructureView* structure_ = nullptr;
};

}  // namespace kavrin::ui
