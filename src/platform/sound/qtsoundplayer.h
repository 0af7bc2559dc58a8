#pragma once

#include "platform/sound/soundplayer.h"

#include <memory>

class QSoundEffect;

class QtSoundPlayer : public SoundPlayer
{
public:
    QtSoundPlayer();
    ~QtSoundPlayer() override;
    void play(const QString& path) override;

private:
    // Created on first use: the audio back end takes a moment to start and
    // a run with the sounds switched off never needs it.
    std::unique_ptr<QSoundEffect> mEffect;
};
