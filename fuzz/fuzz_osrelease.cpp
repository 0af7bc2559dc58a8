// Feeds arbitrary text as os-release: the name shown in the About box never
// holds a control character.
#include "platform/osrelease/osreleasefile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString name = osReleasePrettyName(text);
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            std::abort();
    }
    return 0;
}
