#include "core/run.h"
#include "core/yieldtoeventloop.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Waits for `passes` passes, writing down each time it goes on.
QCoro::Task<> waiter(QStringList& log, QString name, int passes)
{
    for (int pass = 1; pass <= passes; ++pass) {
        co_await yieldToEventLoop();
        log << QStringLiteral("%1%2").arg(name).arg(pass);
        // Events posted while this pass goes on run before the next one.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&log, name, pass] { log << QStringLiteral("event after %1%2").arg(name).arg(pass); },
            Qt::QueuedConnection);
    }
}

} // namespace

// Every waiting coroutine shares one timer per pass: what a pass must still
// guarantee is that the events posted before it run first, that the waiting
// go on in the order they began to wait, and that a coroutine waiting again
// waits for the next pass.
class TestEventLoopPass : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passesKeepTheirOrder()
    {
        QStringList log;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&log] { log << "posted first"; }, Qt::QueuedConnection);
        auto a = waiter(log, "a", 2);
        auto b = waiter(log, "b", 1);
        auto c = waiter(log, "c", 2);
        QTRY_COMPARE(log.size(), 11);
        QCOMPARE(log, (QStringList{"posted first", "a1", "b1", "c1", "event after a1", "event after b1",
                                   "event after c1", "a2", "c2", "event after a2", "event after c2"}));
    }

    void aRunLearnsThatItsOwnerWent()
    {
        auto owner = std::make_unique<QObject>();
        Run run(owner.get());
        std::optional<bool> alive;
        auto task = [](Run& r, std::optional<bool>& result) -> QCoro::Task<> { result = co_await r.yield(); }(run, alive);
        owner.reset();
        QTRY_VERIFY(alive.has_value());
        QVERIFY(!*alive);
    }
};

QTEST_GUILESS_MAIN(TestEventLoopPass)
#include "tst_eventlooppass.moc"
