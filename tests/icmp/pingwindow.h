/*
 * Fills in and starts a ping through the window's own controls, then reads the status text back.
 * ping() sets all three boxes at once, while type() goes through the keyboard; idle() tells when
 * the run is over.
 */
#pragma once

#include "icmp/frmping.h"
#include "support/windowfixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// Drives a FrmPing as its user does and reads what it shows.
struct PingWindow
{
    FrmPing* w;

    QLineEdit* box(const char* name) const { return child<QLineEdit>(w, QLatin1String(name)); }
    QLineEdit* host() const { return box("Host"); }
    QPushButton* cmdPing() const { return child<QPushButton>(w, QStringLiteral("cmdPing")); }
    QPushButton* cmdClose() const { return child<QPushButton>(w, QStringLiteral("cmdClose")); }
    QPlainTextEdit* txtStatus() const { return child<QPlainTextEdit>(w, QStringLiteral("txtStatus")); }
    QString status() const { return txtStatus()->toPlainText(); }
    QStringList lines() const { return status().split(QLatin1Char('\n')); }
    bool idle() const { return cmdPing()->text() == QLatin1String("Ping") && cmdClose()->isEnabled(); }

    void type(const char* name, const QString& text) const
    {
        QLineEdit* b = box(name);
        // The selection makes the first key replace the old text instead of adding to it.
        b->selectAll();
        QTest::keyClicks(b, text);
    }
    void ping(const QString& hostText, const QString& count = QStringLiteral("4"),
              const QString& size = QStringLiteral("32")) const
    {
        // setText() passes by a box's validator, so values that could not be typed can be tried
        // too.
        host()->setText(hostText);
        box("lblPingTimes")->setText(count);
        box("lblPacketSize")->setText(size);
        QTest::mouseClick(cmdPing(), Qt::LeftButton);
    }
};
