#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>

// Hand-built DNS messages for the tests of the MX lookup: answers that a
// real server never sends, byte by byte.
namespace DnsMessages {

inline QByteArray word(quint16 value)
{
    QByteArray bytes(2, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// Labels written out in full, ending in the root label.
inline QByteArray name(const QList<QByteArray>& labels)
{
    QByteArray bytes;
    for (const QByteArray& label : labels)
        bytes += char(label.size()) + label;
    return bytes + '\0';
}

// Labels, then a compression pointer to the offset.
inline QByteArray name(const QList<QByteArray>& labels, quint16 pointerTo)
{
    QByteArray bytes = name(labels);
    bytes.chop(1);
    return bytes + word(0xC000 | pointerTo);
}

inline QByteArray pointer(quint16 to)
{
    return word(0xC000 | to);
}

// A record of class Internet with a time to live of 3600 s.
inline QByteArray record(const QByteArray& owner, quint16 type, const QByteArray& data)
{
    return owner + word(type) + word(1) + QByteArray("\x00\x00\x0e\x10", 4) + word(quint16(data.size())) + data;
}

inline QByteArray mx(const QByteArray& owner, quint16 preference, const QByteArray& exchange)
{
    return record(owner, 15, word(preference) + exchange);
}

// The answer to a query: its bytes with the answer bit set (and recursion
// available), the response code and the answer count put in.
inline QByteArray answerTo(const QByteArray& query, int answers, const QByteArray& records, int rcode = 0)
{
    QByteArray bytes = query;
    bytes[2] = char(0x81);
    bytes[3] = char(0x80 | rcode);
    bytes.replace(6, 2, word(quint16(answers)));
    return bytes + records;
}

} // namespace DnsMessages
