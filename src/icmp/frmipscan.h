#pragma once

#include "ui/toolwindow.h"

#include "ui_frmipscan.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>

class EchoService;
class EchoSweep;
class SweepProbe;
class QTreeWidgetItem;

// The IP address scanner: finds the hosts of a range (the last number
// varies) that answer an echo request, and their names. The requests of the
// whole range are out at once; the results are taken in address order, as
// a scan of one address after another would show them.
class FrmIpScan : public ToolWindow, private Ui::FrmIpScan
{
    Q_OBJECT

public:
    explicit FrmIpScan(ToolRegistry& tools);

    QCoro::Task<> Command4_Click();
    QCoro::Task<> Command5_Click();

protected:
    void Form_Load() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* txtip(int index) const { return startField->box(index); }
    QLineEdit* txtip2(int index) const { return endField->box(index); }

    void txtip_Change(int index);
    void txtip_KeyPress(int index);
    void txtip2_Change(int index);
    // False (after the message) when a box the scan reads is no number
    // from 0 to 255.
    bool rangeMessage(QLineEdit* box);
    QString scanAddress(int last) const;
    // Queues the requests of the addresses from the one being scanned to
    // the end of the range, those not queued yet.
    void sendAhead();
    SweepProbe* probeFor(const QString& address);
    QCoro::Task<bool> Ping_IP();
    QCoro::Task<bool> Resolve_IP();
    void showIdle();
    void abandonSweep();

    EchoService* mEcho;
    QPointer<EchoSweep> mSweep;
    // The probes of this scan, by address text.
    QHash<QString, SweepProbe*> mProbes;
    // The first three numbers the scan started with: only their range is
    // sent ahead, so that a prefix being typed during a scan is not swept.
    QString mSweptPrefix;
    // Every node in the order it was added, as the tree's node collection.
    QList<QTreeWidgetItem*> mNodes;
    // The last number of the address being scanned.
    double mLastNumber = 0;
    qint16 StopFlag = 0;
    bool mRunning = false;
};
