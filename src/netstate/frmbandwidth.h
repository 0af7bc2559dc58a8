#pragma once

#include "netstate/ciphelper.h"
#include "netstate/trafficseries.h"
#include "ui/toolwindow.h"

#include "ui_frmbandwidth.h"

#include <optional>

class QTimer;
class TrafficGraph;

// The bandwidth monitor: the first interface's type, the received and sent
// totals in kilobytes, a picture of the traffic since the last poll, and
// once a second the kilobytes moved in that second. Its context menu (and
// Ctrl+G) shows those seconds of the last five minutes as a graph under the
// table.
class FrmBandwidth : public ToolWindow, private Ui::FrmBandwidth
{
    Q_OBJECT

public:
    explicit FrmBandwidth(ToolRegistry& tools);

    void UpdateTraffic();
    void Timer2_Timer();

    // The estimates of the last five minutes, in bytes a second.
    const TrafficSeries& trafficSeries() const { return mSeries; }

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTrafficPicture(int image);
    void mnuGraph_Toggled(bool shown);

    CIpHelper mHelper;
    QTimer* Timer1;
    QTimer* Timer2;
    quint64 mLastReceived = 0;
    quint64 mLastSent = 0;
    int mTrafficPicture = 0;
    // The totals as shown, in whole kilobytes, at the last poll and at the
    // last estimate; none until there has been one.
    std::optional<quint64> mShownReceivedKb;
    quint64 mShownSentKb = 0;
    std::optional<quint64> mEstimatedReceivedKb;
    quint64 mEstimatedSentKb = 0;
    // The totals in bytes at the last estimate, for the graph.
    quint64 mEstimatedReceived = 0;
    quint64 mEstimatedSent = 0;
    TrafficSeries mSeries;
    // Made when the graph is shown and gone when it is hidden, so that the
    // window without it is the window as it always was.
    TrafficGraph* picGraph = nullptr;
};

// The name of an interface type code, or none for a code without one.
std::optional<QString> interfaceTypeText(int type);

// A byte total as whole kilobytes, rounded half up; the text groups digits
// by three and is empty for 0.
quint64 shownKilobytes(quint64 bytes);
QString kilobyteText(quint64 bytes);
