/*
 * Shows the unit-cell picture of one side of a calculated model above a row of check boxes, one
 * per central element. Refresh decides whether the boxes must be made again, when the side or the
 * element list differs, and then calls Rebuild. Each box toggle and SetLigandSet also call
 * Rebuild, which builds a scene from the model, the hidden set and the ligand set. boxes_ and
 * hidden_ are reset together. shownSide_ stays empty until the first Refresh of a calculated
 * model, and Rebuild relies on it being set.
 */
#include "ui/structure_view.hpp"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "reports/polyhedron_picture.hpp"
#include "ui/picture_view.hpp"

namespace kavrin::ui {

StructureView::StructureView(const Model& model, QWidget* parent) : QWidget(parent), m_(model)
{
    elementRow_ = new QWidget(this);
    elementLayout_ = new QHBoxLayout(elementRow_);
    elementLayout_->setContentsMargins(0, 0, 0, 0);
    elementLayout_->addWidget(new QLabel(tr("Polyhedra of:"), elementRow_));
    otherElements_ = new QLabel(elementRow_);
    otherElements_->setObjectName(QStringLiteral("StructureLegend"));
    otherElements_->setTextFormat(Qt::RichText);
    elementLayout_->addSpacing(8);
    elementLayout_->addWidget(otherElements_);
    elementLayout_->addStretch();
    view_ = new PictureView(this);
    view_->setObjectName(QStringLiteral("StructurePicture"));
    view_->SetLabels(false);
    save_ = new PictureSaveBar(*view_, QString(), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(elementRow_);
    layout->addWidget(view_, 1);
    layout->addWidget(save_);
    // The view starts empty; nothing is drawn until Refresh runs on a calculated model.
    Clear();
}

void StructureView::Clear()
{
    // Deleting a box also takes it out of the layout at once; the caption and the legend label
    // stay.
    for (QCheckBox* box : boxes_) delete box;
    boxes_.clear();
    hidden_.clear();
    shownSide_.reset();
    otherElements_->clear();
    view_->Clear();
    save_->UpdateEnabled();
}

void StructureView::SetLigandSet(LigandSet ligands)
{
    if (ligands == ligands_) return;
    ligands_ = ligands;
    // Before the first Refresh there is nothing to redraw, and Rebuild reads *shownSide_.
    if (shownSide_) Rebuild(false);
}

QCheckBox* StructureView::ElementBox(const QString& element) const
{
    for (QCheckBox* box : boxes_)
        if (box->text() == element) return box;
    return nullptr;
}

void StructureView::Refresh()
{
    if (!m_.Calculated) {
        Clear();
        return;
    }
    const Side side = ShownSide(m_);
    const bool sameSide = side == shownSide_;
    const std::vector<std::string> elements = CentralElements(m_, side);
    std::vector<std::string> current;
    for (QCheckBox* box : boxes_) current.push_back(box->text().toStdString());
    // Boxes are made again only when the side or the element list changes, so hidden elements and
    // the view's turn survive a recalculation of the same structure.
    if (!sameSide || current != elements) {
        for (QCheckBox* box : boxes_) delete box;
        boxes_.clear();
        hidden_.clear();
        for (const std::string& e : elements) {
            auto* box = new QCheckBox(QString::fromStdString(e), elementRow_);
            box->setObjectName(QStringLiteral("ShowPolyhedra") + QString::fromStdString(e));
            box->setChecked(true);
            box->setIcon(SwatchIcon(StyleOf(e).colour));
            // After the caption and the boxes before it, before the other
            // elements' colours.
            elementLayout_->insertWidget(static_cast<int>(boxes_.size()) + 1, box);
            connect(box, &QCheckBox::toggled, this, [this, e](bool on) {
                if (on)
                    hidden_.erase(e);
                else
                    hidden_.insert(e);
                // Rebuild(false) keeps the current orientation when an element is shown or hidden.
                Rebuild(false);
            });
            boxes_.push_back(box);
        }
    }
    shownSide_ = side;
    // A new side resets the orientation; the same side only replaces the scene.
    Rebuild(!sameSide);
}

void StructureView::Rebuild(bool newOrientation)
{
    const Side side = *shownSide_;
    Scene scene = StructureScene(m_, side, hidden_, ligands_);
    // The colours of the atoms that have no box.
    std::vector<LegendEntry> others = SceneLegend(scene);
    // Elements that have a box are dropped from the legend, because the box already carries their
    // swatch.
    std::erase_if(others, [this](const LegendEntry& e) { return ElementBox(QString::fromStdString(e.element)); });
    otherElements_->setText(others.empty() ? QString() : tr("Atoms:") + QStringLiteral("&nbsp;") + LegendHtml(others));
    if (newOrientation)
        view_->SetScene(std::move(scene));
    else
        view_->ReplaceScene(std::move(scene));
    save_->SetDefaultName(QString::fromStdString(m_.Title + (side == Side::Cation ? "-CC-cell" : "-AC-cell")));
    save_->UpdateEnabled();
}

}  // namespace kavrin::ui
