#pragma once
// Position and size of a window as the program sees them: the content area in global screen
// coordinates (for our own windows the area below their menu bar), whatever the window frame
// and the menu bar add around it.
class QWidget;

namespace WindowFrame {

int Left(const QWidget* w);
int Top(const QWidget* w);
int Width(const QWidget* w);
int Height(const QWidget* w);
void setLeft(QWidget* w, int left);
void setTop(QWidget* w, int top);
void setWidth(QWidget* w, int width);
void setHeight(QWidget* w, int height);

// Whether the window offers zooming (our windows say so themselves; others when resizable).
bool hasZoomBox(const QWidget* w);

// Puts the window above the others where the window system can restack windows.
void raiseWindow(QWidget* w);

// Makes the window visible, unminimised and frontmost (runs our windows' opening on first use).
void showWindow(QWidget* w);

} // namespace WindowFrame
