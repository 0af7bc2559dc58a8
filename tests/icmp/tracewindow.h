#pragma once

#include "icmp/frmtrace.h"
#include "support/windowfixture.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// Drives a FrmTrace as its user does and reads what it shows.
struct TraceWindow
{
    FrmTrace* w;

    template <typename T>
    T* child(const char* name) const
    {
        return ::child<T>(w, QLatin1String(name));
    }
    QLineEdit* host() const { return child<QLineEdit>("Host"); }
    QPushButton* traceRoute() const { return child<QPushButton>("TraceRT2"); }
    QPushButton* resolve() const { return child<QPushButton>("Command1"); }
    QPushButton* saveToFile() const { return child<QPushButton>("Command2"); }
    QCheckBox* resolveWhenFinished() const { return child<QCheckBox>("Check1"); }
    QCheckBox* repeat() const { return child<QCheckBox>("Repeat"); }
    QDoubleSpinBox* interval() const { return child<QDoubleSpinBox>("Interval"); }
    QTreeWidget* list() const { return child<QTreeWidget>("ListView1"); }
    QString ip() const { return child<QLabel>("IP")->text(); }
    QString status() const { return child<QLabel>("Label1")->text(); }

    // Each row as its four columns joined by "|".
    QStringList rows() const
    {
        QStringList result;
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = list()->topLevelItem(i);
            result << QStringList{row->text(0), row->text(1), row->text(2), row->text(3)}.join(QLatin1Char('|'));
        }
        return result;
    }

    // A row's statistics, "Loss %|Sent|Last|Avg|Best|Worst|StDev".
    QString statistics(int row) const
    {
        QStringList cells;
        for (int column = 4; column < 11; ++column)
            cells << list()->topLevelItem(row)->text(column);
        return cells.join(QLatin1Char('|'));
    }

    // Turns Repeat on with the interval typed into its box.
    void repeatEvery(const QString& seconds) const
    {
        if (!repeat()->isChecked())
            QTest::mouseClick(repeat(), Qt::LeftButton, {}, QPoint(5, repeat()->height() / 2));
        interval()->selectAll();
        QTest::keyClicks(interval(), seconds);
        QTest::keyClick(interval(), Qt::Key_Tab);
    }
    // Clicks Stop and waits until the probes out have ended.
    void stopAndWait(int timeout) const
    {
        QTest::mouseClick(traceRoute(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(traceRoute()->text() == QLatin1String("Trace Route") && idle(), timeout);
    }

    // Types the host and presses Enter once the timer has enabled the button.
    void trace(const QString& hostText, bool resolveAfter = false) const
    {
        resolveWhenFinished()->setChecked(resolveAfter);
        host()->selectAll();
        QTest::keyClicks(host(), hostText);
        QTRY_VERIFY(traceRoute()->isEnabled());
        QTest::keyClick(host(), Qt::Key_Return);
    }

    // A trace (and the resolve after it) has ended when Resolve is enabled
    // again and no walk is writing the status line.
    bool idle() const
    {
        return resolve()->isEnabled()
               && (!status().startsWith(QLatin1String("Resolving "))
                   || status() == QLatin1String("Resolving IP To Host Is Complete."));
    }
};
