#pragma once

#include "core/runtimeerror.h"

#include <QTest>

// Real echo tests need a ping socket or a raw one; without either they skip
// and show the message that names the fix.
#define SKIP_WITHOUT_ICMP_ACCESS(echo)                                                                        \
    do {                                                                                                      \
        QString denied;                                                                                       \
        try {                                                                                                 \
            (echo).ensureAccess();                                                                            \
        } catch (const RuntimeError& e) {                                                                     \
            denied = e.description();                                                                         \
        }                                                                                                     \
        if (!denied.isEmpty())                                                                                \
            QSKIP(qPrintable(denied));                                                                        \
    } while (false)
