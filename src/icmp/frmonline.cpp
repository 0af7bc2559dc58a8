#include "icmp/frmonline.h"

#include "core/leadingnumber.h"
#include "core/yieldtoeventloop.h"
#include "icmp/echoservice.h"
#include "icmp/echostatustext.h"
#include "engine/echo/echosweep.h"
#include "icmp/hostlist.h"
#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "core/runguard.h"
#include "ui/windowframe.h"

#include <QHeaderView>
#include <QTimer>

namespace {

const QSize designedSize(420, 330);

// A counter is its text: adding one reads it as a number.
void addOne(QLabel* counter)
{
    counter->setText(QString::number(LeadingNumber(counter->text()) + 1));
}

} // namespace

FrmOnline::FrmOnline(ToolRegistry& tools)
    : ToolWindow(tools, ImageList3::icon(3), designedSize)
    , Timer1(new QTimer(this))
{
    setupUi(this);
    setFont(timesFont(8.25));
    buttonColumn->setFont(timesFont());
    counterRow->setFont(timesFont());
    ListView1->header()->setSectionResizeMode(QHeaderView::Stretch);
    mEcho = new EchoService(EchoProfile::online(), platform(), &dialogs(), this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, &ToolWindow::closeWindow);
    connect(Command4, &QPushButton::clicked, this, [this] { this->tools().OpenToolWindow(Tool::FrmOnlineList); });
    connect(Timer1, &QTimer::timeout, this, &FrmOnline::Timer1_Timer);
    Timer1->start();
}

void FrmOnline::Form_Load()
{
    abandonCheck();
    Image1->setPixmap(windowIcon().pixmap(Image1->size()));
    ListView1->clear();
    List_Load();
    if (ListView1->topLevelItemCount() > 0)
        ProgressBar1->setMaximum(ListView1->topLevelItemCount());
    Label2_2->setText(QString::number(ListView1->topLevelItemCount()));
    Label2_0->setText(QStringLiteral("0"));
    Label2_1->setText(QStringLiteral("0"));
    mEcho->vbWSAStartup();
    mEcho->vbWSACleanup();
    ListView1->setCurrentItem(ListView1->topLevelItem(0));
    Timer1_Timer();
}

void FrmOnline::List_Load()
{
    for (const QByteArray& line : HostList::load())
        List_Add(HostList::text(line));
}

void FrmOnline::List_Add(const QString& host)
{
    new QTreeWidgetItem(ListView1, {host, QString()});
}

void FrmOnline::Timer1_Timer()
{
    // Neither check starts while one runs.
    const bool idle = ListView1->topLevelItemCount() > 0 && !mRunning;
    Command1->setEnabled(idle);
    Command2->setEnabled(idle);
}

void FrmOnline::abandonCheck()
{
    // Every wait on one of its probes ends now, and its check with it.
    delete std::exchange(mSweep, nullptr);
}

void FrmOnline::showResult(QTreeWidgetItem* row, const SweepProbe& probe)
{
    if (!probe.lookup) {
        row->setText(1, QStringLiteral("Offline"));
        addOne(Label2_1);
        return;
    }
    if (!probe.reply) {
        row->setText(1, QStringLiteral("Offline"));
        addOne(Label2_1);
        return;
    }
    const QString status = echoStatusText(probe.reply->status, EchoStatusTexts::Short);
    row->setText(1, status == QLatin1String("Success") ? QStringLiteral("Online") : status);
    if (status == QLatin1String("Success"))
        addOne(Label2_0);
}

QCoro::Task<bool> FrmOnline::Check_Status(QList<QTreeWidgetItem*> rows, bool stepProgress)
{
    mEcho->startRun();
    mEcho->vbWSAStartup();
    // Once for the whole check: without the right to send, the dialog that
    // says so comes once, not once per row.
    mEcho->vbIcmpCreateFile();
    auto* sweep = new EchoSweep(platform(), mEcho->run().EchoData, this);
    mSweep = sweep;
    QList<SweepProbe*> probes;
    for (QTreeWidgetItem* row : rows)
        probes << (mEcho->run().EchoHandle ? sweep->queue(row->text(0), false) : nullptr);

    QPointer<EchoSweep> alive(sweep);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QTreeWidgetItem* row = rows[i];
        ListView1->setCurrentItem(row);
        co_await yieldToEventLoop();
        if (!alive)
            co_return false;
        if (probes[i]) {
            row->setText(1, QString());
            if (!co_await sweep->waitForEcho(probes[i]) || !alive)
                co_return false;
            showResult(row, *probes[i]);
        } else {
            row->setText(1, QStringLiteral("Offline"));
            addOne(Label2_1);
        }
        co_await yieldToEventLoop();
        if (!alive)
            co_return false;
        if (stepProgress)
            ProgressBar1->setValue(std::min(ProgressBar1->maximum(), ProgressBar1->value() + 1));
    }
    abandonCheck();
    mEcho->vbIcmpCloseHandle();
    mEcho->vbWSACleanup();
    co_return true;
}

QCoro::Task<> FrmOnline::Command1_Click()
{
    QTreeWidgetItem* row = ListView1->currentItem();
    if (mRunning || !row)
        co_return;
    RunGuard run(this, mRunning, [this] {
        ListView1->setEnabled(true);
        Timer1_Timer();
    });
    Timer1_Timer();
    if (!co_await run.yield())
        co_return;
    ListView1->setEnabled(false);
    if (!co_await run.yield())
        co_return;
    // The list may have been reloaded meanwhile.
    row = ListView1->currentItem();
    if (!row)
        co_return;
    // The counters go on from where they were: repeated checks add up.
    QList<QTreeWidgetItem*> rows;
    rows << row;
    co_await Check_Status(rows, false);
}

QCoro::Task<> FrmOnline::Command2_Click()
{
    if (mRunning)
        co_return;
    Label2_0->setText(QStringLiteral("0"));
    Label2_1->setText(QStringLiteral("0"));
    Form_Load();
    RunGuard run(this, mRunning, [this] {
        ListView1->setEnabled(true);
        Timer1_Timer();
    });
    Timer1_Timer();
    if (!co_await run.yield())
        co_return;
    ProgressBar1->setValue(0);
    ListView1->setEnabled(false);
    if (!co_await run.yield())
        co_return;
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        rows << ListView1->topLevelItem(i);
    if (rows.isEmpty())
        co_return;
    co_await Check_Status(rows, true);
}
