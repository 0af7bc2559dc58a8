#include "icmp/frmonline.h"

#include "core/leadingnumber.h"
#include "core/yieldtoeventloop.h"
#include "icmp/echoservice.h"
#include "icmp/echostatustext.h"
#include "engine/echo/listcheckrun.h"
#include "icmp/hostlist.h"
#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "core/runguard.h"
#include "ui/listexporter.h"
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
    ListExporter::attach(ListView1, dialogs());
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
    if (mCheck)
        mCheck->stop();
}

void FrmOnline::showAnswer(QTreeWidgetItem* row, const HostAnswer& answer)
{
    if (!answer) {
        row->setText(1, QStringLiteral("Offline"));
        addOne(Label2_1);
        return;
    }
    const QString status = echoStatusText(*answer, EchoStatusTexts::Short);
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
    ListCheckRequest request{{}, mEcho->run().EchoData, mEcho->run().EchoHandle};
    for (const QTreeWidgetItem* row : rows)
        request.hosts << row->text(0);

    ListCheckRun check(this, platform(), request);
    connect(&check, &ListCheckRun::checking, this, [this, rows](int i) { ListView1->setCurrentItem(rows[i]); });
    connect(&check, &ListCheckRun::awaiting, this, [rows](int i) { rows[i]->setText(1, QString()); });
    connect(&check, &ListCheckRun::checked, this,
            [this, rows](int i, const HostAnswer& answer) { showAnswer(rows[i], answer); });
    if (stepProgress) {
        connect(&check, &ListCheckRun::hostDone, this, [this] {
            ProgressBar1->setValue(std::min(ProgressBar1->maximum(), ProgressBar1->value() + 1));
        });
    }
    mCheck = &check;
    const bool done = co_await check.exec();
    if (!done)
        co_return false;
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
