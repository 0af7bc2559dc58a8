#pragma once

#include "platform/networkconfig.h"
#include "platform/protocolstats.h"
#include "platform/tcptable.h"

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
    std::optional<MibCounters> tcp() const override { return read(tcpCounters); }
    std::optional<MibCounters> ip() const override { return read(ipCounters); }
    std::optional<MibCounters> udp() const override { return read(udpCounters); }
    std::optional<MibCounters> icmp() const override { return read(icmpCounters); }

    std::optional<MibCounters> tcpCounters = MibCounters();
    std::optional<MibCounters> ipCounters = MibCounters();
    std::optional<MibCounters> udpCounters = MibCounters();
    std::optional<MibCounters> icmpCounters = MibCounters();
    std::function<void()> before;

private:
    std::optional<MibCounters> read(const std::optional<MibCounters>& group) const
    {
        if (before)
            before();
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
