#pragma once
// A MIDI window the user moves by dragging anywhere on its background; its top never rises
// above 22 pixels below the top of the main screen's available area.
#include "bqMidiWindow.h"

class DragMetalMidiWindow : public bqMidiWindow {
    Q_OBJECT
public:
    explicit DragMetalMidiWindow(int contentWidth = 300, int contentHeight = 300,
                                 Qt::WindowFlags flags = Qt::Window);

    // The last press point, in content coordinates.
    int FirstX = 0;
    int FirstY = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_dragging = false;
};
