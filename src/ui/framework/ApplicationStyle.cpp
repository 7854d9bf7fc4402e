#include "ApplicationStyle.h"
#include <QApplication>
#include <QIconEngine>
#include <QPointer>

namespace {

// Stands for the style's icon and asks the style for it the first time it is needed.
class DeferredIcon : public QIconEngine {
public:
    DeferredIcon(const ApplicationStyle* style, QStyle::StandardPixmap which)
        : myStyle(const_cast<ApplicationStyle*>(style)), myWhich(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    // Whether the style has such an icon is only known once it is asked; until then it counts
    // as one, as every style Qt has draws this one.
    bool isNull() override { return myMade && myIcon.isNull(); }
    QString key() const override { return QStringLiteral("ApplicationStyle.DeferredIcon"); }
    QIconEngine* clone() const override {
        auto* copy = new DeferredIcon(myStyle, myWhich);
        copy->myIcon = myIcon;
        copy->myMade = myMade;
        return copy;
    }

private:
    const QIcon& icon() {
        if (!myMade) {
            myMade = true;
            if (myStyle && myStyle->baseStyle())
                myIcon = myStyle->baseStyle()->standardIcon(myWhich);
        }
        return myIcon;
    }

    QPointer<ApplicationStyle> myStyle;
    QStyle::StandardPixmap myWhich;
    QIcon myIcon;
    bool myMade = false;
};

} // namespace

ApplicationStyle::ApplicationStyle(const QString& baseKey) : QProxyStyle(baseKey) {}

void ApplicationStyle::install() {
    if (qobject_cast<ApplicationStyle*>(QApplication::style()))
        return;
    // The key of the style Qt chose (the desktop's, or one asked for with -style or
    // QT_STYLE_OVERRIDE); the style it made goes when this one takes its place.
    QApplication::setStyle(new ApplicationStyle(QApplication::style()->name()));
}

QIcon ApplicationStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                                     const QWidget* widget) const {
    if (which == SP_ToolBarHorizontalExtensionButton && !option)
        return QIcon(new DeferredIcon(this, which));
    return QProxyStyle::standardIcon(which, option, widget);
}
