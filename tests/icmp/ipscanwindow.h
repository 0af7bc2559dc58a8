/*
 * Gives tests short access to the controls of a scan window, found by object name at each call. A
 * test fills in a range with setRange(), starts it with click(), waits for idle() and then reads
 * nodes() or found(). The struct only borrows the window, so it must not be used after the window
 * is gone.
 */
#pragma once

#include "icmp/frmipscan.h"
#include "support/windowfixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// Drives a FrmIpScan as its user does and reads what it shows.
struct IpScanWindow
{
    FrmIpScan* w;

    QLineEdit* txtip(int i) const { return child<QLineEdit>(w, QStringLiteral("txtip_%1").arg(i)); }
    QLineEdit* txtip2(int i) const { return child<QLineEdit>(w, QStringLiteral("txtip2_%1").arg(i)); }
    QLineEdit* Text3() const { return child<QLineEdit>(w, QStringLiteral("Text3")); }
    QPushButton* Command4() const { return child<QPushButton>(w, QStringLiteral("Command4")); }
    QPushButton* Command5() const { return child<QPushButton>(w, QStringLiteral("Command5")); }
    QCheckBox* Check1() const { return child<QCheckBox>(w, QStringLiteral("Check1")); }
    QProgressBar* progress() const { return child<QProgressBar>(w, QStringLiteral("ProgressBar1")); }
    QTreeWidget* tree() const { return child<QTreeWidget>(w, QStringLiteral("TreeView1")); }
    QString found() const { return child<QLabel>(w, QStringLiteral("Label8"))->text(); }
    // Asks for both signs, the caption being back and Command5 enabled, so a state where just one
    // has changed is not taken for the end.
    bool idle() const { return Command4()->text() == QLatin1String("Begin Scan") && Command5()->isEnabled(); }

    // Start a.b.c.first, end first..last.
    void setRange(const QString& prefix, int first, int last) const
    {
        // The prefix needs three octets: "10.0.0" with 1 and 5 fills the start boxes with 10, 0, 0
        // and 1 and the last end box with 5. The other end boxes are not written here.
        const QStringList octets = prefix.split(u'.');
        for (int i = 0; i < 3; ++i)
            txtip(i)->setText(octets[i]);
        txtip(3)->setText(QString::number(first));
        txtip2(3)->setText(QString::number(last));
    }
    void click() const { QTest::mouseClick(Command4(), Qt::LeftButton); }

    // Each top-level node, with its children after " / ".
    QStringList nodes() const
    {
        QStringList texts;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* node = tree()->topLevelItem(i);
            QString text = node->text(0);
            // Goes one level deep: a node "a" with children "b" and "c" gives "a / b / c".
            for (int c = 0; c < node->childCount(); ++c)
                text += QStringLiteral(" / ") + node->child(c)->text(0);
            texts << text;
        }
        return texts;
    }
};
