#include "ui/listexporter.h"

#include "ui/dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

namespace {

// The header the list shows over its columns, if any.
const QHeaderView* shownHeader(const QAbstractItemView* list)
{
    if (const auto* table = qobject_cast<const QTableView*>(list))
        return table->horizontalHeader()->isHidden() ? nullptr : table->horizontalHeader();
    if (const auto* tree = qobject_cast<const QTreeView*>(list))
        return tree->isHeaderHidden() ? nullptr : tree->header();
    return nullptr;
}

bool columnHidden(const QAbstractItemView* list, int column)
{
    if (const auto* table = qobject_cast<const QTableView*>(list))
        return table->isColumnHidden(column);
    if (const auto* tree = qobject_cast<const QTreeView*>(list))
        return tree->isColumnHidden(column);
    return qobject_cast<const QListView*>(list) && column != static_cast<const QListView*>(list)->modelColumn();
}

bool rowHidden(const QAbstractItemView* list, int row)
{
    if (const auto* table = qobject_cast<const QTableView*>(list))
        return table->isRowHidden(row);
    if (const auto* tree = qobject_cast<const QTreeView*>(list))
        return tree->isRowHidden(row, tree->rootIndex());
    if (const auto* plain = qobject_cast<const QListView*>(list))
        return plain->isRowHidden(row);
    return false;
}

} // namespace

ListExporter::ListExporter(QAbstractItemView* list, Dialogs& dialogs, RowReader reader)
    : QObject(list)
    , mList(list)
    , mViewport(list->viewport())
    , mDialogs(dialogs)
    , mReader(std::move(reader))
{
    list->installEventFilter(this);
    mViewport->installEventFilter(this);
}

ListExporter* ListExporter::attach(QAbstractItemView* list, Dialogs& dialogs, RowReader reader)
{
    return new ListExporter(list, dialogs, std::move(reader));
}

TableText ListExporter::modelRows(const QAbstractItemView* list, bool selectedOnly)
{
    TableText table;
    const QAbstractItemModel* model = list->model();
    if (!model)
        return table;
    const QModelIndex root = list->rootIndex();
    QList<int> columns;
    for (int column = 0; column < model->columnCount(root); ++column) {
        if (!columnHidden(list, column))
            columns << column;
    }
    const QHeaderView* header = shownHeader(list);
    for (const int column : columns) {
        if (header)
            table.columns << model->headerData(column, Qt::Horizontal).toString();
        else if (columns.size() == 1)
            table.columns << list->accessibleName();
        else
            table.columns << QString();
    }

    QList<int> rows;
    if (selectedOnly) {
        const QItemSelectionModel* selection = list->selectionModel();
        for (const QModelIndex& index : selection ? selection->selectedIndexes() : QModelIndexList()) {
            if (index.parent() == root)
                rows << index.row();
        }
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    } else {
        for (int row = 0; row < model->rowCount(root); ++row)
            rows << row;
    }
    for (const int row : rows) {
        if (rowHidden(list, row))
            continue;
        QStringList cells;
        for (const int column : columns)
            cells << model->index(row, column, root).data().toString();
        table.rows << cells;
    }
    return table;
}

TableText ListExporter::rows(bool selectedOnly) const
{
    return mReader ? mReader(selectedOnly) : modelRows(mList, selectedOnly);
}

void ListExporter::copyRows()
{
    const TableText table = rows(true);
    if (table.rows.isEmpty())
        return;
    QApplication::clipboard()->setText(tabSeparatedText(table));
}

void ListExporter::exportRows()
{
    const SaveFileRequest request{
        QStringLiteral("Export"),
        QStringLiteral("CSV Files (*.csv)|*.csv|JSON Files (*.json)|*.json|All Files (*.*)|*.*"),
        QStringLiteral("csv"),
        mList->accessibleName() + QStringLiteral(".csv"),
    };
    const std::optional<QString> fileName = mDialogs.saveFileName(request);
    if (!fileName || fileName->isEmpty())
        return;
    const TableText table = rows(false);
    const bool json = QFileInfo(*fileName).suffix().compare(QLatin1String("json"), Qt::CaseInsensitive) == 0;
    const QString error = writeWholeFile(*fileName, json ? jsonBytes(table) : csvBytes(table));
    if (!error.isEmpty()) {
        mDialogs.messageBox(QStringLiteral("Could not save ") + QFileInfo(*fileName).fileName()
                                + QStringLiteral(":\r") + error,
                            Dialogs::applicationTitle(), MessageIcon::Exclamation, MessageButtons::Ok);
    }
}

void ListExporter::showMenu(const QPoint& globalPosition)
{
    // Shown without a loop of its own: the window goes on while it is up.
    auto* menu = new QMenu(mList);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(QStringLiteral("&Copy"), this, &ListExporter::copyRows);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(mList->selectionModel() && mList->selectionModel()->hasSelection());
    // An empty list exports its header: a result with no rows is a result.
    menu->addAction(QStringLiteral("&Export..."), this, &ListExporter::exportRows);
    menu->popup(globalPosition);
}

bool ListExporter::eventFilter(QObject* watched, QEvent* event)
{
    // Events also come while the list is being destroyed, when it is no
    // longer a list: only these events touch it.
    if (watched == mList && event->type() == QEvent::ShortcutOverride) {
        // Ahead of any shortcut of the main window that uses the same keys.
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            event->accept();
            return true;
        }
    } else if (watched == mList && event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            copyRows();
            return true;
        }
    } else if ((watched == mList || watched == mViewport) && event->type() == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        QPoint position = menuEvent->globalPos();
        // From the keyboard: under the current row rather than the mouse.
        if (menuEvent->reason() == QContextMenuEvent::Keyboard) {
            const QRect row = mList->visualRect(mList->currentIndex());
            position = mViewport->mapToGlobal(row.isValid() ? row.bottomLeft() : QPoint(0, 0));
        }
        showMenu(position);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
