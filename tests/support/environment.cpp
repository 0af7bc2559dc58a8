/*
 * Looks at a test's needs in a fixed order (root, lab, private network, ICMP) and returns the
 * reason for the first one that fails, so a test lacking several learns of one at a time.
 */
#include "support/environment.h"

#include "core/runtimeerror.h"
#include "platform/icmp/linuxicmpecho.h"
#include "support/labtest.h"
#include "support/privatenetwork.h"

#include <unistd.h>

namespace {

QString icmpDenied()
{
    LinuxIcmpEcho echo;
    try {
        echo.ensureAccess();
    } catch (const RuntimeError& e) {
        return e.description();
    }
    return QString();
}

} // namespace

QString missingEnvironment(Needs needs)
{
    if (needs.testFlag(Need::Root) && ::geteuid() != 0)
        return QStringLiteral("needs root (run the tests as root)");
    if (needs.testFlag(Need::Lab)) {
        if (QString reason = Lab::unavailableReason(); !reason.isEmpty())
            return reason;
    }
    // The failure text starts out non-empty, so this also catches a process that never called
    // enterPrivateNetwork().
    if (needs.testFlag(Need::PrivateNetwork) && !privateNetworkFailure().isEmpty())
        return QStringLiteral("needs a private network namespace: ") + privateNetworkFailure();
    if (needs.testFlag(Need::Icmp)) {
        if (QString denied = icmpDenied(); !denied.isEmpty())
            return denied;
    }
    return QString();
}
