/*
 * Checks the "Save As..." entry that TextSaver adds to a text box's context menu. The test opens
 * the menu on a shown box, picks the entry and lets scripted dialogs supply the path, then
 * compares the proposed name and the bytes written.
 */
#include "support/contextmenu.h"
#include "support/scripteddialogs.h"
#include "ui/textsaver.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

class TestTextSaver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt's own entries stay; "Save As..." writes the whole text, whatever is
    // selected, as UTF-8 with a last line end.
    void saveAsWritesTheWholeText()
    {
        ScriptedDialogs dialogs;
        QTemporaryDir dir;
        QPlainTextEdit box;
        box.setReadOnly(true);
        box.setAccessibleName(QStringLiteral("Status"));
        box.setPlainText(QStringLiteral("Reply from 127.0.0.1\nZürich, \"quoted\"\tand =1"));
        TextSaver::attach(&box, dialogs);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));

        const QString path = dir.filePath(QStringLiteral("status.txt"));
        // Queued before the entry is chosen, since the save asks for its file name at that moment.
        dialogs.fileNames.push_back(path);
        QMenu* menu = openContextMenu(&box);
        const QStringList entries{QStringLiteral("Copy"), QStringLiteral("Select All"), QStringLiteral("Save As...")};
        for (const QString& entry : entries)
            QVERIFY2(menuEntry(menu, entry), qPrintable(entry));
        chooseFromMenu(menu, QStringLiteral("Save As..."));

        QCOMPARE(dialogs.saveRequests.size(), 1);
        // The proposed name is the box's accessible name, "Status", with ".txt" added.
        QCOMPARE(dialogs.saveRequests[0].fileName, QStringLiteral("Status.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The text has no line end of its own, so one LF is added; the inner LF is kept as it is,
        // and the quotes, tab and "=1" stay unchanged, unlike in CSV.
        QCOMPARE(file.readAll(), QStringLiteral("Reply from 127.0.0.1\nZürich, \"quoted\"\tand =1\n").toUtf8());
        QVERIFY(dialogs.messages.isEmpty());
    }
};

QTEST_MAIN(TestTextSaver)
#include "tst_textsaver.moc"
