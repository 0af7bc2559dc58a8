#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

class QSettings;

// The maker's web page and bug-report mailbox.
inline const QString MakerWebPage = QStringLiteral("https://www.example.org/halvix");
inline const QString BugReportAddress = QStringLiteral("mailto:bugs@example.org");

// The values the program keeps between runs. The switches are 0 or 1.
struct AppSettings
{
    qint16 maximise = 0;
    qint16 startupsound = 1;
    qint16 shutdownsound = 1;
    qint16 bandwidth = 1;
    qint16 alwaysontop = 0;
    // The bandwidth window's traffic graph.
    qint16 bandwidthgraph = 0;
    QString WebUpdateURL = MakerWebPage + QStringLiteral("/download/") + QStringLiteral("halvix") + QStringLiteral("/")
        + QStringLiteral("halvix2.txt");
};

// The per-user store: QSettings("Halvix", "Halvix"), sections "Settings" and
// "Web Update", every value as text.
std::unique_ptr<QSettings> openSettingsStore();

// A missing key gives its default; so does a stored switch that is not a
// whole number in the signed 16-bit range, which the store may hold after a
// hand edit.
AppSettings LoadSettings();
void SaveSettings(const AppSettings& settings);
