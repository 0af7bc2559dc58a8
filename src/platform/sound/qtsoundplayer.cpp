/*
 * Plays local sound files through one QSoundEffect, created at the first path that names an
 * existing file and reused afterwards.
 */
#include "platform/sound/qtsoundplayer.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

QtSoundPlayer::QtSoundPlayer() = default;
QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::play(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return;
    if (!mEffect)
        mEffect = std::make_unique<QSoundEffect>();
    mEffect->setSource(QUrl::fromLocalFile(path));
    mEffect->play();
}
