#pragma once

#include "ui/tabletext.h"

#include <QObject>

#include <functional>

class Dialogs;
class QAbstractItemView;

// Gives a list, table or tree Ctrl+C and a context menu with "Copy" and
// "Export...". Copy puts the selected rows on the clipboard as tab-separated
// text under a header line; Export saves every row the list shows (those a
// filter hides are left out) as CSV, or as JSON when the chosen file name
// ends in ".json", through the program's save dialog, whole or not at all.
//
// The rows are read from the list's model: its top-level rows, the columns
// the list shows, under their header texts; a list without a visible header
// and one column names it by its accessible name. A window whose rows are
// not its model's rows (the IP scanner's tree of addresses and names) hands
// in a reader of its own.
//
//     ListExporter::attach(ListView1, dialogs());
class ListExporter : public QObject
{
    Q_OBJECT

public:
    // The rows to copy (only the selected ones) or to export (all shown).
    using RowReader = std::function<TableText(bool selectedOnly)>;

    // The exporter lives as long as the list.
    static ListExporter* attach(QAbstractItemView* list, Dialogs& dialogs, RowReader reader = {});

    // The list's rows as its model holds them.
    static TableText modelRows(const QAbstractItemView* list, bool selectedOnly);

    void copyRows();
    void exportRows();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ListExporter(QAbstractItemView* list, Dialogs& dialogs, RowReader reader);
    void showMenu(const QPoint& globalPosition);
    TableText rows(bool selectedOnly) const;

    QAbstractItemView* mList;
    QWidget* mViewport;
    Dialogs& mDialogs;
    RowReader mReader;
};
