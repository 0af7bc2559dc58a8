/*
 * Runs the statements of a Procedure one after another, makes chosen ones throw RuntimeError, and
 * checks where the dialog answers lead. The result of step is the control path: true means go on,
 * false means the procedure was aborted. The scripted dialogs hand out queued answers in order and
 * record what was shown, so answers must be queued before the failing step runs. The last test
 * holds coroutine statements to the same rules.
 */
#include "core/procedure.h"
#include "core/yieldtoeventloop.h"
#include "support/scripteddialogs.h"

#include <QApplication>
#include <QTest>

namespace {

QString dialogText(int number, const QString& description, const QString& procedure, int line)
{
    // The two-argument arg() fills %2 and %3 in one pass, so a "%3" inside the description would
    // not be replaced by the procedure name.
    return QStringLiteral("Error %1: %2\r\nin %3\r\nThe error occured at line: %4")
        .arg(number)
        .arg(description, procedure)
        .arg(line);
}

} // namespace

class TestProcedure : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void abortEndsTheProcedureAndResetsThePointer()
    {
        ScriptedDialogs dialogs;
        dialogs.answers = {MessageResult::Abort};
        // The wait cursor is set first so that the last check can tell that the abort took it off
        // again.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QStringList ran;

        Procedure proc(QStringLiteral("cmdScan_Click"), Procedure::ReportErrors, &dialogs);
        QVERIFY(proc.step([&] { ran << "1"; }));
        QVERIFY(!proc.step([&] { throw RuntimeError(RuntimeError::Overflow); }));
        // After an abort, step returns false without running its statement, which keeps "3" out of
        // the list.
        QVERIFY(!proc.step([&] { ran << "3"; }));

        QCOMPARE(ran, QStringList{"1"});
        QVERIFY(proc.aborted());
        QCOMPARE(dialogs.messages.size(), 1);
        const ScriptedDialogs::Message& shown = dialogs.messages.first();
        QCOMPARE(shown.text, dialogText(6, "Overflow", "cmdScan_Click", 2));
        QCOMPARE(shown.title, QStringLiteral("Error"));
        QCOMPARE(shown.icon, MessageIcon::Critical);
        QCOMPARE(shown.buttons, MessageButtons::AbortRetryIgnore);
        QVERIFY(!QApplication::overrideCursor());
    }

    void retryRunsTheStatementAgain()
    {
        ScriptedDialogs dialogs;
        dialogs.answers = {MessageResult::Retry, MessageResult::Retry};
        int attempts = 0;
        bool after = false;

        Procedure proc(QStringLiteral("Form_Load"), Procedure::ReportErrors, &dialogs);
        // The first two attempts throw and each uses up one Retry. The third succeeds, so step
        // returns true after two dialogs.
        QVERIFY(proc.step([&] {
            if (++attempts < 3)
                throw RuntimeError(RuntimeError::TypeMismatch);
        }));
        QVERIFY(proc.step([&] { after = true; }));

        QCOMPARE(attempts, 3);
        QVERIFY(after);
        QCOMPARE(dialogs.messages.size(), 2);
        QCOMPARE(dialogs.messages[1].text, dialogText(13, "Type mismatch", "Form_Load", 1));
    }

    void ignoreGoesOnWithTheNextStatement()
    {
        ScriptedDialogs dialogs;
        dialogs.answers = {MessageResult::Ignore};
        QStringList ran;

        Procedure proc(QStringLiteral("Try_Next_Port"), Procedure::ReportErrors, &dialogs);
        QVERIFY(proc.step([&] { ran << "1"; }));
        QVERIFY(proc.step([&] {
            throw RuntimeError(RuntimeError::InvalidProcedureCall);
            ran << "not reached";
        }));
        // A statement may carry its own number, here a jump from 2 to 7.
        QVERIFY(proc.step(7, [&] { ran << "7"; }));

        QCOMPARE(ran, (QStringList{"1", "7"}));
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text,
                 dialogText(5, "Invalid procedure call or argument", "Try_Next_Port", 2));
    }

    void ignorePolicySkipsSilently()
    {
        ScriptedDialogs dialogs;
        QStringList ran;

        Procedure proc(QStringLiteral("Form_Resize"), Procedure::IgnoreErrors, &dialogs);
        // No answer is queued because this policy must not ask: the error is dropped and step
        // still returns true.
        QVERIFY(proc.step([&] { throw RuntimeError(RuntimeError::Overflow); }));
        QVERIFY(proc.step([&] { ran << "2"; }));

        QCOMPARE(ran, QStringList{"2"});
        QVERIFY(dialogs.messages.isEmpty());
    }

    void awaitableStatementsRetryAcrossAYield()
    {
        ScriptedDialogs dialogs;
        dialogs.answers = {MessageResult::Retry, MessageResult::Abort};
        int attempts = 0;
        // An empty optional tells a step that has not finished from one that returned false.
        std::optional<bool> results[2];

        auto run = [&]() -> QCoro::Task<> {
            Procedure proc(QStringLiteral("vbIcmpSendEcho"), Procedure::ReportErrors, &dialogs);
            results[0] = co_await proc.step([&]() -> QCoro::Task<> {
                co_await yieldToEventLoop();
                ++attempts;
                throw RuntimeError(RuntimeError::Overflow);
            });
            results[1] = co_await proc.step([&]() -> QCoro::Task<> { co_return; });
        };
        // A QCoro task starts at the call and runs on after its return value is dropped. The
        // lambda and the locals it captures by reference must therefore outlive the wait below.
        run();

        // The event loop has to spin here, or the yield would not resume. results[1] is written
        // last, so once it is set results[0] is set too.
        QTRY_VERIFY(results[1].has_value());
        QCOMPARE(attempts, 2);
        QCOMPARE(*results[0], false);
        QCOMPARE(*results[1], false);
        QCOMPARE(dialogs.messages.size(), 2);
        QCOMPARE(dialogs.messages[0].text, dialogText(6, "Overflow", "vbIcmpSendEcho", 1));
    }
};

QTEST_MAIN(TestProcedure)
#include "tst_procedure.moc"
