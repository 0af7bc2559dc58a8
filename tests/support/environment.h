#pragma once

#include <QFlags>
#include <QString>
#include <QTest>

// What a test needs of the machine beyond a process of its own. A test that
// lacks something skips with the reason, which names the fix.
enum class Need {
    // Effective user 0: making namespaces and links, the lab.
    Root = 0x1,
    // This process inside the client namespace of the network lab, as
    // tests/lab/lab-exec.sh starts it.
    Lab = 0x2,
    // A ping socket or a raw one, for real echo requests.
    Icmp = 0x4,
    // This process moved into a network namespace of its own by
    // enterPrivateNetwork() (support/privatenetwork.h).
    PrivateNetwork = 0x8,
};
Q_DECLARE_FLAGS(Needs, Need)
Q_DECLARE_OPERATORS_FOR_FLAGS(Needs)

// Why this process lacks one of the needs, or an empty text.
QString missingEnvironment(Needs needs);

// Skips the test function unless this process has everything it needs:
//     requireEnvironment(Need::Root | Need::PrivateNetwork);
#define requireEnvironment(needs)                                                                              \
    do {                                                                                                       \
        const QString missing_ = missingEnvironment(needs);                                                    \
        if (!missing_.isEmpty())                                                                               \
            QSKIP(qPrintable(missing_));                                                                       \
    } while (false)
