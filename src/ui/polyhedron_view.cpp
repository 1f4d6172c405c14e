/*
 * Lets the user pick a central atom from a combo box holding both sides' atoms, and shows its
 * polyhedron in a PictureView, with a colour legend, a caption and a save bar. Each combo item
 * carries a signed record index that also encodes the side. Refresh rebuilds the list from the
 * model, and ShowSelected builds the scene and decides whether the turned orientation is kept.
 * Signal blockers around list rebuilds keep the combo's index signal from drawing in between, so
 * each change redraws once.
 */
#include "ui/polyhedron_view.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "reports/polyhedron_picture.hpp"
#include "ui/picture_view.hpp"

namespace kavrin::ui {

namespace {

// The list's item data: the record index, negative for the anion side.
int Encode(Side side, int index) { return side == Side::Cation ? index : -index; }
// Indices start at 1 (see Refresh), so zero never occurs; anion index 3 is stored as -3.
Side SideOf(int code) { return code > 0 ? Side::Cation : Side::Anion; }
int IndexOf(int code) { return code > 0 ? code : -code; }

}  // namespace

PolyhedronView::PolyhedronView(const Model& model, QWidget* parent) : QWidget(parent), m_(model)
{
    atoms_ = new QComboBox(this);
    atoms_->setObjectName(QStringLiteral("PolyhedronAtomList"));
    atoms_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    labels_ = new QCheckBox(tr("Labels"), this);
    labels_->setObjectName(QStringLiteral("PolyhedronLabels"));
    labels_->setChecked(true);
    legend_ = new QLabel(this);
    legend_->setObjectName(QStringLiteral("PolyhedronLegend"));
    legend_->setTextFormat(Qt::RichText);
    view_ = new PictureView(this);
    view_->setObjectName(QStringLiteral("PolyhedronPicture"));
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("PolyhedronCaption"));
    caption_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    caption_->setWordWrap(true);
    save_ = new PictureSaveBar(*view_, QString(), this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Central atom:"), this));
    top->addWidget(atoms_);
    top->addSpacing(8);
    top->addWidget(legend_);
    top->addStretch();
    top->addWidget(labels_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(view_, 1);
    layout->addWidget(caption_);
    layout->addWidget(save_);

    // A change of atom chosen in the list redraws in the default orientation.
    connect(atoms_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { ShowSelected(); });
    connect(labels_, &QCheckBox::toggled, view_, &PictureView::SetLabels);
    // Starts empty, so the save button is disabled until a model is shown.
    Clear();
}

void PolyhedronView::Clear()
{
    // Without the blocker, clearing the list would emit currentIndexChanged and run ShowSelected.
    const QSignalBlocker block(atoms_);
    atoms_->clear();
    view_->Clear();
    caption_->clear();
    legend_->clear();
    save_->UpdateEnabled();
}

void PolyhedronView::SetLigandSet(LigandSet ligands)
{
    // An unchanged ligand set skips the redraw.
    if (ligands == ligands_) return;
    ligands_ = ligands;
    ShowSelected(ViewKept::Yes);
}

void PolyhedronView::Refresh()
{
    if (!m_.Calculated) {
        Clear();
        return;
    }
    // Read before the list is cleared. It is empty while no picture is shown, so that case never
    // counts as keeping the view.
    const QString kept = ShownAtom();
    const bool sideChanged = sideShownCations_ != m_.ShowCations;
    sideShownCations_ = m_.ShowCations;
    const Side shown = ShownSide(m_);
    {
        const QSignalBlocker block(atoms_);
        atoms_->clear();
        // The side shown first: its atoms are the ones the reports are about.
        for (Side side : {shown, Other(shown)}) {
            // Records are read from index 1 to the side's count, one item per atom.
            const int count = side == Side::Cation ? m_.AClength : m_.AAlength;
            for (int i = 1; i <= count; ++i)
                atoms_->addItem(QString::fromStdString(m_.Records(side)[static_cast<std::size_t>(i)].Atomlabel),
                                Encode(side, i));
        }
        // After a switch of side, the first atom of the newly shown side is chosen; otherwise the
        // same label, if it is still listed.
        int pick = sideChanged ? -1 : atoms_->findText(kept);
        if (pick < 0) pick = atoms_->count() > 0 ? 0 : -1;
        atoms_->setCurrentIndex(pick);
    }
    // A recalculation keeps the view the user turned on the same atom.
    ShowSelected(!kept.isEmpty() && atoms_->currentText() == kept ? ViewKept::Yes : ViewKept::No);
}

bool PolyhedronView::SelectAtom(const QString& label)
{
    // If the label is already selected, setting it would emit no signal, so the method returns
    // true without a redraw.
    const int found = atoms_->findText(label.trimmed());
    if (found < 0) return false;
    if (found == atoms_->currentIndex()) return true;
    atoms_->setCurrentIndex(found);  // shows it
    return true;
}

QString PolyhedronView::ShownAtom() const
{
    return view_->IsEmpty() ? QString() : atoms_->currentText();
}

void PolyhedronView::ShowSelected(ViewKept kept)
{
    const int row = atoms_->currentIndex();
    // No selection or no calculation leaves everything empty and disables saving.
    if (row < 0 || !m_.Calculated) {
        view_->Clear();
        caption_->clear();
        legend_->clear();
        save_->UpdateEnabled();
        return;
    }
    // The item data decodes back to side and record index.
    const int code = atoms_->itemData(row).toInt();
    const Side side = SideOf(code);
    const int index = IndexOf(code);
    Scene scene = PolyhedronScene(m_, side, index, ligands_);
    legend_->setText(LegendHtml(SceneLegend(scene)));
    // ReplaceScene keeps the user's orientation and zoom; SetScene resets them.
    if (kept == ViewKept::Yes)
        view_->ReplaceScene(std::move(scene));
    else
        view_->SetScene(std::move(scene));
    caption_->setText(QString::fromStdString(PolyhedronCaption(m_, side, index, ligands_)));
    const std::string& label = m_.Records(side)[static_cast<std::size_t>(index)].Atomlabel;
    // The default file name is the model's title and the atom label, joined by a hyphen.
    save_->SetDefaultName(QString::fromStdString(m_.Title + "-" + label));
    save_->UpdateEnabled();
}

}  // namespace kavrin::ui
