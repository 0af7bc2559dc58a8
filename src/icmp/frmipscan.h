#pragma once

#include "ui/toolwindow.h"

#include "engine/echo/sweeprun.h"
#include "ui/tabletext.h"
#include "ui_frmipscan.h"

#include <QCoroTask>
#include <QPointer>

class EchoService;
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
    QString prefix() const;
    // After one pass: false (after its message) when the boxes make no
    // range, or when the window is gone; resets the progress for the range
    // otherwise.
    QCoro::Task<bool> acceptRange(int start, int end);
    SweepRequest sweepRequest();
    void connectRun(SweepRun& run);
    void showReply(const QString& address, int roundTripTime);
    void showName(const QString& address, const QString& name);
    void showIdle();
    // Hides the node unless its address or name holds the filter's text
    // (any case); true when it stays shown.
    bool filterNode(QTreeWidgetItem* node);
    void filterNodes();
    // "Showing N of M" beside the filter while it is set; "Total Found"
    // counts on regardless.
    void showFilterCount();
    // One row per address the tree shows, its name as a column.
    TableText addressRows(bool selectedOnly) const;

    EchoService* mEcho;
    // Every node in the order it was added, as the tree's node collection.
    QList<QTreeWidgetItem*> mNodes;
    // The sweep under way, if any.
    QPointer<SweepRun> mRun;
};
