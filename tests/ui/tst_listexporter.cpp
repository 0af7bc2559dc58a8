/*
 * Drives ListExporter as a user would, by Ctrl+C and the context menu, and checks what reaches the
 * clipboard, the files and the recorded dialogs. Each test starts with a new shown table of three
 * rows, a new temporary folder and an emptied dialog script. Expected results are mostly built
 * from the same constants that fill the table. File names have to be queued in the script before
 * the menu entry is chosen, because an empty queue means Cancel.
 */
#include "support/contextmenu.h"
#include "support/csvreader.h"
#include "support/filebytes.h"
#include "support/scripteddialogs.h"
#include "ui/listexporter.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <csignal>
#include <sys/resource.h>

namespace {

const QStringList columns{QStringLiteral("Host"), QStringLiteral("Note"), QStringLiteral("Count")};
// The values hold characters that matter to a delimited format: a comma, quotes, a line break, a
// tab, text outside ASCII and a leading equals sign. Row 1 is the one the copy and export tests
// expect to be left out.
const QList<QStringList> rows{
    {QStringLiteral("a,b"), QStringLiteral("say \"hi\""), QStringLiteral("1")},
    {QStringLiteral("line1\nline2"), QStringLiteral("tab\there"), QStringLiteral("-5")},
    {QStringLiteral("Zürich ✓"), QStringLiteral("=1+1"), QStringLiteral("")},
};

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one and
// each of its data rows.
class TestListExporter : public QObject
{
    Q_OBJECT

    ScriptedDialogs dialogs;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<QTableWidget> table;

    QString path(const QString& name) const { return folder->filePath(name); }

    // Queues the name first, since the save dialog takes it while the menu entry is being handled.
    void exportTo(QAbstractItemView* list, const QString& path)
    {
        dialogs.fileNames.push_back(path);
        chooseFromMenu(openContextMenu(list), QStringLiteral("Export..."));
    }

private Q_SLOTS:
    void init()
    {
        // Assigning over the member drops queued answers and old records but keeps the object
        // itself, the one handed to attach() below.
        dialogs = ScriptedDialogs();
        folder = std::make_unique<QTemporaryDir>();
        table = std::make_unique<QTableWidget>(int(rows.size()), int(columns.size()));
        // The save dialog's proposed name comes from this: "Hosts" gives "Hosts.csv".
        table->setAccessibleName(QStringLiteral("Hosts"));
        table->setHorizontalHeaderLabels(columns);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::ExtendedSelection);
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < columns.size(); ++c)
                table->setItem(r, c, new QTableWidgetItem(rows[r][c]));
        }
        ListExporter::attach(table.get(), dialogs);
        table->show();
        QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    }
    void cleanup()
    {
        table.reset();
        // Emptied so that text copied by one test cannot satisfy the next.
        QApplication::clipboard()->clear();
    }

    // Ctrl+C and the menu's Copy put the selected rows, in the list's order,
    // under the header line.
    void copyPutsTheSelectedRowsOnTheClipboard_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("Ctrl+C") << false;
        QTest::newRow("menu") << true;
    }
    void copyPutsTheSelectedRowsOnTheClipboard()
    {
        QFETCH(bool, fromMenu);
        // Row 2 is selected before row 0, yet the copy must give row 0 first: the order is that of
        // the list, not of the selection.
        table->selectRow(2);
        table->selectionModel()->select(table->model()->index(0, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        table->setFocus();
        if (fromMenu)
            chooseFromMenu(openContextMenu(table.get()), QStringLiteral("Copy"));
        else
            QTest::keySequence(table.get(), QKeySequence::Copy);
        const std::optional<QList<QStringList>> copied =
            readDelimited(QApplication::clipboard()->text(), u'\t', QStringLiteral("\n"));
        QVERIFY(copied);
        QCOMPARE(*copied, (QList<QStringList>{columns, rows[0], rows[2]}));
    }

    void nothingSelectedCopiesNothing()
    {
        // A marker text: if it is still there after Ctrl+C, nothing was written, not even a header
        // line.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        table->clearSelection();
        QTest::keySequence(table.get(), QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        QMenu* menu = openContextMenu(table.get());
        QVERIFY(!menuEntry(menu, QStringLiteral("Copy"))->isEnabled());
        QVERIFY(menuEntry(menu, QStringLiteral("Export..."))->isEnabled());
        // Nothing was chosen from this menu, so the test has to close it itself.
        menu->close();
    }

    // Every row the list shows, whatever is selected; the format follows the
    // name's extension; read back, the same rows.
    void exportWritesEveryShownRow()
    {
        // The selected row is also the hidden one. Rows 0 and 2 must be exported although they are
        // not selected, and row 1 must stay out although it is.
        table->selectRow(1);
        table->setRowHidden(1, true);
        const QString csv = path(QStringLiteral("hosts.csv"));
        // The capitals check that the extension picks the format whatever its case.
        const QString json = path(QStringLiteral("hosts.JSON"));
        exportTo(table.get(), csv);
        exportTo(table.get(), json);

        QCOMPARE(dialogs.saveRequests.size(), 2);
        QCOMPARE(dialogs.saveRequests[0].fileName, QStringLiteral("Hosts.csv"));
        QCOMPARE(dialogs.saveRequests[0].defaultExtension, QStringLiteral("csv"));
        QVERIFY(dialogs.saveRequests[0].filter.contains(QStringLiteral("*.json")));

        const std::optional<QList<QStringList>> records = readDelimited(QString::fromUtf8(fileBytes(csv)));
        QVERIFY(records);
        // In CSV a leading equals sign gets an apostrophe before it, so that a spreadsheet reads
        // text and not a formula: "=1+1" becomes "'=1+1". The JSON below keeps the text unchanged.
        QCOMPARE(*records, (QList<QStringList>{columns, rows[0],
                                                {QStringLiteral("Zürich ✓"), QStringLiteral("'=1+1"), QString()}}));

        const QJsonArray array = QJsonDocument::fromJson(fileBytes(json)).array();
        QCOMPARE(array.size(), 2);
        // Index 1 is the table's row 2, because the hidden row takes no place in the array.
        QCOMPARE(array[1].toObject().value(QStringLiteral("Note")).toString(), QStringLiteral("=1+1"));
        QCOMPARE(array[0].toObject().value(QStringLiteral("Host")).toString(), QStringLiteral("a,b"));
        QVERIFY(dialogs.messages.isEmpty());
    }

    void cancelWritesNothing()
    {
        // Two ways to end without a file: a dialog that returns an empty name, and one that
        // returns no name at all. Neither may write a file or show a message.
        exportTo(table.get(), QString());
        dialogs.fileNames.push_back(std::nullopt);
        chooseFromMenu(openContextMenu(table.get()), QStringLiteral("Export..."));
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(dialogs.messages.isEmpty());
    }

    // A write that fails part way leaves the old file whole and says so.
    void failedExportKeepsTheOldFile()
    {
        const QString kept = path(QStringLiteral("kept.csv"));
        {
            QFile old(kept);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old\r\n");
        }
        // Makes the export far larger than the limit set below: 200 rows of at least 12 characters
        // are 2400 bytes or more, against 256.
        for (int r = 0; r < 200; ++r) {
            table->insertRow(0);
            table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("filler row %1").arg(r)));
        }
        rlimit before{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
        // Writing past the file size limit raises SIGXFSZ, which by default ends the process. With
        // the signal ignored, the write fails with an error instead, and the exporter can report
        // it.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        // Only the soft limit is lowered; the hard limit stays, so the process may raise it again
        // without privileges.
        small.rlim_cur = 256;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        exportTo(table.get(), kept);
        // The limit holds for the whole process. It is restored before the comparisons, since a
        // failed one returns from the function at once.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(fileBytes(kept), QByteArray("old\r\n"));
        // Hidden files are listed too, so a partly written temporary file left behind would show
        // up here.
        QCOMPARE(QDir(folder->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.csv")});
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages[0].text.startsWith(QStringLiteral("Could not save kept.csv:\r")));
        QCOMPARE(dialogs.messages[0].icon, MessageIcon::Exclamation);
    }

    // A list without a header names its one column after itself; a tree's
    // hidden column and hidden rows stay out; children are not rows.
    void columnNamesAndHiddenParts()
    {
        QListWidget list;
        list.setAccessibleName(QStringLiteral("Open Ports"));
        list.addItems({QStringLiteral("Port: 00022"), QStringLiteral("Port: 00080")});
        ListExporter::attach(&list, dialogs);
        // With false, all shown rows are read and not just the selected ones.
        TableText read = ListExporter::modelRows(&list, false);
        QCOMPARE(read.columns, QStringList{QStringLiteral("Open Ports")});
        QCOMPARE(read.rows, (QList<QStringList>{{QStringLiteral("Port: 00022")}, {QStringLiteral("Port: 00080")}}));

        QStandardItemModel model;
        model.setHorizontalHeaderLabels({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        for (const QString& name : {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}) {
            QList<QStandardItem*> items{new QStandardItem(name), new QStandardItem(name + u'2'),
                                        new QStandardItem(name + u'3')};
            // Gives each top-level row a child, which must not turn up among the rows read.
            items[0]->appendRow(new QStandardItem(QStringLiteral("child")));
            model.appendRow(items);
        }
        QTreeView tree;
        tree.setModel(&model);
        tree.setColumnHidden(1, true);
        // The empty index is the root, so this hides the top-level row "y". With column B hidden
        // as well, x, x2, x3 is read as x, x3, and z likewise.
        tree.setRowHidden(1, {}, true);
        read = ListExporter::modelRows(&tree, false);
        QCOMPARE(read.columns, (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
        QCOMPARE(read.rows, (QList<QStringList>{{QStringLiteral("x"), QStringLiteral("x3")},
                                                 {QStringLiteral("z"), QStringLiteral("z3")}}));
    }

    // A window's own reader decides the rows.
    void ownReaderIsUsed()
    {
        QListWidget list;
        list.addItem(QStringLiteral("shown text"));
        // The reader puts its argument into the row it returns, so the output shows how it was
        // called: "yes" for a copy, "no" for an export.
        ListExporter::attach(&list, dialogs, [](bool selectedOnly) {
            const QString answer = selectedOnly ? QStringLiteral("yes") : QStringLiteral("no");
            return TableText{{QStringLiteral("Selected")}, {{answer}}};
        });
        list.show();
        list.setCurrentRow(0);
        QTest::keySequence(&list, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Selected\nyes\n"));
        const QString own = path(QStringLiteral("own.csv"));
        exportTo(&list, own);
        // The file ends its lines with a carriage return and a line feed, the clipboard text with
        // a line feed alone.
        QCOMPARE(fileBytes(own), QByteArray("Selected\r\nno\r\n"));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it for its meta-object code to be built.
QTEST_MAIN(TestListExporter)
#include "tst_listexporter.moc"
