/*
 * Builds the picture dock: a check box above two tabs holding the polyhedron and structure views,
 * both drawing from the same model. Zoom, reset, view-along and save act on the tab shown, and any
 * tab that is not the structure view counts as the polyhedron view. The ligand set, the dialogs
 * and the out-of-date mark go to both views.
 */
#include "ui/picture_dock.hpp"

#include <QCheckBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/picture_view.hpp"
#include "ui/polyhedron_view.hpp"
#include "ui/structure_view.hpp"

namespace kavrin::ui {

PictureDock::PictureDock(const Model& model, Dialogs& dialogs, QWidget* parent)
    : QDockWidget(tr("Pictures"), parent), m_(model)
{
    setObjectName(QStringLiteral("PictureDock"));
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
    auto* content = new QWidget(this);
    allLigands_ = new QCheckBox(tr("All ligands inside the radius"), content);
    allLigands_->setObjectName(QStringLiteral("AllLigandsInRadius"));
    allLigands_->setToolTip(tr("Draw every ligand inside the coordination threshold as a corner, not only the "
                               "bonded ones (ECoN weight %1 or more, within %2 times the shortest bond)")
                                .arg(BondedWeight)
                                .arg(FarShellRatio));
    tabs_ = new QTabWidget(content);
    tabs_->setObjectName(QStringLiteral("PictureTabs"));
    polyhedron_ = new PolyhedronView(model, tabs_);
    polyhedron_->setObjectName(QStringLiteral("PolyhedronView"));
    structure_ = new StructureView(model, tabs_);
    structure_->setObjectName(QStringLiteral("StructureView"));
    tabs_->addTab(polyhedron_, tr("Polyhedron"));
    tabs_->addTab(structure_, tr("Structure"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(allLigands_);
    layout->addWidget(tabs_, 1);
    setWidget(content);
    // The check box only drives SetLigandSet, which blocks the box's signals while it sets the
    // box, so a change made in code does not loop back here.
    connect(allLigands_, &QCheckBox::toggled, this,
            [this](bool on) { SetLigandSet(on ? LigandSet::AllInsideRadius : LigandSet::Bonded); });
    // Comes last because it reaches into both views' save bars, which exist only once the views
    // are created above.
    SetDialogs(dialogs);
}

void PictureDock::SetDialogs(Dialogs& dialogs)
{
    polyhedron_->SaveBar().SetDialogs(dialogs);
    structure_->SaveBar().SetDialogs(dialogs);
}

void PictureDock::Refresh()
{
    polyhedron_->Refresh();
    structure_->Refresh();
    SetOutOfDate(false);
}

void PictureDock::Clear()
{
    polyhedron_->Clear();
    structure_->Clear();
}

bool PictureDock::SelectAtom(const QString& label)
{
    // The tab switches only when the polyhedron view accepts the label, so an unknown label leaves
    // the shown tab unchanged.
    if (!polyhedron_->SelectAtom(label)) return false;
    tabs_->setCurrentWidget(polyhedron_);
    return true;
}

PictureView& PictureDock::CurrentView()
{
    return tabs_->currentWidget() == structure_ ? structure_->View() : polyhedron_->View();
}

PictureSaveBar& PictureDock::CurrentSaveBar()
{
    return tabs_->currentWidget() == structure_ ? structure_->SaveBar() : polyhedron_->SaveBar();
}

void PictureDock::ZoomBy(double factor) { CurrentView().ZoomBy(factor); }

void PictureDock::ResetView() { CurrentView().ResetOrientation(); }

void PictureDock::ViewAlong(ViewDirection direction)
{
    PictureView& view = CurrentView();
    // An empty view has no orientation to turn, so the call does nothing.
    if (view.IsEmpty()) return;
    CellAxes cell{};
    // Copies TM at indices 1 to 3 in each dimension, skipping index 0, as doubles into a
    // zero-based 3 by 3 cell.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            cell[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                static_cast<double>(m_.TM[static_cast<std::size_t>(i + 1)][static_cast<std::size_t>(j + 1)]);
    view.SetOrientation(kavrin::ViewAlong(view.CurrentOrientation(), direction, cell));
}

void PictureDock::SavePicture() { CurrentSaveBar().AskAndSave(); }

void PictureDock::SetOutOfDate(bool outOfDate)
{
    // An empty view says how to get a picture already.
    polyhedron_->View().SetOutOfDate(outOfDate && !polyhedron_->View().IsEmpty());
    structure_->View().SetOutOfDate(outOfDate && !structure_->View().IsEmpty());
}

void PictureDock::SetLigandSet(LigandSet ligands)
{
    ligands_ = ligands;
    {
        // The blocker's scope ends before the views are told, so only the box's own toggled signal
        // is suppressed.
        const QSignalBlocker block(allLigands_);
        allLigands_->setChecked(ligands == LigandSet::AllInsideRadius);
    }
    polyhedron_->SetLigandSet(ligands);
    structure_->SetLigandSet(ligands);
}

}  // namespace kavrin::ui
