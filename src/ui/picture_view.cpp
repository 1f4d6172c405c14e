/*
 * Paints projected picture items with QPainter and hosts the interactive canvas and the bar that
 * saves it. PaintPicture walks the items once to draw faces, lines, sticks and spheres, stamping
 * spheres from cached sprites, then walks them again for the labels. PictureView holds a scene, an
 * orientation and a few flags. Mouse and wheel events change the orientation and ask for a
 * repaint, while Render and Svg project at the canvas's size and scale the result to the output.
 * PictureSaveBar watches the view's resizes so its width and height spin boxes keep the canvas's
 * aspect, and it writes PNG through Render or SVG through Svg.
 */
#include "ui/picture_view.hpp"

#include <cmath>
#include <map>
#include <tuple>

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadialGradient>
#include <QSpinBox>
#include <QWheelEvent>

#include "reports/svg_picture.hpp"
#include "ui/dialogs.hpp"

namespace kavrin::ui {

namespace {

QColor ToColor(const Rgb& c, int alpha = 255) { return QColor(c.r, c.g, c.b, alpha); }

QColor Scaled(const Rgb& c, double f)
{
    // Each channel is multiplied, rounded and capped at 255: 200 × 0.6 gives 120, while 200 × 1.5
    // gives 300 and is capped to 255.
    auto ch = [f](unsigned char v) { return static_cast<int>(std::lround(std::fmin(255.0, v * f))); };
    return QColor(ch(c.r), ch(c.g), ch(c.b));
}

// Moves each channel about halfway towards white and stays within 0..255: 0 becomes 128, and 255
// becomes 511 / 2 = 255.
QColor Lit(const Rgb& c) { return QColor((c.r + 256) / 2, (c.g + 256) / 2, (c.b + 256) / 2); }

// The gradient of the SVG writer, over the sphere's bounding box.
QBrush SphereBrush(const Rgb& c)
{
    // Coordinates are fractions of the ellipse's bounding box (ObjectBoundingMode), so the lit
    // centre sits up and left of the middle on every sphere and swatch, whatever its size.
    QRadialGradient g(0.35, 0.35, 0.65);
    g.setCoordinateMode(QGradient::ObjectBoundingMode);
    g.setColorAt(0, Lit(c));
    g.setColorAt(1, Scaled(c, 0.6));
    return QBrush(g);
}

// Spheres painted once per colour and size, then copied: in a projection
// without perspective all atoms of an element have one size, so a frame of
// thousands of spheres needs a handful of gradients instead of thousands.
// A sprite has as many pixels as the device shows it with (its pixel ratio
// times the painter's scale), so a picture saved large stays sharp.
class SphereSprites {
public:
    explicit SphereSprites(qreal pixelsPerUnit) : dpr_(pixelsPerUnit) {}

    void Draw(QPainter& painter, const QPointF& centre, double radius, const Rgb& colour)
    {
        // Radii that round to the same quarter device pixel share one sprite. For example, radius
        // 5 at 2 pixels per unit gives key 40.
        const int key = static_cast<int>(std::lround(radius * dpr_ * 4));  // quarter device pixels
        const auto id = std::make_tuple(colour.r, colour.g, colour.b, key);
        auto it = sprites_.find(id);
        // The sprite is painted at the quantised radius key / (4 × dpr), which is 40 / 8 = 5 in
        // the example, not at the exact radius asked for.
        if (it == sprites_.end()) it = sprites_.emplace(id, Paint(key / (4.0 * dpr_), colour)).first;
        // The image carries dpr_ as its pixel ratio, so it spans width / dpr_ painter units; half
        // of that centres it on the atom.
        const double half = it->second.width() / dpr_ / 2;
        painter.drawImage(QPointF(centre.x() - half, centre.y() - half), it->second);
    }

private:
    QImage Paint(double radius, const Rgb& colour) const
    {
        // Diameter plus one unit of margin on each side for the 0.5 pen and the antialiased rim.
        // Radius 5 at 2 pixels per unit gives ceil(12 × 2) = 24 pixels.
        const int side = static_cast<int>(std::ceil((2 * radius + 2) * dpr_));
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr_);
        // A new QImage's pixels are uninitialised; transparency keeps the corners outside the disc
        // from covering what lies beneath.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(0x33, 0x33, 0x33), 0.5));
        p.setBrush(SphereBrush(colour));
        // Centre of the image in its own logical units, which dpr_ divides out of the pixel side.
        const double c = side / dpr_ / 2;
        p.drawEllipse(QPointF(c, c), radius, radius);
        return image;
    }

    qreal dpr_;
    // Keyed by the three colour channels and the quantised radius. Sprites live only as long as
    // one PaintPicture call.
    std::map<std::tuple<unsigned char, unsigned char, unsigned char, int>, QImage> sprites_;
};

// Dark text with a light rim reads on faces and spheres alike.
void DrawRimmedText(QPainter& painter, const QPointF& at, const QString& text)
{
    painter.setPen(QColor(255, 255, 255, 200));
    // The text is drawn four times, one unit off in each direction in translucent white, to form a
    // rim under the black text.
    for (const QPointF d : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)})
        painter.drawText(at + d, text);
    painter.setPen(Qt::black);
    painter.drawText(at, text);
}

void SetLabelFont(QPainter& painter)
{
    QFont font = painter.font();
    // LabelFontSize is truncated to whole pixels, because setPixelSize takes an int.
    font.setPixelSize(static_cast<int>(LabelFontSize));
    painter.setFont(font);
}

// Gives the colour as "#rrggbb" for use in HTML styles.
QString Hex(const Rgb& c) { return QColor(c.r, c.g, c.b).name(); }

}  // namespace

// Items are drawn in the order given, so the caller's far-to-near order makes near items cover far
// ones. Render hints change per item kind, so each branch sets the hints it needs.
void PaintPicture(QPainter& painter, const std::vector<PictureItem>& items, PaintQuality quality)
{
    const bool smooth = quality == PaintQuality::Full;
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A painter without a device counts as one pixel per logical unit.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Pictures are scaled uniformly, never turned.
    const qreal scale = std::max<qreal>(1e-3, std::fabs(painter.worldTransform().m11()));
    SphereSprites sprites(dpr * scale);
    SetLabelFont(painter);
    for (const PictureItem& item : items) {
        switch (item.kind) {
        case PictureItem::Kind::Face: {
            QPolygonF polygon;
            for (const Point2& p : item.points) polygon << QPointF(p.x, p.y);
            // Filled without antialiasing (six times faster for a cell of
            // thousands of faces); the antialiased outline then smooths
            // the fill's edges.
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(Qt::NoPen);
            // FaceOpacity is a fraction turned into an alpha from 0 to 255.
            painter.setBrush(ToColor(item.colour, static_cast<int>(std::lround(FaceOpacity * 255))));
            painter.drawPolygon(polygon);
            if (!smooth) break;  // edges again once the drag ends
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(QPen(Scaled(item.colour, 0.5), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawPolygon(polygon);
            break;
        }
        case PictureItem::Kind::Line:
        case PictureItem::Kind::Stick: {
            const bool stick = item.kind == PictureItem::Kind::Stick;
            // Sticks take the element's colour, with round caps only at full quality. Lines are
            // black with flat caps.
            QPen pen(stick ? ToColor(item.colour) : QColor(Qt::black), item.size, Qt::SolidLine,
                     stick && smooth ? Qt::RoundCap : Qt::FlatCap);
            // Qt measures dash lengths in pen widths. Flat caps keep round caps from lengthening
            // each dash and closing the gaps.
            if (item.dashed) {
                pen.setCapStyle(Qt::FlatCap);
                pen.setDashPattern({1.5, 1.5});
            }
            // Set explicitly, because a face drawn before may have left antialiasing off.
            painter.setRenderHint(QPainter::Antialiasing, smooth);
            painter.setPen(pen);
            // Lines and sticks use their first two points as the ends.
            painter.drawLine(QPointF(item.points[0].x, item.points[0].y), QPointF(item.points[1].x, item.points[1].y));
            break;
        }
        case PictureItem::Kind::Sphere: {
            // For a sphere, size is the radius in canvas units.
            sprites.Draw(painter, QPointF(item.points[0].x, item.points[0].y), item.size, item.colour);
            break;
        }
        }
    }
    // Labels last, over the faces in front of their atoms.
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A second pass over the items, so text is drawn over every face and sphere. Only spheres with
    // a non-empty label are drawn.
    for (const PictureItem& item : items) {
        if (item.kind != PictureItem::Kind::Sphere || item.label.empty()) continue;
        DrawRimmedText(painter, QPointF(item.labelAt.x, item.labelAt.y), QString::fromStdString(item.label));
    }
}

void PaintLegend(QPainter& painter, const std::vector<LegendEntry>& legend)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    SetLabelFont(painter);
    // LegendLayout places one swatch and one text per entry, and marks are paired with entries by
    // index.
    const std::vector<LegendMark> marks = LegendLayout(legend.size());
    for (std::size_t k = 0; k < marks.size(); ++k) {
        painter.setPen(QPen(QColor(0x33, 0x33, 0x33), 0.5));
        painter.setBrush(SphereBrush(legend[k].colour));
        painter.drawEllipse(QPointF(marks[k].swatch.x, marks[k].swatch.y), LegendSwatchRadius, LegendSwatchRadius);
        DrawRimmedText(painter, QPointF(marks[k].text.x, marks[k].text.y), QString::fromStdString(legend[k].element));
    }
}

// A 32-pixel disc of radius 13 with a 1.5 pen leaves about 2 pixels of clear margin on each side.
QIcon SwatchIcon(const Rgb& colour)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(0x33, 0x33, 0x33), 1.5));
    painter.setBrush(SphereBrush(colour));
    painter.drawEllipse(QPointF(16, 16), 13, 13);
    return QIcon(pixmap);
}

// Each entry becomes a coloured disc character and its element name, escaped for HTML, with two
// non-breaking spaces between entries.
QString LegendHtml(const std::vector<LegendEntry>& legend)
{
    QStringList parts;
    for (const LegendEntry& e : legend)
        parts << QStringLiteral("<span style=\"color:%1\">\u25CF</span>&nbsp;%2")
                     .arg(Hex(e.colour), QString::fromStdString(e.element).toHtmlEscaped());
    return parts.join(QStringLiteral("&nbsp;&nbsp;"));
}

// ClickFocus makes the canvas take focus when clicked, but not when tabbed to.
PictureView::PictureView(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(200, 200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::ClickFocus);
}

// Also marks the view as filled, which enables rotation, zoom and painting.
void PictureView::SetScene(Scene scene)
{
    scene_ = std::move(scene);
    empty_ = false;
    orientation_ = DefaultOrientation(scene_);
    update();
}

// An empty view has no orientation to keep, so it falls back to SetScene and its default
// orientation.
void PictureView::ReplaceScene(Scene scene)
{
    if (empty_) {
        SetScene(std::move(scene));
        return;
    }
    scene_ = std::move(scene);
    update();
}

// Also drops the out-of-date note and returns to the placeholder text.
void PictureView::Clear()
{
    scene_ = Scene{};
    empty_ = true;
    outOfDate_ = false;
    orientation_ = Orientation{};
    update();
}

void PictureView::SetOrientation(const Orientation& o)
{
    // Ignored while nothing is shown, so an empty view keeps the default Orientation.
    if (empty_) return;
    orientation_ = o;
    update();
}

void PictureView::ZoomBy(double factor)
{
    if (empty_) return;
    orientation_ = Zoomed(orientation_, factor);
    update();
}

// No check on empty_ is needed: paintEvent returns before drawing the note when the view is empty.
void PictureView::SetOutOfDate(bool on)
{
    outOfDate_ = on;
    update();
}

void PictureView::SetLabels(bool on)
{
    labels_ = on;
    update();
}

void PictureView::ResetOrientation()
{
    orientation_ = DefaultOrientation(scene_);
    update();
}

// Projection happens at paint time, so orientation, label and size changes need only an update().
std::vector<PictureItem> PictureView::Items(const QSize& size) const
{
    if (empty_) return {};
    return ProjectScene(scene_, orientation_, size.width(), size.height(), labels_);
}

QImage PictureView::Render(const QSize& size, bool legend) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A widget with an empty size (never laid out) projects at the output size itself.
    const QSize canvas = this->size().isEmpty() ? size : this->size();
    // A uniform fit of the canvas into the output. For example, a 400×300 canvas into 1200×1200
    // gives scale min(3, 4) = 3 and a 1200×900 picture, shifted down 150 pixels to centre it.
    const double scale = std::min(static_cast<double>(size.width()) / canvas.width(),
                                  static_cast<double>(size.height()) / canvas.height());
    painter.translate((size.width() - scale * canvas.width()) / 2, (size.height() - scale * canvas.height()) / 2);
    painter.scale(scale, scale);
    PaintPicture(painter, Items(canvas));
    // The legend is painted under the same transform, so it scales and sits in the canvas's top
    // left corner.
    if (legend) PaintLegend(painter, SceneLegend(scene_));
    return image;
}

std::string PictureView::Svg(const QSize& size, bool legend) const
{
    SvgOptions options;
    options.outputWidth = size.width();
    options.outputHeight = size.height();
    if (legend) options.legend = SceneLegend(scene_);
    // Items keep canvas coordinates, and the output size travels separately in the options.
    const QSize canvas = this->size().isEmpty() ? size : this->size();
    return SvgPicture(Items(canvas), canvas.width(), canvas.height(), options);
}

void PictureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (empty_) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         tr("Calculate to see the polyhedra"));
        return;
    }
    // Drawn in Dragging quality while a left-button drag is under way.
    PaintPicture(painter, Items(size()), dragging_ ? PaintQuality::Dragging : PaintQuality::Full);
    if (outOfDate_) {
        const QString note = tr("Out of date: Calculate to update");
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        // The note's box is the text's bounds padded by 8 pixels horizontally and 4 vertically.
        const QRect box = painter.fontMetrics().boundingRect(note).adjusted(-8, -4, 8, 4);
        // Centred horizontally, 6 pixels below the top edge.
        const QRect at(QPoint((width() - box.width()) / 2, 6), box.size());
        painter.setPen(QColor(0xB0, 0x80, 0x00));
        painter.setBrush(QColor(0xFF, 0xF3, 0xC4, 235));
        painter.drawRoundedRect(at, 4, 4);
        painter.setPen(QColor(0x5A, 0x40, 0x00));
        painter.drawText(at, Qt::AlignCenter, note);
    }
}

void PictureView::mousePressEvent(QMouseEvent* event)
{
    // The press position is the origin of the first move's delta; only the left button counts as
    // dragging.
    lastDrag_ = event->position().toPoint();
    dragging_ = event->button() == Qt::LeftButton;
}

void PictureView::mouseReleaseEvent(QMouseEvent*)
{
    // A repaint is needed only when a drag had switched the picture to the faster quality.
    if (!dragging_) return;
    dragging_ = false;
    update();  // in full quality again
}

void PictureView::mouseMoveEvent(QMouseEvent* event)
{
    // Tests the buttons held now rather than dragging_, so any move with the left button down
    // turns the picture.
    if (!(event->buttons() & Qt::LeftButton) || empty_) return;
    const QPoint now = event->position().toPoint();
    const QPoint d = now - lastDrag_;
    // Updated before rotating, so each move adds only its own step since the last event.
    lastDrag_ = now;
    orientation_ = Rotated(orientation_, d.x(), d.y());
    update();
}

void PictureView::mouseDoubleClickEvent(QMouseEvent*)
{
    if (empty_) return;
    ResetOrientation();
}

void PictureView::wheelEvent(QWheelEvent* event)
{
    if (empty_) return;
    // One notch (120 eighths of a degree) magnifies by 15 %.
    orientation_ = Zoomed(orientation_, std::pow(1.15, event->angleDelta().y() / 120.0));
    update();
    // Accepted so the wheel does not also scroll a parent widget.
    event->accept();
}

PictureSaveBar::PictureSaveBar(PictureView& view, const QString& defaultName, QWidget* parent)
    : QWidget(parent), view_(view), defaultName_(defaultName)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto newSize = [this](const char* name) {
        auto* box = new QSpinBox(this);
        box->setObjectName(QString::fromLatin1(name));
        // Sizes from 100 to 8000 pixels, starting at 1200; setValue clamps into this range.
        box->setRange(100, 8000);
        box->setValue(1200);
        box->setSuffix(QStringLiteral(" px"));
        return box;
    };
    width_ = newSize("PictureWidth");
    height_ = newSize("PictureHeight");
    legend_ = new QCheckBox(tr("Legend"), this);
    legend_->setObjectName(QStringLiteral("PictureLegend"));
    legend_->setToolTip(tr("Draw the colours of the elements in the saved picture"));
    save_ = new QPushButton(tr("Save picture..."), this);
    save_->setObjectName(QStringLiteral("SavePictureButton"));
    layout->addWidget(new QLabel(tr("PNG size"), this));
    layout->addWidget(width_);
    layout->addWidget(new QLabel(QStringLiteral("\u00D7"), this));
    layout->addWidget(height_);
    layout->addStretch();
    layout->addWidget(legend_);
    layout->addWidget(save_);
    connect(save_, &QPushButton::clicked, this, &PictureSaveBar::AskAndSave);
    // Editing either box recomputes the other from the canvas's shape.
    connect(width_, &QSpinBox::valueChanged, this, [this] { KeepShape(true); });
    connect(height_, &QSpinBox::valueChanged, this, [this] { KeepShape(false); });
    // The bar watches the view's resize events to keep the height in step.
    view_.installEventFilter(this);
    // Brings the initial height into the canvas's shape.
    KeepShape(true);
    UpdateEnabled();
}

bool PictureSaveBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &view_ && event->type() == QEvent::Resize) KeepShape(true);
    // Returns the base result, so the resize still reaches the view.
    return QWidget::eventFilter(watched, event);
}

void PictureSaveBar::KeepShape(bool fromWidth)
{
    const QSize canvas = view_.size();
    // An empty canvas would make shape a division by zero, so the boxes are left as they are.
    if (canvas.isEmpty()) return;
    // Height over width. For a 600×400 canvas, shape is 0.667: width 1200 gives height 800, and
    // height 900 gives width 1350.
    const double shape = static_cast<double>(canvas.height()) / canvas.width();
    if (fromWidth) {
        // Blocks valueChanged, so setting the height does not call KeepShape back in the other
        // direction.
        const QSignalBlocker block(height_);
        height_->setValue(static_cast<int>(std::lround(width_->value() * shape)));
    } else {
        const QSignalBlocker block(width_);
        width_->setValue(static_cast<int>(std::lround(height_->value() / shape)));
    }
}

void PictureSaveBar::UpdateEnabled()
{
    save_->setEnabled(!view_.IsEmpty());
}

bool PictureSaveBar::Save(const QString& path, bool svg)
{
    // A canvas resized while hidden tells no one.
    KeepShape(true);
    const QSize size(width_->value(), height_->value());
    const bool legend = legend_->isChecked();
    // PNG goes through Render and QImage::save; the result is save's success.
    if (!svg) return view_.Render(size, legend).save(path, "PNG");
    QFile file(path);
    // Truncate, so a shorter picture fully replaces an older, longer file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const std::string text = view_.Svg(size, legend);
    // True only when every byte of the SVG text was written.
    return file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
}

void PictureSaveBar::AskAndSave()
{
    // Nothing happens until SetDialogs has given the bar a dialog service.
    if (!dialogs_ || view_.IsEmpty()) return;
    const QStringList filters{tr("PNG image (*.png)"), tr("SVG picture (*.svg)")};
    const Dialogs::SaveAnswer answer = dialogs_->AskSaveFileName(this, defaultName_, filters, 1);
    if (answer.path.isEmpty()) return;
    // A typed suffix wins over the filter; a name without one gets the
    // filter's.
    QString path = answer.path;
    // Entry 2 is the second filter, SVG.
    bool svg = answer.entry == 2;
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        svg = true;
    else if (path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        svg = false;
    else
        path += svg ? QStringLiteral(".svg") : QStringLiteral(".png");
    // The only failure report; a cancelled dialog returns earlier with no message.
    if (!Save(path, svg)) dialogs_->ShowMessage(this, QStringLiteral("Cannot write the file %1.").arg(path));
}

}  // namespace kavrin::ui
