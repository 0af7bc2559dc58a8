#include "icmp/frmtrace.h"

#include "ui/dialogs.h"
#include "core/ipv4address.h"
#include "icmp/echoservice.h"
#include "icmp/hostentry.h"
#include "ui/imagelists.h"
#include "core/numberformat.h"
#include "ui/reportwindow.h"
#include "platform/resolver.h"
#include "ui/windowframe.h"
#include "core/yieldtoeventloop.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace {

const QSize designedSize(540, 380);

const QString successText = QStringLiteral("Success");
const QString timedOutText = QStringLiteral("Requested Timed Out");
const QString unresolvedText = QStringLiteral("Unable To Resolve");

QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QLabel* label(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

FrmTrace::FrmTrace(ToolRegistry& tools)
    : ToolWindow(tools, ImageList3::icon(9), designedSize)
{
    setObjectName(QStringLiteral("FrmTrace"));
    setWindowTitle(QStringLiteral("Trace Route With API"));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setFont(timesFont());

    Host = new QLineEdit(Frame1);
    Host->setObjectName(QStringLiteral("Host"));
    Host->setAlignment(Qt::AlignCenter);
    Host->setMinimumWidth(200);
    lblIPHost = label(QStringLiteral("lblIPHost"), QStringLiteral("IP/Host:"), Frame1);
    lblIPHost->setBuddy(Host);
    TraceRT2 = button(QStringLiteral("TraceRT2"), QStringLiteral("Trace Route"), Frame1);
    TraceRT2->setDefault(true);
    TraceRT2->setEnabled(false);
    Close = button(QStringLiteral("Close"), QStringLiteral("Close"), Frame1);

    lblIP = label(QStringLiteral("lblIP"), QStringLiteral("IP:"), Frame1);
    IP = label(QStringLiteral("IP"), QString(), Frame1);
    IP->setAlignment(Qt::AlignCenter);
    IP->setFrameShape(QFrame::Panel);
    IP->setFrameShadow(QFrame::Sunken);
    // A label takes no focus, so its caption cannot be its buddy.
    IP->setAccessibleName(QStringLiteral("IP"));
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("Resolve"), Frame1);
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("Save To File"), Frame1);
    Command2->setEnabled(false);

    Label1 = label(QStringLiteral("Label1"), QString(), Frame1);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAccessibleName(QStringLiteral("Status"));
    Check1 = new QCheckBox(QStringLiteral("Resolve Ip To Host When Finished."), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setChecked(true);
    Image1 = label(QStringLiteral("Image1"), QString(), Frame1);
    Image1->setAlignment(Qt::AlignCenter);

    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(lblIPHost, 0, 0);
    grid->addWidget(Host, 0, 1);
    grid->addWidget(TraceRT2, 0, 2);
    grid->addWidget(Close, 0, 3);
    grid->addWidget(lblIP, 1, 0);
    grid->addWidget(IP, 1, 1);
    grid->addWidget(Command1, 1, 2);
    grid->addWidget(Command2, 1, 3);
    grid->addWidget(Label1, 2, 0, 1, 2);
    grid->addWidget(Check1, 2, 2, 1, 2);
    grid->addWidget(Image1, 0, 4, 3, 1);
    grid->setHorizontalSpacing(8);
    Frame1->setFixedSize(Frame1->sizeHint());

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(QStringLiteral("Hops"));
    ListView1->setToolTip(QStringLiteral("Double Click To Port Scan Selected IP"));
    ListView1->setHeaderLabels(
        {QStringLiteral("Hop"), QStringLiteral("IP"), QStringLiteral("Host"), QStringLiteral("Time (ms)")});
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setAllColumnsShowFocus(true);
    QHeaderView* header = ListView1->header();
    header->setStretchLastSection(false);
    header->resizeSection(HopColumn, 60);
    header->resizeSection(IpColumn, 140);
    header->resizeSection(TimeColumn, 80);
    // The other columns keep their widths; "Host" takes what they leave.
    header->setSectionResizeMode(HostColumn, QHeaderView::Stretch);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1, 0, Qt::AlignHCenter);
    layout->addWidget(ListView1, 1);
    layout->setContentsMargins(6, 6, 6, 6);

    setTabOrder(Host, TraceRT2);
    setTabOrder(TraceRT2, Close);
    setTabOrder(Close, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Check1);
    setTabOrder(Check1, ListView1);

    Host->installEventFilter(this);
    ListView1->installEventFilter(this);

    EchoService::Actions actions;
    actions.hostText = [this] { return Host->text(); };
    actions.setHostText = [this](const QString& text) { Host->setText(text); };
    actions.showLookupMessage = [this](const QString& text) {
        dialogs().messageBox(text, QString(), MessageIcon::None, MessageButtons::Ok);
    };
    actions.noReply = [this] {
        ++mEcho->ReplyCount;
        mNoReply = true;
    };
    actions.success = [this] { recordHop(); };
    actions.otherStatus = actions.success;
    actions.emptyStatus = actions.success;
    mEcho = new EchoService(EchoService::Column::Trace, platform(), &dialogs(), std::move(actions), this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &FrmTrace::Timer1_Timer);
    Timer1->start();

    connect(TraceRT2, &QPushButton::clicked, this, [this] { TraceRT2_Click(); });
    connect(Host, &QLineEdit::returnPressed, this, [this] {
        if (TraceRT2->isEnabled())
            TraceRT2_Click();
    });
    connect(Close, &QPushButton::clicked, this, &FrmTrace::Close_Click);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(ListView1, &QAbstractItemView::doubleClicked, this, [this] { ListView1_DblClick(); });
}

void FrmTrace::Form_Load()
{
    Procedure proc(QStringLiteral("Form_Load"), Procedure::ReportErrors, &dialogs());
    proc.step([&] { Image1->setPixmap(windowIcon().pixmap(32, 32)); });
    proc.step([&] { mEcho->vbWSAStartup(); });
    proc.step([&] { mEcho->vbWSACleanup(); });
}

void FrmTrace::clearHops()
{
    // A resolve or a save still walking the old rows ends at its next wait;
    // the new rows are free for the next one.
    ++mListGeneration;
    mResolving = false;
    mSaving = false;
    ListView1->clear();
}

QCoro::Task<> FrmTrace::TraceRT2_Click()
{
    // One trace at a time: a second one would share this window's echo state.
    if (mTracing)
        co_return;
    QPointer self(this);
    Procedure proc(QStringLiteral("TraceRT2_Click"), Procedure::ReportErrors, &dialogs());

    if (!hostEntered(Host, dialogs()))
        co_return;

    mTracing = true;
    auto endTrace = [&] {
        Command1->setEnabled(true);
        Command2->setEnabled(true);
        mTracing = false;
    };

    proc.step([&] {
        Command1->setEnabled(false);
        Command2->setEnabled(false);
        mEcho->ReplyCount = 0;
        mEcho->EchoData = QByteArray(32, ' ');
        // Left from the last trace, the target's address would end this one
        // at its first silent hop, and an error flag at its first pass.
        mEcho->ReplyAddress.clear();
        mEcho->StatusFlag = 0;
        clearHops();
    });
    proc.step([&] { mEcho->vbWSAStartup(); });
    proc.step([&] { mEcho->vbWSACleanup(); });

    bool resolved = false;
    co_await proc.step([&]() -> QCoro::Task<> { resolved = co_await mEcho->vbGetHostByName(); });
    if (!self)
        co_return;
    // Without an address there is nothing to trace: not the last target, and
    // not 0.0.0.0, which is this machine.
    if (!resolved) {
        endTrace();
        co_return;
    }
    proc.step([&] { IP->setText(mEcho->ResolvedIP); });

    proc.step([&] { mEcho->vbIcmpCreateFile(); });
    // No right to send echo requests (already reported): every probe would
    // come back as a time-out.
    if (!mEcho->EchoHandle) {
        endTrace();
        co_return;
    }
    proc.step([&] { Label1->setText(QStringLiteral("Tracing Route To ") + IP->text()); });

    // One probe per pass, its TTL one above the last whether or not that one
    // was answered: row n is the router n hops away.
    for (int ttl = 1; ttl <= MaxTtl; ++ttl) {
        if (Host->text().isEmpty()) {
            Host->setFocus();
            mEcho->vbIcmpCloseHandle();
            mTracing = false;
            co_return;
        }
        if (mEcho->StatusFlag == 1) {
            mEcho->StatusFlag = 0;
            break;
        }
        mEcho->Ttl = std::uint8_t(ttl);
        co_await yieldToEventLoop();
        if (!self)
            co_return;
        mNoReply = false;
        co_await mEcho->vbIcmpSendEcho();
        if (!self)
            co_return;
        // The silent hop gets its row too.
        if (mNoReply) {
            co_await mEcho->GetRCode();
            if (!self)
                co_return;
        }
        co_await yieldToEventLoop();
        if (!self)
            co_return;
        if (mEcho->ReplyAddress == IP->text()) {
            Label1->setText(QStringLiteral("Trace Route has Completed"));
            break;
        }
    }

    proc.step([&] { mEcho->vbIcmpCloseHandle(); });
    proc.step([&] { mEcho->vbWSAStartup(); });
    proc.step([&] { mEcho->vbWSACleanup(); });
    for (int i = 0; i < 2; ++i) {
        co_await yieldToEventLoop();
        if (!self)
            co_return;
    }
    endTrace();
    if (Check1->isChecked())
        co_await Command1_Click();
}

void FrmTrace::recordHop()
{
    if (Host->text().isEmpty()) {
        Host->setFocus();
        return;
    }
    const QString& status = mEcho->StatusText;
    QString address;
    if (status.isEmpty()) {
        // Time to live ran out at a router: the row is that router.
        address = mEcho->ReplyAddress;
    } else if (status == successText) {
        mEcho->vbWSACleanup();
        address = IP->text();
    } else if (status == timedOutText) {
        mEcho->vbWSACleanup();
        address = status;
    } else {
        address = status;
        mEcho->StatusFlag = 1;
    }
    auto* row = new QTreeWidgetItem(ListView1, {QStringLiteral(" # ") + formatNumber(mEcho->ReplyCount, QStringLiteral("00")),
                                                address, QString(), QString::number(mEcho->Reply.roundTripTime)});
    if (ListView1->topLevelItemCount() == 1)
        ListView1->setCurrentItem(row);
    ListView1->scrollToItem(row);
}

QCoro::Task<> FrmTrace::Command1_Click()
{
    if (mResolving || mTracing || ListView1->topLevelItemCount() == 0)
        co_return;
    QPointer self(this);
    Procedure proc(QStringLiteral("Command1_Click"), Procedure::IgnoreErrors);
    mResolving = true;
    // A trace started meanwhile empties the list and ends the walk.
    const quint64 generation = mListGeneration;
    auto ended = [&] { return !self || mListGeneration != generation; };

    proc.step([&] { Command2->setEnabled(false); });
    proc.step([&] { mEcho->vbWSAStartup(); });

    QTreeWidgetItem* selected = ListView1->currentItem();
    for (int index = selected ? ListView1->indexOfTopLevelItem(selected) : 0;
         index < ListView1->topLevelItemCount(); ++index) {
        if (Host->text().isEmpty()) {
            Host->setFocus();
            mResolving = false;
            co_return;
        }
        QTreeWidgetItem* row = ListView1->topLevelItem(index);
        ListView1->setCurrentItem(row);
        ListView1->scrollToItem(row);
        co_await yieldToEventLoop();
        if (ended())
            co_return;
        row->setText(HostColumn, QStringLiteral("Working..."));
        co_await yieldToEventLoop();
        if (ended())
            co_return;
        Label1->setText(QStringLiteral("Resolving ") + row->text(IpColumn) + QStringLiteral(" To Host"));
        co_await yieldToEventLoop();
        if (ended())
            co_return;

        QString name;
        if (const auto address = Ipv4Address::parse(row->text(IpColumn).trimmed())) {
            co_await proc.step([&]() -> QCoro::Task<> { name = co_await platform().resolver->lookupAddress(*address); });
            if (ended())
                co_return;
        }
        // The name as the system's 256-byte buffer held it.
        name = name.section(QChar(0), 0, 0).left(256);
        row->setText(HostColumn, name.isEmpty() ? unresolvedText : name);
        co_await yieldToEventLoop();
        if (ended())
            co_return;
    }

    Label1->setText(QStringLiteral("Resolving IP To Host Is Complete."));
    Command2->setEnabled(true);
    mEcho->vbWSACleanup();
    mResolving = false;
}

QCoro::Task<> FrmTrace::Command2_Click()
{
    // Two reports written into one list at once would mix their lines.
    if (mSaving)
        co_return;
    QPointer self(this);
    Procedure proc(QStringLiteral("Command2_Click"), Procedure::IgnoreErrors);
    mSaving = true;
    const quint64 generation = mListGeneration;
    QPointer<ReportWindow> report;
    // The report is written a line at a time with the events of the program
    // in between: this window, the report window or the rows may go.
    auto ended = [&] {
        if (!self || mListGeneration != generation)
            return true;
        if (report)
            return false;
        mSaving = false;
        return true;
    };

    proc.step([&] { ListView1->setCurrentItem(ListView1->topLevelItem(0)); });
    proc.step([&] { report = ReportWindow::open(tools(), Tool::FrmSaveTrace,
                                   {QStringLiteral("Save Trace Route"), ImageList3::icon(9),
                                    QStringLiteral("Traced_") + Host->text() + QStringLiteral(".txt")}); });
    co_await yieldToEventLoop();
    if (ended())
        co_return;
    report->clear();
    co_await yieldToEventLoop();
    if (ended())
        co_return;

    report->List_Add(QStringLiteral("Address Traced: ") + Host->text());
    report->List_Add(QString());
    report->List_Add(QStringLiteral("Total Hops: ") + QString::number(ListView1->topLevelItemCount()));
    report->List_Add(QString());

    for (int index = 0; index < ListView1->topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = ListView1->topLevelItem(index);
        ListView1->setCurrentItem(row);
        const QString lines[] = {
            QStringLiteral("Hop: ") + row->text(HopColumn),
            QStringLiteral("\t  IP: ") + row->text(IpColumn),
            QStringLiteral("\t  Host: ") + row->text(HostColumn),
            QStringLiteral("\t  Time (ms): ") + row->text(TimeColumn),
        };
        for (const QString& line : lines) {
            report->List_Add(line);
            co_await yieldToEventLoop();
            if (ended())
                co_return;
        }
    }
    mSaving = false;
}

QCoro::Task<> FrmTrace::ListView1_DblClick()
{
    if (ListView1->topLevelItemCount() == 0)
        co_return;
    QPointer self(this);
    QPointer<ToolWindow> scanner = tools().OpenToolWindow(Tool::FrmPortScanner);
    if (!scanner)
        co_return;
    auto ended = [&] { return !self || !scanner; };

    press(scanner, "cmdStop");
    co_await yieldToEventLoop();
    if (ended())
        co_return;
    press(scanner, "cmdClearList");
    co_await yieldToEventLoop();
    if (ended())
        co_return;
    QTreeWidgetItem* row = ListView1->currentItem();
    auto* target = scanner->findChild<QLineEdit*>(QStringLiteral("txtIP"));
    if (!row || !target)
        co_return;
    target->setText(row->text(IpColumn));
    co_await yieldToEventLoop();
    if (ended())
        co_return;
    tools().OpenToolWindow(Tool::FrmPortScanner);
}

void FrmTrace::press(QWidget* window, const char* name)
{
    // A disabled button has nothing to do: Stop is enabled only while a scan
    // runs, Clear List whenever none does.
    auto* b = window->findChild<QPushButton*>(QLatin1String(name));
    if (b && b->isEnabled())
        b->click();
}

void FrmTrace::Close_Click()
{
    Procedure proc(QStringLiteral("Close_Click"), Procedure::ReportErrors, &dialogs());
    proc.step([this] { closeWindow(); });
}

void FrmTrace::Timer1_Timer()
{
    TraceRT2->setEnabled(!Host->text().isEmpty());
    Command2->setEnabled(ListView1->topLevelItemCount() > 0);
}

void FrmTrace::Host_LostFocus()
{
    Host->setText(Host->text().remove(QLatin1Char(' ')));
}

bool FrmTrace::eventFilter(QObject* watched, QEvent* event)
{
    // Switching to another window is no loss of focus within this one.
    if (watched == Host && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
        Host_LostFocus();
    // Enter on a row is the keyboard's double click.
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ListView1_DblClick();
            return true;
        }
    }
    return ToolWindow::eventFilter(watched, event);
}

void FrmTrace::closeEvent(QCloseEvent* event)
{
    // A running trace or resolve sees the window gone after its next wait and
    // ends there; the request still out is nobody's once its time-out passes.
    Procedure proc(QStringLiteral("Form_Unload"), Procedure::ReportErrors, &dialogs());
    proc.step([&] { mEcho->vbIcmpCloseHandle(); });
    proc.step([&] { mEcho->vbWSACleanup(); });
    event->accept();
}
