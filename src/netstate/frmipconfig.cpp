#include "netstate/frmipconfig.h"

#include "core/procedure.h"
#include "core/runtimeerror.h"
#include "core/yieldtoeventloop.h"
#include "platform/platform.h"
#include "ui/dialogs.h"
#include "ui/imagelists.h"
#include "ui/windowframe.h"

#include <QDateTime>
#include <QLocale>
#include <QPointer>

namespace {

const QSize designedSize(440, 560);

} // namespace

QString adapterTypeName(int type)
{
    switch (type) {
    case 6:
        return QStringLiteral("Ethernet adapter ");
    case 9:
        return QStringLiteral("Token Ring adapter ");
    case 15:
        return QStringLiteral("FDDI adapter ");
    case 23:
        return QStringLiteral("PPP adapter");
    case 24:
        return QStringLiteral("Loopback adapter ");
    case 28:
        return QStringLiteral("Slip adapter ");
    default:
        return QStringLiteral("Other adapter ");
    }
}

QString nodeTypeName(int nodeType)
{
    switch (nodeType) {
    case 1:
        return QStringLiteral("Broadcast");
    case 2:
        return QStringLiteral("Peer to peer");
    case 4:
        return QStringLiteral("Mixed");
    case 8:
        return QStringLiteral("Hybrid");
    default:
        return QStringLiteral("Unknown node type");
    }
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString physicalAddressText(const QByteArray& address)
{
    return QString::fromLatin1(address.toHex('-').toUpper());
}

QString leaseTimeText(qint64 secondsSinceEpoch)
{
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::LocalTime);
    // "ap" is the locale's am/pm text; the window writes it in lower case.
    return QLocale().toString(moment, QStringLiteral("ddd, MMM dd, yyyy hh:mm:ss ap"));
}

FrmIpConfig::FrmIpConfig(ToolRegistry& tools)
    : ToolWindow(tools, ImageList3::icon(17), designedSize)
{
    setupUi(this);
    setFont(timesFont());
    connect(Combo1, &QComboBox::activated, this, &FrmIpConfig::Combo1_Click);
}

void FrmIpConfig::Form_Load()
{
    fixWindowBorder(*this, designedSize);
    QPointer self(this);
    // Shown first, filled after the pending paint has run.
    [](QPointer<FrmIpConfig> window) -> QCoro::Task<> {
        co_await yieldToEventLoop();
        if (window)
            window->Load();
    }(self);
}

void FrmIpConfig::Load()
{
    QPointer self(this);
    Procedure proc(QStringLiteral("Form_Load"), Procedure::ReportErrors, &dialogs());
    const NetworkConfig& config = *platform().networkConfig;
    // Without the host's parameters nothing is shown, adapters included.
    const std::optional<NetworkParams> params = config.networkParams();
    if (!params)
        return;
    if (!proc.step([&] { Text10->setText(params->hostName); }) || !self)
        return;
    if (!proc.step([&] {
            Combo2->clear();
            Combo2->addItem(params->dnsServers.value(0));
            for (qsizetype i = 1; i < params->dnsServers.size(); ++i)
                Combo2->addItem(params->dnsServers[i]);
            Combo2->setCurrentIndex(0);
        })
        || !self)
        return;
    if (!proc.step([&] {
            Text13->setText(nodeTypeName(params->nodeType));
            Text14->setText(params->scopeId);
            Text15->setText(yesNo(params->enableRouting));
            Text16->setText(yesNo(params->enableProxy));
            Text17->setText(yesNo(params->enableDns));
        })
        || !self)
        return;
    const std::optional<QList<AdapterInfo>> adapters = config.adapters();
    if (!adapters)
        return;
    if (!proc.step([&] {
            for (const AdapterInfo& adapter : *adapters)
                Combo1->addItem(adapter.description);
        })
        || !self)
        return;
    if (!proc.step([&] { Combo1->setCurrentIndex(0); }) || !self)
        return;
    Combo1_Click();
}

void FrmIpConfig::Combo1_Click()
{
    Procedure proc(QStringLiteral("Combo1_Click"), Procedure::ReportErrors, &dialogs());
    // Read afresh: the selection shows the adapter as it is now.
    const std::optional<QList<AdapterInfo>> adapters = platform().networkConfig->adapters();
    if (!adapters)
        return;
    const int index = qMax(0, Combo1->currentIndex());
    AdapterInfo adapter;
    QPointer self(this);
    if (!proc.step([&] {
            // An adapter that went away since the list was filled.
            if (index >= adapters->size())
                throw RuntimeError(RuntimeError::SubscriptOutOfRange);
            adapter = adapters->at(index);
        })
        || !self)
        return;
    showAdapter(adapter);
}

void FrmIpConfig::showAdapter(const AdapterInfo& adapter)
{
    Text12->setText(adapterTypeName(adapter.type));
    Text1->setText(physicalAddressText(adapter.physicalAddress));
    Text11->setText(yesNo(adapter.dhcpEnabled));
    const AdapterAddress last = adapter.addresses.isEmpty() ? AdapterAddress() : adapter.addresses.last();
    Text2->setText(last.address);
    Text3->setText(last.mask);
    // Every IPv6 address with its prefix, the first one showing; none
    // leaves the list empty.
    cboIpv6Addresses->clear();
    for (const AdapterIpv6Address& address : adapter.ipv6Addresses)
        cboIpv6Addresses->addItem(address.toString());
    Text4->setText(adapter.gateways.value(0));
    Text5->setText(adapter.dhcpServer);
    Text6->setText(adapter.primaryWinsServer);
    Text7->setText(adapter.secondaryWinsServer);
    if (adapter.leaseObtained == 0) {
        Text8->clear();
        Text9->clear();
    } else {
        Text8->setText(leaseTimeText(adapter.leaseObtained));
        // A lease without an end (networkd's infinite lifetime) has no
        // moment to show.
        Text9->setText(adapter.leaseExpires == 0 ? QString() : leaseTimeText(adapter.leaseExpires));
    }
}
