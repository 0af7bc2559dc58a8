// Feeds arbitrary bytes as the update file fetched from the web: a file
// that is accepted has a version that parses, and no value holds a control
// character.
#include "platform/update/updatefile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<UpdateFile> file = parseUpdateFile(bytes);
    if (!file)
        return 0;
    if (!parseProgramVersion(file->version))
        std::abort();
    for (const QString& value : {file->version, file->url, file->info}) {
        for (const QChar c : value) {
            if (c.category() == QChar::Other_Control)
                std::abort();
        }
    }
    isWebAddress(QUrl(file->url));
    return 0;
}
