#pragma once

#include <QStyledItemDelegate>

// Draws a subnet row ("network ID" TAB TAB "broadcast ID") as two columns,
// the second starting at a fixed offset, so that the rows line up under the
// list's caption whatever the widths of the addresses.
class SubnetListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    SubnetListDelegate(int secondColumnOffset, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int mSecondColumnOffset;
};
