#pragma once

#include "ui/toolwindow.h"

#include <QCoroTask>

#include "ui_frmtrace2.h"

class QTimer;

// Runs the system's trace route program for a host and shows what it prints.
class FrmTrace2 : public ToolWindow, private Ui::FrmTrace2
{
    Q_OBJECT

public:
    explicit FrmTrace2(ToolRegistry& tools);

    // The program that traces, found on the search path, and its switch that
    // turns off the name look-up of every hop.
    static inline const QString traceProgram = QStringLiteral("traceroute");
    static inline const QString noLookupSwitch = QStringLiteral("-n");
    static inline const QString ipv6Switch = QStringLiteral("-6");
    // The most output kept from one trace.
    static constexpr qsizetype outputLimit = 10240;

    QCoro::Task<> TraceRT2_Click();
    void Close_Click();

private:
    void Timer1_Timer();
    QCoro::Task<QString> GetCommandOutput(QString program, QStringList arguments);

    QTimer* Timer1;
    bool mTracing = false;
};
