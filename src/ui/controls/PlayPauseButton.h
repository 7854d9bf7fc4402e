#pragma once
// The progression editor's toolbar item that shows Play or Pause. It keeps only the playing
// flag; the editor starts or stops playback and then tells it which face to show.
#include <QAction>

class PlayPauseButton : public QAction {
    Q_OBJECT
public:
    // A new button shows the Play face.
    explicit PlayPauseButton(QObject* parent = nullptr);

    // Stores the flag and applies its face (icon, caption and object name), even when unchanged.
    void setPlaying(bool b);
    bool playing() const { return isPlaying; }

private:
    void updateAppearance();

    bool isPlaying = false;
};
