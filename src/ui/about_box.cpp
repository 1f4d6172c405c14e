/*
 * Builds the about dialog. A picture painted in code sits beside three lines on the program's
 * purpose, followed by the version and the release texts. An Ok button centred below accepts the
 * dialog.
 */
#include "ui/about_box.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointF>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/version.hpp"

namespace kavrin::ui {

namespace {

// An octahedron seen slightly from above: a central cation bonded to six
// anions, drawn rather than loaded so the program needs no image files.
QPixmap OctahedronPicture()
{
    // The transparent fill lets the dialog's background show around the shape; the coordinates
    // below are pixels of this 96×96 picture.
    QPixmap picture(96, 96);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(48, 48);
    const QPointF top(48, 10), bottom(48, 86);
    const QPointF equator[4] = {{14, 52}, {38, 62}, {82, 44}, {58, 34}};
    p.setPen(QPen(QColor(60, 60, 90), 1.5));
    // Each equatorial point joins the next, with (k + 1) % 4 closing the ring back to the first,
    // and both apexes: twelve edges in all.
    for (int k = 0; k < 4; ++k) {
        p.drawLine(equator[k], equator[(k + 1) % 4]);
        p.drawLine(top, equator[k]);
        p.drawLine(bottom, equator[k]);
    }
    // Dashed grey bonds from the centre to all six corners are drawn before the balls, so the
    // balls cover their ends.
    p.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
    for (const QPointF& v : equator) p.drawLine(centre, v);
    p.drawLine(centre, top);
    p.drawLine(centre, bottom);
    // Without a pen the balls have no outline. The blue centre, radius 8, is painted last and so
    // lies over everything else.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 40));
    for (const QPointF& v : equator) p.drawEllipse(v, 6, 6);
    p.drawEllipse(top, 6, 6);
    p.drawEllipse(bottom, 6, 6);
    p.setBrush(QColor(40, 90, 200));
    p.drawEllipse(centre, 8, 8);
    return picture;
}

}  // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));

    auto* picture = new QLabel(this);
    picture->setPixmap(OctahedronPicture());
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* text = new QVBoxLayout;
    for (const char* line :
         {"Program for calculating", "charge distributions and bond valence sums", "in crystal structures"}) {
        auto* label = new QLabel(QString::fromUtf8(line), this);
        text->addWidget(label);
    }
    text->addSpacing(12);
    // KAVRIN_VERSION_TEXT must expand to a string literal, since the preprocessor joins it to
    // "version ".
    text->addWidget(new QLabel(QStringLiteral("version " KAVRIN_VERSION_TEXT), this));
    text->addWidget(new QLabel(QString::fromUtf8(ReleaseDateText), this));
    text->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(12);
    top->addLayout(text);

    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace kavrin::ui
