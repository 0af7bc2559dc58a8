#pragma once

#include "platform/networkconfig/networkconfig.h"
#include "platform/protocolstats/protocolstats.h"
#include "platform/tcptable/tcptable.h"

#include <functional>

// A fixed connection table (empty by default), or none when unreadable.
class FakeTcpTable : public TcpTable
{
public:
    std::optional<QList<TcpTableRow>> tcpTable() const override
    {
        ++reads;
        return rows;
    }
    std::optional<QList<TcpTableRow>> rows = QList<TcpTableRow>();
    mutable int reads = 0;
};

// Fixed counter groups; a group that is unset cannot be read. A test may
// make a read throw (through `before`) to act out a failing handler.
class FakeProtocolStatistics : public ProtocolStatistics
{
public:
    std::optional<MibCounters> tcp() const override { return read(u"tcp"_qs, tcpCounters); }
    std::optional<MibCounters> ip() const override { return read(u"ip"_qs, ipCounters); }
    std::optional<MibCounters> udp() const override { return read(u"udp"_qs, udpCounters); }
    std::optional<MibCounters> icmp() const override { return read(u"icmp"_qs, icmpCounters); }

    std::optional<MibCounters> tcpCounters = MibCounters();
    std::optional<MibCounters> ipCounters = MibCounters();
    std::optional<MibCounters> udpCounters = MibCounters();
    std::optional<MibCounters> icmpCounters = MibCounters();
    // Runs before each read with the group's name ("tcp", "ip", ...).
    std::function<void(const QString&)> before;

private:
    std::optional<MibCounters> read(const QString& name, const std::optional<MibCounters>& group) const
    {
        if (before)
            before(name);
        return group;
    }
};

// Fixed host parameters and adapters; none of the machine's own.
class FakeNetworkConfig : public NetworkConfig
{
public:
    std::optional<NetworkParams> networkParams() const override { return params; }
    std::optional<QList<AdapterInfo>> adapters() const override
    {
        ++adapterReads;
        return adapterList;
    }
    std::optional<NetworkParams> params = NetworkParams();
    std::optional<QList<AdapterInfo>> adapterList = QList<AdapterInfo>();
    mutable int adapterReads = 0;
};
