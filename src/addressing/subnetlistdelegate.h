#pragma once

#include <QStyledItemDelegate>

class QListWidget;

// Draws a subnet row ("network ID" TAB TAB "broadcast ID") as two columns,
// the second starting at a fixed offset, so that the rows line up under the
// list's caption whatever the widths of the addresses.
class SubnetListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    SubnetListDelegate(int secondColumnOffset, QObject* parent);

    // Draws the list's rows with a new delegate and keeps the list wide
    // enough for the widest broadcast ID beside a vertical scroll bar.
    static void attach(QListWidget* list, int secondColumnOffset);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the row's broadcast ID is drawn, as wide as its text.
    QRect broadcastRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    // The text area of the row; the network ID starts at its left.
    QRect textArea(QStyleOptionViewItem& option, const QModelIndex& index) const;

    int mSecondColumnOffset;
};
