#pragma once

#include "platform/interfaces/interfacetable.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Reads the kernel's answer to an rtnetlink dump: a series of datagrams,
// each holding whole messages, the last one ending in NLMSG_DONE. A message
// that does not fit its datagram, an attribute that does not fit its
// message, a missing field or an error message fails the whole answer: no
// row of a broken answer is kept.
//
// Two dumps are read: RTM_GETLINK gives every field of each interface;
// RTM_GETSTATS with only the 64-bit link statistics gives the index and
// the counters, at a tenth of the kernel's cost.
class LinkDumpParser
{
public:
    enum class Kind { Links, Statistics };
    explicit LinkDumpParser(Kind kind = Kind::Links)
        : mKind(kind)
    {
    }

    // Takes the next datagram; false once the answer has failed.
    bool feed(const char* data, qsizetype size);
    bool feed(const QByteArray& datagram) { return feed(datagram.constData(), datagram.size()); }

    bool done() const { return mDone; }
    bool failed() const { return !mError.isEmpty(); }
    // The kernel changed the table while it dumped it; read it again.
    bool interrupted() const { return mInterrupted; }
    // The kernel answered with an error message instead of the table.
    bool refused() const { return mRefused; }
    const QString& error() const { return mError; }
    // The rows in the order of the answer; empty unless done() without
    // error. A statistics dump fills the index and the counters only.
    QList<InterfaceRow> takeRows();

private:
    bool fail(const QString& why);
    bool parseLink(const char* data, std::size_t size);
    bool parseStatistics(const char* data, std::size_t size);
    // Calls visit(type, value, length) for each attribute from offset to the
    // end of the message, each bounded by it; false when one does not fit or
    // visit says so.
    template <typename Visit>
    bool forEachAttribute(const char* data, std::size_t size, std::size_t offset, Visit visit);

    Kind mKind;
    QList<InterfaceRow> mRows;
    QString mError;
    bool mDone = false;
    bool mInterrupted = false;
    bool mRefused = false;
};

// A whole answer given as its datagrams joined end to end (netlink messages
// are 4-byte aligned, so the join holds the same messages). An answer
// without NLMSG_DONE is cut short, and an error.
struct LinkDump
{
    QList<InterfaceRow> rows;
    QString error;
};
LinkDump parseLinkDump(const QByteArray& answer, LinkDumpParser::Kind kind = LinkDumpParser::Kind::Links);

// Copies the traffic counters of one row into another.
void copyCounters(const InterfaceRow& from, InterfaceRow& to);
