#pragma once

#include "shell/appsettings.h"

#include <QSettings>
#include <QTemporaryDir>

// Points the per-user store at a fresh folder for one test.
class TemporarySettingsStore
{
public:
    TemporarySettingsStore() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, mDir.path()); }

    void write(const QString& key, const QString& value)
    {
        openSettingsStore()->setValue(key, value);
    }
    QVariant read(const QString& key) const { return openSettingsStore()->value(key); }

private:
    QTemporaryDir mDir;
};
