#include "ui/imagelists.h"

#include <QFile>

namespace {

QIcon iconFromResource(const QString& path)
{
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

} // namespace

QIcon ImageList3::icon(int position)
{
    return iconFromResource(QStringLiteral(":/icons/tool%1.svg").arg(position, 2, 10, QLatin1Char('0')));
}

QIcon ImageList1::icon(int position)
{
    return iconFromResource(QStringLiteral(":/icons/traffic%1.svg").arg(position));
}

QIcon ImageList2::icon(int position)
{
    return position == 5 ? iconFromResource(QStringLiteral(":/icons/globe.svg")) : QIcon();
}

QIcon applicationIcon()
{
    return iconFromResource(QStringLiteral(":/icons/halvix.svg"));
}

QIcon portScannerReportIcon()
{
    return iconFromResource(QStringLiteral(":/icons/portscanreport.svg"));
}
