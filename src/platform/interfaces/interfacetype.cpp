/*
 * A stateless switch that lets related hardware types share one code, as the four SLIP variants
 * do, and gives 1 to an unlisted type instead of failing.
 */
#include "platform/interfaces/interfacetype.h"

#include <net/if_arp.h>

int interfaceTypeFromArphrd(unsigned hardwareType)
{
    switch (hardwareType) {
    case ARPHRD_ETHER:
    case ARPHRD_EETHER:
        return 6;
    case ARPHRD_IEEE802:
    case ARPHRD_IEEE802_TR:
        return 9;
    case ARPHRD_FDDI:
        return 15;
    case ARPHRD_PPP:
        return 23;
    case ARPHRD_LOOPBACK:
        return 24;
    case ARPHRD_SLIP:
    case ARPHRD_CSLIP:
    case ARPHRD_SLIP6:
    case ARPHRD_CSLIP6:
        return 28;
    default:
        return 1;
    }
}
