/*
 * Always returns null, giving a fixed reason when asked for one.
 */
#include "AudioOutput.h"

std::unique_ptr<AudioOutput> AudioOutput::open(AudioSource&, const Config&, QString* whyNot) {
    if (whyNot)
        *whyNot = QStringLiteral("no output built");
    return nullptr;
}
