#pragma once

#include <QString>
#include <cerrno>
#include <cstring>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

// Every test near the clock runs without the right to set it: CI runs as
// root, and a slip would move the machine's clock. Capabilities belong to a
// thread, so this runs first in main(), before Qt starts a thread; it also
// leaves the right out of every program the test starts.
namespace NoClockRight {

inline bool heldBy(const __user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3], bool inheritableToo)
{
    const auto& word = data[CAP_TO_INDEX(CAP_SYS_TIME)];
    const __u32 bit = CAP_TO_MASK(CAP_SYS_TIME);
    return (word.effective & bit) || (word.permitted & bit) || (inheritableToo && (word.inheritable & bit));
}

// Why the right is still held, or an empty text once it is gone.
inline QString check()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return QStringLiteral("capget: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (heldBy(data, true))
        return QStringLiteral("CAP_SYS_TIME is still held");
    if (prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_IS_SET, CAP_SYS_TIME, 0, 0) == 1)
        return QStringLiteral("CAP_SYS_TIME is still ambient");
    return {};
}

// Drops CAP_SYS_TIME from the bounding set (where the process may), the
// ambient set and the effective, permitted and inheritable sets of this
// thread. Returns check().
inline QString drop()
{
    // Without CAP_SETPCAP the bounding set stays as it is; the right cannot
    // come back from it without an exec of a privileged program.
    prctl(PR_CAPBSET_DROP, CAP_SYS_TIME, 0, 0, 0);
    prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_LOWER, CAP_SYS_TIME, 0, 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return check();
    auto& word = data[CAP_TO_INDEX(CAP_SYS_TIME)];
    const __u32 bit = CAP_TO_MASK(CAP_SYS_TIME);
    word.effective &= ~bit;
    word.permitted &= ~bit;
    word.inheritable &= ~bit;
    syscall(SYS_capset, &header, data);
    return check();
}

} // namespace NoClockRight

// The main() of a clock test: it enters a private network (privatenetwork.h)
// and gives up the right to set the clock, both before Qt starts a thread
// (Qt's D-Bus has one), and ends at once if the right is still held.
#define HALVIX_NO_CLOCK_RIGHT_MAIN(TestObject)                                                                   \
    int main(int argc, char* argv[])                                                                             \
    {                                                                                                            \
        enterPrivateNetwork();                                                                                   \
        const QString held = NoClockRight::drop();                                                               \
        if (!held.isEmpty())                                                                                     \
            qFatal("the clock tests must not hold the right to set the clock: %s", qPrintable(held));           \
        QApplication app(argc, argv);                                                                            \
        QStandardPaths::setTestModeEnabled(true);                                                                \
        TestObject test;                                                                                         \
        return QTest::qExec(&test, argc, argv);                                                                  \
    }
