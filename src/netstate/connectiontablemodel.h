#pragma once

#include "platform/tcptable/tcptable.h"

#include <QAbstractTableModel>
#include <QList>

#include <optional>

// The description of a MIB TCP state number; empty outside 1 to 12.
QString tcpStateDescription(quint32 state);

// The connection list: one row per table entry, six columns. A new table
// replaces the rows in one reset; a sort reorders them in one layout change,
// so that the view's selection follows its row.
class ConnectionTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { LocalAddress, LocalPort, RemoteAddress, RemotePort, StateNumber, StateDescription };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Sorts now and keeps every later table in this order. Numbers compare
    // as numbers, addresses by value; rows that compare equal keep the
    // table's order. The IPv4 rows come first, then the IPv6 rows in the
    // same order among themselves, ascending or descending.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Replaces every row, sorted as last asked (in the table's order before
    // any sort).
    void setRows(QList<TcpTableRow> rows);

    const TcpTableRow& entry(int row) const { return mRows[row]; }
    // The row holding the connection with the same local and remote address
    // and port, or -1.
    int find(const TcpTableRow& connection) const;

private:
    void sortRows();

    QList<TcpTableRow> mRows;
    std::optional<std::pair<int, Qt::SortOrder>> mSort;
};
