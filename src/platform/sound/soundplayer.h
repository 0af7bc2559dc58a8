#pragma once

#include <QString>

class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    // Starts playing a wave file and returns at once. A missing or
    // unplayable file plays nothing and is not reported.
    virtual void play(const QString& path) = 0;
};
