#include "netstate/connectiontablemodel.h"

#include <QHash>

#include <algorithm>

namespace {

const QString headers[] = {
    QStringLiteral("Local IP Address"), QStringLiteral("Local Port"),  QStringLiteral("Remote IP Address"),
    QStringLiteral("Remote Port"),      QStringLiteral("State (dec)"), QStringLiteral("State Description"),
};

// A number that orders rows by a port or state column the way a reader
// expects; addresses compare by value and the description by its text.
quint64 sortKey(const TcpTableRow& row, int column)
{
    switch (column) {
    case ConnectionTableModel::LocalPort:
        return row.localPort;
    case ConnectionTableModel::RemotePort:
        return row.remotePort;
    default:
        return row.state;
    }
}

bool sameConnection(const TcpTableRow& a, const TcpTableRow& b)
{
    return a.localAddress == b.localAddress && a.localPort == b.localPort && a.remoteAddress == b.remoteAddress
        && a.remotePort == b.remotePort;
}

} // namespace

QString tcpStateDescription(quint32 state)
{
    static const QString names[] = {
        QStringLiteral("closed"),     QStringLiteral("listening"),  QStringLiteral("sent"),
        QStringLiteral("received"),   QStringLiteral("established"), QStringLiteral("fin wait 1"),
        QStringLiteral("fin wait 2"), QStringLiteral("close wait"), QStringLiteral("closing"),
        QStringLiteral("last ack"),   QStringLiteral("time wait"),  QStringLiteral("TCB deleted"),
    };
    return state >= 1 && state <= 12 ? names[state - 1] : QString();
}

int ConnectionTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(mRows.size());
}

int ConnectionTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(std::size(headers));
}

QVariant ConnectionTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const TcpTableRow& row = mRows[index.row()];
    switch (index.column()) {
    case LocalAddress:
        return row.localAddress.toString();
    case LocalPort:
        return QString::number(row.localPort);
    case RemoteAddress:
        return row.remoteAddress.toString();
    case RemotePort:
        return QString::number(row.remotePort);
    case StateNumber:
        return QString::number(row.state);
    case StateDescription:
        return tcpStateDescription(row.state);
    }
    return {};
}

QVariant ConnectionTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(std::size(headers)))
        return headers[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

void ConnectionTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount())
        return;
    mSort = {column, order};
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    const QList<TcpTableRow> old = mRows;
    sortRows();
    // A row's new place is found by its connection; only the few rows the
    // view holds on to (the selection, the current row) are looked for.
    if (!before.isEmpty()) {
        QHash<int, int> newRowOf;
        for (const QModelIndex& index : before) {
            const TcpTableRow& wanted = old[index.row()];
            if (!newRowOf.contains(index.row()))
                newRowOf.insert(index.row(), find(wanted));
        }
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& index : before) {
            const int row = newRowOf.value(index.row(), -1);
            after << (row < 0 ? QModelIndex() : createIndex(row, index.column()));
        }
        changePersistentIndexList(before, after);
    }
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ConnectionTableModel::setRows(QList<TcpTableRow> rows)
{
    beginResetModel();
    mRows = std::move(rows);
    sortRows();
    endResetModel();
}

int ConnectionTableModel::find(const TcpTableRow& connection) const
{
    for (qsizetype i = 0; i < mRows.size(); ++i) {
        if (sameConnection(mRows[i], connection))
            return int(i);
    }
    return -1;
}

void ConnectionTableModel::sortRows()
{
    if (!mSort)
        return;
    const auto [column, order] = *mSort;
    const bool descending = order == Qt::DescendingOrder;
    // The IPv6 rows stay after the IPv4 ones whichever way a column sorts:
    // the IPv4 rows read as they always did, and each family sorts on its own.
    if (column == StateDescription) {
        std::stable_sort(mRows.begin(), mRows.end(), [descending](const TcpTableRow& a, const TcpTableRow& b) {
            if (a.localAddress.isIpv6() != b.localAddress.isIpv6())
                return b.localAddress.isIpv6();
            const int c = QString::compare(tcpStateDescription(a.state), tcpStateDescription(b.state));
            return descending ? c > 0 : c < 0;
        });
        return;
    }
    if (column == LocalAddress || column == RemoteAddress) {
        const bool local = column == LocalAddress;
        std::stable_sort(mRows.begin(), mRows.end(), [local, descending](const TcpTableRow& a, const TcpTableRow& b) {
            if (a.localAddress.isIpv6() != b.localAddress.isIpv6())
                return b.localAddress.isIpv6();
            const auto c = local ? tcpTableAddressOrder(a.localAddress, b.localAddress)
                                 : tcpTableAddressOrder(a.remoteAddress, b.remoteAddress);
            return descending ? c > 0 : c < 0;
        });
        return;
    }
    std::stable_sort(mRows.begin(), mRows.end(), [column, descending](const TcpTableRow& a, const TcpTableRow& b) {
        if (a.localAddress.isIpv6() != b.localAddress.isIpv6())
            return b.localAddress.isIpv6();
        const quint64 x = sortKey(a, column);
        const quint64 y = sortKey(b, column);
        return descending ? x > y : x < y;
    });
}
