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
        dialogs.fileNames.push_back(path);
        const QPoint at(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, box.viewport()->mapToGlobal(at));
        QApplication::sendEvent(box.viewport(), &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QStringList texts;
        QAction* saveAs = nullptr;
        for (QAction* action : menu->actions()) {
            texts << action->text().remove(u'&').section(u'\t', 0, 0);
            if (texts.last() == QLatin1String("Save As..."))
                saveAs = action;
        }
        QVERIFY2(texts.contains(QStringLiteral("Copy")), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.contains(QStringLiteral("Select All")), qPrintable(texts.join(u'|')));
        QVERIFY(saveAs);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(saveAs).center());

        QCOMPARE(dialogs.saveRequests.size(), 1);
        QCOMPARE(dialogs.saveRequests[0].fileName, QStringLiteral("Status.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QStringLiteral("Reply from 127.0.0.1\nZürich, \"quoted\"\tand =1\n").toUtf8());
        QVERIFY(dialogs.messages.isEmpty());
    }
};

QTEST_MAIN(TestTextSaver)
#include "tst_textsaver.moc"
