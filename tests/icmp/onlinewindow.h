/*
 * Lets a test press the buttons of the window and read its list and counters as text. Controls are
 * looked up by object name at each call, and the window is borrowed, not owned. After starting a
 * check, a test waits for idle() before it relies on rows() or the counters.
 */
#pragma once

#include "icmp/frmonline.h"
#include "support/windowfixture.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>

// Drives a FrmOnline as its user does and reads what it shows.
struct OnlineWindow
{
    FrmOnline* w;

    QTreeWidget* list() const { return child<QTreeWidget>(w, QStringLiteral("ListView1")); }
    QPushButton* button(const char* name) const { return child<QPushButton>(w, QLatin1String(name)); }
    QPushButton* check() const { return button("Command1"); }
    QPushButton* checkAll() const { return button("Command2"); }
    QProgressBar* progress() const { return child<QProgressBar>(w, QStringLiteral("ProgressBar1")); }
    QString inList() const { return child<QLabel>(w, QStringLiteral("Label2_2"))->text(); }
    QString online() const { return child<QLabel>(w, QStringLiteral("Label2_0"))->text(); }
    QString offline() const { return child<QLabel>(w, QStringLiteral("Label2_1"))->text(); }
    // "host=status" per row.
    QStringList rows() const
    {
        QStringList texts;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            texts << list()->topLevelItem(i)->text(0) + u'=' + list()->topLevelItem(i)->text(1);
        return texts;
    }
    // Both the list and Command2 must be enabled again.
    bool idle() const { return list()->isEnabled() && checkAll()->isEnabled(); }
};
