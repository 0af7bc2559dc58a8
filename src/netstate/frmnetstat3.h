#pragma once

#include "netstate/connectiontablemodel.h"
#include "ui/toolwindow.h"
#include "ui_frmnetstat3.h"

class QSortFilterProxyModel;
class QTimer;

// The machine's TCP connections and listening ports, the IPv4 ones, then the
// IPv6 ones (a dual-stack socket's IPv4 peer as ::ffff:a.b.c.d), read when
// the window opens, on "Update List" and, when asked, every given number of
// seconds. A filter shows only the rows holding its text; it and the
// selection stay across every refresh.
class FrmNetStat3 : public ToolWindow, private Ui::FrmNetStat3
{
    Q_OBJECT

public:
    explicit FrmNetStat3(ToolRegistry& tools);

protected:
    void Form_Load() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Command1_Click();
    void Timer1_Timer();
    void Timer2_Timer();
    void ListView1_ColumnClick(int column);
    void txtFilter_Change(const QString& text);
    // "Showing N of M" beside the filter while it is set; "Total In List"
    // counts every row regardless.
    void showFilterCount();

    ConnectionTableModel* mModel;
    // Rows holding the filter's text in any column, in any case.
    QSortFilterProxyModel* mFilter;
    QTimer* Timer1;
    QTimer* Timer2;
    // One-second ticks since the last automatic refresh.
    qint16 SecondsWaited = 0;
    // The order of the next sort; the list starts ascending, so the first
    // click sorts descending.
    Qt::SortOrder mNextOrder = Qt::DescendingOrder;
};
