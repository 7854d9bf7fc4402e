#pragma once
// A header stripe in the user's highlight colour ("keycolor") with a white bold caption over a
// black shadow. The colour is read anew at every paint.
#include <QPixmap>
#include <QString>
#include <QWidget>

class StripeHeader : public QWidget {
    Q_OBJECT
public:
    explicit StripeHeader(QWidget* parent = nullptr);

    // Set by the owner, who repaints the header (update()) afterwards.
    QString caption;

    // The stripe for a "keycolor" value; null for 6 and every value that names no colour.
    static QPixmap stripeFor(int keycolor);
    // The caption as it fits on one line of the header's width.
    QString shownCaption() const;

protected:
    void paintEvent(QPaintEvent* e) override;
};
