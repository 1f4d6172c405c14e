// A canvas that shows one scene (geometry/projection.hpp) and lets the user
// turn it (drag), zoom it (wheel) and reset it (double click), and the bar
// under it that saves the picture as PNG at a chosen size or as SVG.
//
// Painting draws the projected items with QPainter, far to near, so it runs
// on every platform (the offscreen one of the tests too) without OpenGL.
//
// A saved picture is what the canvas shows: the scene projected at the
// canvas's own size, then scaled as a whole to the size asked for, so a
// 4000 px PNG has the crop, orientation and zoom of the screen and its
// labels, outlines, sticks and dashes grow with it.
#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include "geometry/projection.hpp"

class QCheckBox;
class QPainter;
class QPushButton;
class QSpinBox;

namespace kavrin::ui {

class Dialogs;

// While the user drags, faces and bonds are drawn without antialiasing so
// that a cell of thousands of polyhedra turns smoothly; at rest, in full.
enum class PaintQuality { Full, Dragging };

// Paints projected items (far to near) with the painter's current
// transformation; the same drawing the SVG writer writes.
void PaintPicture(QPainter& painter, const std::vector<PictureItem>& items, PaintQuality quality = PaintQuality::Full);
// Paints a colour legend in the canvas's top left corner, as the SVG writer
// writes it.
void PaintLegend(QPainter& painter, const std::vector<LegendEntry>& legend);

// A small round swatch of an element's colour, for check boxes.
QIcon SwatchIcon(const Rgb& colour);
// "● Ti  ● O" with each disc in its element's colour, for a label.
QString LegendHtml(const std::vector<LegendEntry>& legend);

class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget* parent = nullptr);

    // Shows a scene in its default orientation.
    void SetScene(Scene scene);
    // Shows a scene keeping the current orientation and zoom (a checked
    // element, a switched label: the user keeps the view they turned).
    void ReplaceScene(Scene scene);
    // Shows nothing.
    void Clear();
    bool IsEmpty() const { return empty_; }

    void SetLabels(bool on);
    const Orientation& CurrentOrientation() const { return orientation_; }
    void SetOrientation(const Orientation& o);
    void ResetOrientation();
    // Magnifies by a factor, within the limits of Zoomed.
    void ZoomBy(double factor);

    // A note over the picture that it no longer follows the settings; never
    // part of a saved picture. Clear ends it.
    void SetOutOfDate(bool on);
    bool IsOutOfDate() const { return outOfDate_; }

    // The picture as the canvas shows it, scaled as a whole to another size;
    // a size of another shape than the canvas leaves white margins. With the
    // legend of the scene's elements in the top left corner.
    QImage Render(const QSize& size, bool legend = false) const;
    std::string Svg(const QSize& size, bool legend = false) const;
    // The projected items at a size, for the tests and the benchmark.
    std::vector<PictureItem> Items(const QSize& size) const;
    const Scene& CurrentScene() const { return scene_; }

    QSize sizeHint() const override { return {420, 420}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    Scene scene_;
    bool empty_ = true;
    bool labels_ = true;
    bool outOfDate_ = false;
    Orientation orientation_;
    QPoint lastDrag_;
    bool dragging_ = false;
};

// "Save picture..." with the size of a PNG and a legend switch: the file
// dialog's filter chooses PNG or SVG. The size keeps the canvas's shape:
// a width typed sets the height and the other way round, and a canvas
// resized keeps the width. Nothing is offered while the view is empty.
class PictureSaveBar : public QWidget {
    Q_OBJECT
public:
    PictureSaveBar(PictureView& view, const QString& defaultName, QWidget* parent);
    void SetDialogs(Dialogs& dialogs) { dialogs_ = &dialogs; }
    void SetDefaultName(const QString& name) { defaultName_ = name; }
    void UpdateEnabled();

    // Asks for a file name and writes the picture, as the button does.
    void AskAndSave();
    // Writes the view's picture, PNG or SVG, at the bar's width and the
    // height that keeps the canvas's shape. Returns false when the file
    // could not be written.
    bool Save(const QString& path, bool svg);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sets the height from the width (or the width from the height) by the
    // canvas's shape.
    void KeepShape(bool fromWidth);

    PictureView& view_;
    Dialogs* dialogs_ = nullptr;
    QString defaultName_;
    QSpinBox* width_ = nullptr;
    QSpinBox* height_ = nullptr;
    QCheckBox* legend_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace kavrin::ui
