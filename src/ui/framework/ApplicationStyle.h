#pragma once
// The desktop's own widget style with one change: the icon a menu bar keeps for the button that
// shows the menus it has no room for is made when the button is first drawn. Every window's
// menu bar asks the style for that icon as the bar is made, and the style's answer looks up the
// icon theme and loads every icon-engine and image-format plug-in installed, on the way to the
// first window; the button itself shows only when a window is too narrow for its menus.
#include <QProxyStyle>

class ApplicationStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The style named by the key (the one the application would use otherwise).
    explicit ApplicationStyle(const QString& baseKey);

    // Made the application's style, around the style it would use otherwise. Called once the
    // application object exists, before any window.
    static void install();

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
