// A canvas that shows one scene (geometry/projection.hpp) and lets the user
// turn it (drag), zoom it (wheel) and reset it (double click), and the bar
// under it that saves the picture as PNG at a chosen size or as SVG.
//
// Painting draws the projected items with QPainter, far to near, so it runs
// on every platform (the offscreen one of the tests too) without OpenGL.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include "geometry/projection.hpp"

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
    void ResetOrientation();

    // The picture as the canvas shows it, at another size.
    QImage Render(const QSize& size) const;
    std::string Svg(const QSize& size) const;
    // The projected items at a size, for the tests and the benchmark.
    std::vector<PictureItem> Items(const QSize& size) const;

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
    Orientation orientation_;
    QPoint lastDrag_;
    bool dragging_ = false;
};

// "Save picture..." with the size of a PNG: the file dialog's filter chooses
// PNG or SVG. Nothing is offered while the view is empty.
class PictureSaveBar : public QWidget {
    Q_OBJECT
public:
    PictureSaveBar(PictureView& view, const QString& defaultName, QWidget* parent);
    void SetDialogs(Dialogs& dialogs) { dialogs_ = &dialogs; }
    void SetDefaultName(const QString& name) { defaultName_ = name; }
    void UpdateEnabled();

    // Writes the view's picture: PNG at the bar's size, or SVG. Returns
    // false when the file could not be written.
    bool Save(const QString& path, bool svg) const;

private:
    void SaveClick();

    PictureView& view_;
    Dialogs* dialogs_ = nullptr;
    QString defaultName_;
    QSpinBox* width_ = nullptr;
    QSpinBox* height_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace kavrin::ui
