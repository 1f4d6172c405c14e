#include "ui/picture_dock.hpp"

#include <QTabWidget>

#include "ui/picture_view.hpp"
#include "ui/polyhedron_view.hpp"
#include "ui/structure_view.hpp"

namespace kavrin::ui {

PictureDock::PictureDock(const Model& model, Dialogs& dialogs, QWidget* parent)
    : QDockWidget(tr("Pictures"), parent)
{
    setObjectName(QStringLiteral("PictureDock"));
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PictureTabs"));
    polyhedron_ = new PolyhedronView(model, tabs_);
    polyhedron_->setObjectName(QStringLiteral("PolyhedronView"));
    structure_ = new StructureView(model, tabs_);
    structure_->setObjectName(QStringLiteral("StructureView"));
    tabs_->addTab(polyhedron_, tr("Polyhedron"));
    tabs_->addTab(structure_, tr("Structure"));
    setWidget(tabs_);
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
}

void PictureDock::Clear()
{
    polyhedron_->Clear();
    structure_->Clear();
}

bool PictureDock::SelectAtom(const QString& label)
{
    if (!polyhedron_->SelectAtom(label)) return false;
    tabs_->setCurrentWidget(polyhedron_);
    return true;
}

}  // namespace kavrin::ui
