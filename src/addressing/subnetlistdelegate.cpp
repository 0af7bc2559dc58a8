/*
 * Paints a subnet row in two steps: the style draws the item without its text, then the painter
 * writes the two IDs at their own offsets. Painting and broadcastRect share the same helpers for
 * the text area and for cutting the row, so the reported rectangle follows what is drawn. attach
 * installs the delegate and sets the list's minimum width.
 */
#include "addressing/subnetlistdelegate.h"

#include "addressing/ipcalctext.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>

namespace {

struct Columns
{
    QString network;
    QString broadcast;
};

Columns columnsOf(const QString& row)
{
    const qsizetype cut = row.indexOf(IpCalc::ListSeparator);
    if (cut < 0)
        return {row, QString()};
    return {row.left(cut), row.mid(cut + IpCalc::ListSeparator.size())};
}

QStyle* styleOf(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace

SubnetListDelegate::SubnetListDelegate(int secondColumnOffset, QObject* parent)
    : QStyledItemDelegate(parent)
    , mSecondColumnOffset(secondColumnOffset)
{
}

void SubnetListDelegate::attach(QListWidget* list, int secondColumnOffset)
{
    // setItemDelegate takes no ownership; the list deletes the delegate because it is also its
    // parent.
    list->setItemDelegate(new SubnetListDelegate(secondColumnOffset, list));
    // The widest broadcast ID has four three-digit octets. The list may get
    // a scroll bar (a /28 has 16 rows), which must not cover its last digits.
    const QStyle* style = list->style();
    // Qt's common style insets item text by the focus margin plus one pixel on both sides.
    const int itemMargins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    const int widest = list->fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255"));
    const int scrollBar = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list->verticalScrollBar());
    list->setMinimumWidth(2 * list->frameWidth() + itemMargins + secondColumnOffset + widest + scrollBar + 2);
}

QRect SubnetListDelegate::textArea(QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Fills the caller's option with the row's text, font and state, which the callers go on to
    // use; they therefore pass a copy of the view's option.
    initStyleOption(&option, index);
    return styleOf(option)->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
}

QRect SubnetListDelegate::broadcastRect(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    QRect area = textArea(opt, index);
    area.setLeft(area.left() + mSecondColumnOffset);
    // setLeft keeps the right edge and so changes the width, which is why the width is set after
    // it.
    area.setWidth(QFontMetrics(opt.font).horizontalAdvance(columnsOf(opt.text).broadcast));
    return area;
}

void SubnetListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    QRect area = textArea(opt, index);
    const Columns columns = columnsOf(opt.text);
    // The text is cut into columns before this. Left in place, the style would draw the raw row
    // beneath them.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    styleOf(opt)->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (opt.state & QStyle::State_Active)                                ? QPalette::Active
                                                                            : QPalette::Inactive;
    const QPalette::ColorRole role = opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text;

    // The view uses one painter for many rows, so the font and pen must not leak into the next.
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, role));
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, columns.network);
    area.setLeft(area.left() + mSecondColumnOffset);
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, columns.broadcast);
    painter->restore();
}
