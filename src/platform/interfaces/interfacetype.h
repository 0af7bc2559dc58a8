#pragma once

// The type code shown for a network interface, from the kernel's hardware
// type (ARPHRD_*): Ethernet 6, token ring 9, FDDI 15, PPP 23, loopback 24,
// SLIP 28, anything else 1 ("Other").
int interfaceTypeFromArphrd(unsigned hardwareType);
