#include "engine/addressing/addressclass.h"

Classification classify(quint32 address)
{
    const quint32 first = address >> 24;
    const quint32 second = address >> 16 & 0xFF;
    if (first <= 127) {
        if (first == 10)
            return {AddressClass::A, AddressUse::Private};
        if (first == 127)
            return {AddressClass::A, AddressUse::Loopback};
        return {AddressClass::A, AddressUse::Public};
    }
    if (first <= 191)
        return {AddressClass::B, first == 172 && second >= 16 && second <= 31 ? AddressUse::Private : AddressUse::Public};
    if (first <= 223)
        return {AddressClass::C, first == 192 && second == 168 ? AddressUse::Private : AddressUse::Public};
    if (first <= 239)
        return {AddressClass::D, AddressUse::Multicast};
    return {AddressClass::E, AddressUse::Experimental};
}
