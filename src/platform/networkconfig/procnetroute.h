#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// The default gateways per interface name of /proc/net/route text, in table
// order.
QHash<QString, QStringList> defaultGateways(const QByteArray& procNetRoute);
