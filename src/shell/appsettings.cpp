/*
 * Loads and saves the settings in a per-user ini file. Both directions walk the switchKeys table,
 * so one entry there makes a switch both read and written, while the update address is handled on
 * its own. Loading starts from a default AppSettings, whose values stand in for missing keys and
 * unreadable switches.
 */
#include "shell/appsettings.h"

#include "core/version.h"

#include <QSettings>

namespace {

const QString settingsSection = QStringLiteral("Settings");
const QString webUpdateSection = QStringLiteral("Web Update");

struct SwitchKey
{
    const char* key;
    // A pointer to member, so the one table serves any AppSettings object: settings.*s.value is
    // the field that belongs to the key.
    qint16 AppSettings::*value;
};

const SwitchKey switchKeys[] = {
    {"maximise", &AppSettings::maximise},
    {"startupsound", &AppSettings::startupsound},
    {"shutdownsound", &AppSettings::shutdownsound},
    {"bandwidth", &AppSettings::bandwidth},
    {"alwaysontop", &AppSettings::alwaysontop},
    {"bandwidthgraph", &AppSettings::bandwidthgraph},
};

qint16 readSwitch(const QSettings& store, const QString& key, qint16 fallback)
{
    const QVariant stored = store.value(key);
    if (!stored.isValid())
        return fallback;
    bool whole = false;
    // toShort() fails on text that is no whole number or is outside the 16-bit range: "yes" and
    // "40000" give the fallback, while " 1 " is read as 1.
    const qint16 value = stored.toString().trimmed().toShort(&whole);
    return whole ? value : fallback;
}

// The ini reader splits a value with an unquoted comma (a hand-edited
// address) into a list; joined back, the comma survives, and the next save
// writes the value quoted, as one string.
QString readText(const QSettings& store, const QString& key, const QString& fallback)
{
    const QVariant stored = store.value(key);
    // The fallback is for a missing key only; a key stored with an empty value gives empty text.
    if (!stored.isValid())
        return fallback;
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList().join(QLatin1Char(','));
    return stored.toString();
}

} // namespace

std::unique_ptr<QSettings> openSettingsStore()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral(HALVIX_APPLICATION_NAME),
                                       QStringLiteral(HALVIX_APPLICATION_NAME));
}

AppSettings LoadSettings()
{
    const AppSettings defaults;
    AppSettings settings;
    const auto storePtr = openSettingsStore();
    QSettings& store = *storePtr;

    store.beginGroup(settingsSection);
    for (const SwitchKey& s : switchKeys)
        settings.*s.value = readSwitch(store, QString::fromLatin1(s.key), defaults.*s.value);
    // Groups nest, so this one must be closed before the next opens; otherwise the address would
    // be looked up under "Settings/Web Update".
    store.endGroup();

    store.beginGroup(webUpdateSection);
    settings.WebUpdateURL = readText(store, QStringLiteral("WebUpdateURL"), defaults.WebUpdateURL);
    store.endGroup();
    return settings;
}

void SaveSettings(const AppSettings& settings)
{
    const auto storePtr = openSettingsStore();
    QSettings& store = *storePtr;

    store.beginGroup(settingsSection);
    for (const SwitchKey& s : switchKeys)
        store.setValue(QString::fromLatin1(s.key), QString::number(settings.*s.value));
    store.endGroup();

    store.beginGroup(webUpdateSection);
    store.setValue(QStringLiteral("WebUpdateURL"), settings.WebUpdateURL);
    store.endGroup();
    store.sync();
}
