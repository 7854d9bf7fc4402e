/*
 * Keeps an action's icon, caption and object name in step with one flag: Pause while it is set,
 * Play otherwise.
 */
#include "PlayPauseButton.h"
#include "ControlArt.h"
#include "ControlPictures.h"

using namespace ControlPictures;

PlayPauseButton::PlayPauseButton(QObject* parent) : QAction(parent) {
    setPlaying(false);
}

void PlayPauseButton::setPlaying(bool b) {
    isPlaying = b;
    updateAppearance();
}

void PlayPauseButton::updateAppearance() {
    // The captions are fixed words, not translated texts.
    const QString word = isPlaying ? QStringLiteral("Pause") : QStringLiteral("Play");
    setIcon(
        QIcon(ControlArt::masked(isPlaying ? toolbarpause() : toolbarplay(), toolbarbuttonmask())));
    setText(word);
    // A lookup by object name finds the action only under its present word.
    setObjectName(word);
}
