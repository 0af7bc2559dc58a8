/*
 * Checks that LogAppender queues text and writes it to a QPlainTextEdit later, from the event
 * loop, not inside append(). The tests fill the queue first, then put a spy on drained and wait
 * for it, so the final text is read after the queue has emptied.
 */
#include "ui/logappender.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTest>
#include <QTextBlock>

class TestLogAppender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pieces appended within one pass reach the box together, after the
    // pass, with every kind of line end made one.
    void appendsOncePerPass()
    {
        QPlainTextEdit box;
        LogAppender log(&box);
        QSignalSpy changes(box.document(), &QTextDocument::contentsChange);
        log.append(QStringLiteral("\r\nfirst"));
        log.append(QStringLiteral("\r"));
        log.append(QStringLiteral("\nsecond\rthird\n"));
        QVERIFY(box.toPlainText().isEmpty());
        QSignalSpy drained(&log, &LogAppender::drained);
        QVERIFY(drained.wait());
        // The CR LF pair split between the second and third append counts as one line end, and the
        // lone CR before "third" counts as one too.
        QCOMPARE(box.toPlainText(), QStringLiteral("\nfirst\nsecond\nthird\n"));
        QCOMPARE(changes.size(), 1);
    }

    // A flood keeps the newest lines only, in the box and in the queue.
    void keepsTheNewestLines()
    {
        QPlainTextEdit box;
        LogAppender log(&box, {.maxLines = 100});
        for (int i = 1; i <= 5000; ++i)
            log.append(QStringLiteral("\nline %1").arg(i));
        QSignalSpy drained(&log, &LogAppender::drained);
        QVERIFY(drained.wait());
        QCOMPARE(box.blockCount(), 100);
        QCOMPARE(box.document()->lastBlock().text(), QStringLiteral("line 5000"));
        QCOMPARE(box.document()->firstBlock().text(), QStringLiteral("line 4901"));
    }

    // A long piece arrives over several passes, broken for display, and
    // whole.
    void slicesAndBreaksLongLines()
    {
        QPlainTextEdit box;
        LogAppender log(&box, {.displayBreak = 1000, .sliceLength = 4096});
        const QString line(10000, u'x');
        log.append(line + u'\n' + QStringLiteral("tail"));
        QSignalSpy drained(&log, &LogAppender::drained);
        QCoreApplication::processEvents();
        // One round of events must not empty the queue: 10005 characters are more than the 4096 of
        // one slice.
        QVERIFY(log.pending());
        QVERIFY(drained.wait());
        const QStringList lines = box.toPlainText().split(u'\n');
        // 10000 characters broken at 1000 give ten lines, and "tail" makes eleven.
        QCOMPARE(lines.size(), 11);
        QCOMPARE(lines.first(), QString(1000, u'x'));
        QCOMPARE(lines.mid(0, 10).join(QString()), line);
        QCOMPARE(lines.last(), QStringLiteral("tail"));
    }

    // No events run between the first append and clear(), so "old" is still queued at that point
    // and must not turn up in a later pass.
    void clearDropsWaitingText()
    {
        QPlainTextEdit box;
        LogAppender log(&box);
        log.append(QStringLiteral("old"));
        log.clear();
        log.append(QStringLiteral("new"));
        QSignalSpy drained(&log, &LogAppender::drained);
        QVERIFY(drained.wait());
        QCOMPARE(box.toPlainText(), QStringLiteral("new"));
    }
};

QTEST_MAIN(TestLogAppender)
#include "tst_logappender.moc"
