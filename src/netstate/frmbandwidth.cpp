#include "netstate/frmbandwidth.h"

#include "core/numberformat.h"
#include "netstate/trafficgraph.h"
#include "netstate/trafficindicator.h"
#include "ui/imagelists.h"
#include "ui/mainwindowaccess.h"
#include "ui/windowframe.h"

#include <QContextMenuEvent>
#include <QTimer>

namespace {

const QSize designedSize(330, 150);

QString speedText(quint64 kilobytes)
{
    return QString::number(kilobytes) + QStringLiteral(" Kb");
}

} // namespace

std::optional<QString> interfaceTypeText(int type)
{
    switch (type) {
    case 1:
        return QStringLiteral("Other");
    case 6:
        return QStringLiteral("Ethernet");
    case 9:
        return QStringLiteral("TokenRing");
    case 15:
        return QStringLiteral("FDDI");
    case 23:
        return QStringLiteral("PPP");
    case 24:
        return QStringLiteral("Loopback");
    case 28:
        return QStringLiteral("SLIP");
    default:
        return std::nullopt;
    }
}

quint64 shownKilobytes(quint64 bytes)
{
    return bytes / 1024 + (bytes % 1024 >= 512 ? 1 : 0);
}

QString kilobyteText(quint64 bytes)
{
    // Whole kilobytes fit a double exactly up to 8 EiB.
    return formatNumber(double(shownKilobytes(bytes)), QStringLiteral("###,###,###,###")).trimmed();
}

FrmBandwidth::FrmBandwidth(ToolRegistry& tools)
    : ToolWindow(tools, ImageList3::icon(2), designedSize)
    , mHelper(*platform().interfaces, dialogs())
    , Timer1(new QTimer(this))
    , Timer2(new QTimer(this))
{
    setupUi(this);
    setFont(timesFont());
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(250);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &FrmBandwidth::UpdateTraffic);
    connect(Timer2, &QTimer::timeout, this, &FrmBandwidth::Timer2_Timer);
    connect(mnuGraph, &QAction::toggled, this, &FrmBandwidth::mnuGraph_Toggled);
}

void FrmBandwidth::Form_Load()
{
    Image1->setPixmap(windowIcon().pixmap(32, 32));
    Image2->setPixmap(ImageList2::icon(5).pixmap(32, 32));
    fixWindowBorder(*this, designedSize);
    // In the main window the keyboard is on the child window's frame, as
    // no control of this window takes it: Ctrl+G and the menu key work from
    // there too.
    if (QWidget* outer = frame(); outer != this) {
        outer->addAction(mnuGraph);
        outer->installEventFilter(this);
    }
    if (const MainWindowAccess* main = tools().mainWindow(); main && main->trafficGraphShown())
        mnuGraph->setChecked(true);
    Timer1->start();
    Timer2->start();
}

bool FrmBandwidth::eventFilter(QObject* watched, QEvent* event)
{
    // The frame offers its own menu only on its title bar, and leaves a
    // menu asked for from the keyboard unanswered: this window's answers.
    if (watched == frame() && event->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        const QPoint centre = rect().center();
        QContextMenuEvent forwarded(QContextMenuEvent::Keyboard, centre, mapToGlobal(centre));
        QCoreApplication::sendEvent(this, &forwarded);
        return true;
    }
    return ToolWindow::eventFilter(watched, event);
}

void FrmBandwidth::mnuGraph_Toggled(bool shown)
{
    if (MainWindowAccess* main = tools().mainWindow())
        main->setTrafficGraphShown(shown);
    if (shown == (picGraph != nullptr))
        return;
    QWidget* outer = frame();
    const QSize border = outer->size() - size();
    if (shown) {
        picGraph = new TrafficGraph(mSeries, this);
        picGraph->setObjectName(QStringLiteral("picGraph"));
        verticalLayout->addWidget(picGraph);
        // A child added to a shown window is shown later unless asked now,
        // and the layout would size the window without it.
        picGraph->show();
    } else {
        delete picGraph;
        picGraph = nullptr;
    }
    // The graph takes the width it needs under the table; without it the
    // window goes back to its designed size.
    verticalLayout->invalidate();
    setFixedSize(designedSize.expandedTo(minimumSizeHint()));
    if (outer != this)
        outer->resize(size() + border);
}

void FrmBandwidth::UpdateTraffic()
{
    const CInterfaces& rows = mHelper.Interfaces();
    // With no rows the type label keeps what it showed.
    if (rows.Count() > 0) {
        if (const std::optional<QString> type = interfaceTypeText(rows.Item(1).row.type))
            lblType->setText(*type);
    }
    const quint64 received = mHelper.BytesReceived();
    const quint64 sent = mHelper.BytesSent();
    lblRecv->setText(kilobyteText(received));
    lblSent->setText(kilobyteText(sent));
    mShownReceivedKb = shownKilobytes(received);
    mShownSentKb = shownKilobytes(sent);
    showTrafficPicture(bandwidthWindowTrafficPicture(received > mLastReceived, sent > mLastSent));
    mLastReceived = received;
    mLastSent = sent;
}

void FrmBandwidth::showTrafficPicture(int image)
{
    // Rendering the picture eight times a second would be most of the
    // window's idle cost.
    if (image == mTrafficPicture)
        return;
    mTrafficPicture = image;
    Image1->setPixmap(ImageList1::icon(image).pixmap(32, 32));
    // What the lit screens mean, for a screen reader.
    static const char* const meaning[] = {"No traffic", "Sending", "Receiving", "Receiving and sending"};
    Image1->setAccessibleDescription(QString::fromLatin1(meaning[image - 1]));
}

void FrmBandwidth::Timer2_Timer()
{
    if (!mShownReceivedKb)
        return;
    if (mEstimatedReceivedKb) {
        // A total can shrink when an interface goes away; that is no traffic.
        auto moved = [](quint64 now, quint64 before) { return now > before ? now - before : 0; };
        Label10->setText(speedText(moved(mShownSentKb, mEstimatedSentKb)));
        Label9->setText(speedText(moved(*mShownReceivedKb, *mEstimatedReceivedKb)));
        // The graph keeps the bytes the labels round to kilobytes.
        mSeries.add({moved(mLastReceived, mEstimatedReceived), moved(mLastSent, mEstimatedSent)});
        if (picGraph)
            picGraph->seriesChanged();
    }
    mEstimatedReceivedKb = mShownReceivedKb;
    mEstimatedSentKb = mShownSentKb;
    mEstimatedReceived = mLastReceived;
    mEstimatedSent = mLastSent;
}
