/*
 * A QLayout that places its items left to right and starts a new row when the next item would pass
 * the right edge. Arrange does both the measuring and the placing: heightForWidth calls it with
 * place false to learn the height a width needs, and setGeometry calls it with place true.
 * sizeHint asks for everything on one row, while minimumSize asks only for the largest single
 * item, so a parent may narrow the layout down to one item per row. The layout owns the items
 * handed to it and deletes them when it is destroyed.
 */
#include "ui/flow_layout.hpp"

#include <algorithm>

#include <QWidget>

namespace kavrin::ui {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), spacing_(spacing)
{
    // Zero margins, so a nested row lines up with the layout around it.
    setContentsMargins(0, 0, 0, 0);
}

// Takes and deletes each item in turn, because the layout owns what addItem gave it.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    // Out-of-range indexes give null, as QLayout expects when it walks the items until one is
    // missing.
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest control; the height follows from the width.
    QSize size;
    // Width and height are maximised separately: items of minimum 80x20 and 60x30 give 80x30, plus
    // the margins.
    for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything on one row.
    int width = 0, height = 0;
    for (const QLayoutItem* item : items_) {
        // Hidden items take no room and add no spacing.
        if (item->isEmpty()) continue;
        // Spacing goes only between visible items: widths 50 and 70 with spacing 6 give 126.
        width += (width ? spacing_ : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // The base class stores the rectangle first; then every item is placed within it.
    Arrange(rect, true);
}

int FlowLayout::Arrange(const QRect& rect, bool place) const
{
    // Items are placed inside the rectangle less the margins, while the height returned is
    // measured from the rectangle's own top.
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x(), y = area.y(), rowHeight = 0;
    // Items of one row share its height, centred vertically.
    QList<QLayoutItem*> row;
    QList<QSize> sizes;
    // Places the pending items of the current row only when place is true, each centred in the
    // row's height (a 20-pixel item in a 30-pixel row goes 5 pixels down); the row lists are
    // cleared in both cases.
    auto finishRow = [&] {
        if (place) {
            int rx = area.x();
            for (int i = 0; i < row.size(); ++i) {
                const QSize s = sizes.at(i);
                row.at(i)->setGeometry(QRect(QPoint(rx, y + (rowHeight - s.height()) / 2), s));
                rx += s.width() + spacing_;
            }
        }
        row.clear();
        sizes.clear();
    };
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        // An item is first limited to the width available, then raised to its minimum size, which
        // can make it wider than the area again.
        QSize size = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
        size = size.expandedTo(item->minimumSize());
        // A box that wraps its own contents is as tall as its width needs.
        if (item->hasHeightForWidth()) size.setHeight(std::max(size.height(), item->heightForWidth(size.width())));
        // A row breaks only when it already holds an item, so an item wider than the area gets a
        // row of its own instead of leaving an empty row before it.
        if (!row.isEmpty() && x + size.width() > area.x() + area.width()) {
            finishRow();
            y += rowHeight + spacing_;
            x = area.x();
            rowHeight = 0;
        }
        row.append(item);
        sizes.append(size);
        // x carries the spacing after each item, but the wrap test above adds only the next item's
        // width, so trailing spacing never forces a wrap.
        x += size.width() + spacing_;
        rowHeight = std::max(rowHeight, size.height());
    }
    // Wrapping only finishes the row before it, so the last row is placed here.
    finishRow();
    // With margins of 6 and two rows 30 high with spacing 6, the second row starts at 42 and the
    // result is 42 + 30 - 0 + 6 = 78.
    return y + rowHeight - rect.y() + contentsMargins().bottom();
}

}  // namespace kavrin::ui
