#pragma once
// A push button drawn from pictures: a 25-pixel lozenge of a left cap, a stretched middle and a
// right cap with a centred caption. The look is rendered once per change into a backdrop.
#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

class PlasticButtonClass : public QWidget {
    Q_OBJECT
public:
    enum Mode { Normal = 0, Pressed = 1, Disabled = 2 };
    static constexpr int kHeight = 25;

    explicit PlasticButtonClass(QWidget* parent = nullptr);

    // Set by the window's layout before the button is shown.
    QString Caption;
    QString TextFont;
    int TextSize = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    QColor TextColor = Qt::black;

    // 0 <= x <= width and 0 <= y <= height: the right and bottom edges count as inside.
    bool isInside(int x, int y) const;
    // Normal look, then Action: code may click the button with it.
    void Press();
    // Renders the look of the current mode into the backdrop.
    void DrawButton();
    // Only when disabled: enables the button and shows the normal look.
    void Enable();
    // Only when enabled: disables the button and shows the disabled look.
    void Disable();
    // New caption, drawn in the current look (a pressed look stays pressed).
    void setCaption(const QString& text);

    int mode() const { return currentMode; }
    const QPixmap& backdrop() const { return look; }
    // The caption colour of the disabled look: each component lightened by 127, at most 255.
    static QColor disabledTextColor(const QColor& c);

Q_SIGNALS:
    void Action();
    // Raised first thing when the button opens (is first shown).
    void Open();

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int restingMode() const { return isEnabled() ? Normal : Disabled; }

    int lastWidth = 0;
    int currentMode = Normal;
    bool opened = false;
    QPixmap look;
};
