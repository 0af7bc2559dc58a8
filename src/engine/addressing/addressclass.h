#pragma once

#include <QtGlobal>

// The classful view of an IPv4 address, taken from its first two octets.
enum class AddressClass { A, B, C, D, E };

enum class AddressUse {
    Public,
    Private,      // 10/8, 172.16/12, 192.168/16
    Loopback,     // 127/8
    Multicast,    // class D
    Experimental, // class E
};

struct Classification
{
    AddressClass addressClass;
    AddressUse use;
};

// address in host byte order.
Classification classify(quint32 address);
