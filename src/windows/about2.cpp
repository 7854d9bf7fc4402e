/*
 * Builds the about box at a fixed size with its controls at fixed positions, and keeps at most one
 * through a guarded pointer. The constructor leaves a placeholder in the version line; Open fills
 * it in, centres the box and repaints the listed windows. The links open their addresses through
 * WelcomeHooks, so a hook set by the shell takes precedence over the desktop's default.
 */
#include "about2.h"
#include "AppIconCanvas.h"
#include "ControlFont.h"
#include "OrvellaConfig.h"
#include "ovGlobalToolbox_windows.h"
#include "ovWindowList.h"
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

namespace {

constexpr char supportAddress[] = "support@orvella.org";

// The pointer turns null when the box is destroyed, so existing then answers null and instance
// builds a new one.
QPointer<about2>& slot() {
    static QPointer<about2> box;
    return box;
}

// A text that opens its address when the mouse is let go after a press on it, wherever it is
// let go.
class LinkText : public QLabel {
public:
    explicit LinkText(const QUrl& address) : myAddress(address) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        pressed = true;
        // Accepting keeps the press from passing on to the parent widget.
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        // Reads and clears the flag in one step, before the address is opened: a release without a
        // press does nothing, and one press opens the address once.
        if (!std::exchange(pressed, false))
            return;
        WelcomeHooks::openUrl(myAddress);
    }

private:
    QUrl myAddress;
    bool pressed = false;
};

// Sets up the label it is given and returns the same one, so the call can stand inside place.
// Plain text format keeps characters such as < from being read as markup.
QLabel* text(QLabel* label, const QString& name, const QString& shown, const QFont& font,
             Qt::Alignment align = Qt::AlignLeft) {
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(shown);
    label->setFont(font);
    label->setAlignment(align | Qt::AlignTop);
    return label;
}

QFont systemFont(int size, bool bold = false, bool underline = false) {
    return ControlFont::make(QStringLiteral("System"), size, bold, false, underline);
}

QLabel* link(const QString& name, const QString& shown, const QUrl& address) {
    QLabel* label = text(new LinkText(address), name, shown, systemFont(11, false, true));
    // Changes a copy of the palette and sets it back, so the blue applies to this label and not to
    // the others.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xFF));
    label->setPalette(p);
    return label;
}

// The product page as it is read out: no scheme, no closing slash.
QString shownAddress(const QUrl& page) {
    // Only host and path are taken, so a port or query would not show. A path of "/app/" ends as
    // "/app", and a path of "/" alone leaves just the host.
    QString shown = page.host() + page.path();
    while (shown.endsWith(QLatin1Char('/')))
        shown.chop(1);
    return shown;
}

} // namespace

about2* about2::instance() {
    if (!slot())
        slot() = new about2;
    return slot();
}

about2* about2::existing() {
    return slot();
}

QString about2::versionLine(const WelcomeHooks::Version& v) {
    return QStringLiteral("Version %1 (%2)").arg(WelcomeHooks::versionText(v)).arg(v.nonRelease);
}

QUrl about2::productPage() {
    // The macro must expand to a string literal, or QStringLiteral does not compile.
    return QUrl(QStringLiteral(ORVELLA_PRODUCT_PAGE_URL));
}

QUrl about2::supportMail() {
    return QUrl(QStringLiteral("mailto:") + QLatin1String(supportAddress));
}

about2::about2()
    : bqSpiffyWindow(405, 289,
                     Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("about2"));
    setWindowTitle(QString());
    // The window shows no title; a reader still names it.
    setAccessibleName(QStringLiteral("About Orvella"));
    setZoomIcon(false);
    // Equal minimum and maximum hold the content at 405 × 289, the size given to the base class;
    // the window flags name no maximise button either.
    setContentMinimumSize(405, 289);
    setContentMaximumSize(405, 289);

    // Overhangs three edges, so only a band down the left side shows.
    Placard1 = place(new QFrame, -16, -20, 104, 357, 0);
    Placard1->setObjectName(QStringLiteral("Placard1"));
    Placard1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Without this a child frame does not paint its Window colour, and the darker band set below
    // would not show.
    Placard1->setAutoFillBackground(true);
    QPalette band = Placard1->palette();
    // Derived from the current palette, so the band follows the theme: 108 divides the brightness
    // by 1.08, taking 240 to about 222.
    band.setColor(QPalette::Window, band.color(QPalette::Window).darker(108));
    Placard1->setPalette(band);

    // Placed after the band, which it overlaps from x 10 to 88; a sibling added later lies on top.
    Canvas1 = place(new AppIconCanvas, 10, 14, 128, 128, 0);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    StaticText1 = place(text(new QLabel, QStringLiteral("StaticText1"), QStringLiteral("Orvella"),
                             ControlFont::make(QStringLiteral("Helvetica"), 36, true)),
                        144, 25, 248, 48, 0);
    versdis =
        place(text(new QLabel, QStringLiteral("versdis"), QStringLiteral("vX.X.X"), systemFont(11)),
              144, 69, 173, 20, 0);
    StaticText2 = place(text(new QLabel, QStringLiteral("StaticText2"),
                             QStringLiteral("Copyright © 2026 the Orvella developers.\nOrvella "
                                            "comes with no warranty of any kind."),
                             systemFont(9)),
                        100, 261, 285, 28, 0);
    StaticText2->setWordWrap(true);
    // Right-aligned captions end at 143 + 59 = 202, four short of the links at 206. Each caption
    // shares its top, 98 or 120, with its link, so move them together.
    StaticText3 = place(text(new QLabel, QStringLiteral("StaticText3"), QStringLiteral("website:"),
                             systemFont(11, true), Qt::AlignRight),
                        143, 98, 59, 20, 0);
    StaticText4 = place(text(new QLabel, QStringLiteral("StaticText4"), QStringLiteral("email:"),
                             systemFont(11, true), Qt::AlignRight),
                        143, 120, 59, 20, 0);
    StaticText5 =
        place(link(QStringLiteral("StaticText5"), shownAddress(productPage()), productPage()), 206,
              98, 171, 20, 0);
    StaticText6 =
        place(link(QStringLiteral("StaticText6"), QLatin1String(supportAddress), supportMail()),
              206, 120, 171, 20, 0);
}

void about2::Open() {
    ovGlobalToolbox::centerWindow(this);
    // Read on opening rather than in the constructor, so the version hook is asked when the box is
    // about to show.
    versdis->setText(versionLine(WelcomeHooks::version()));
    // windows returns a copy without destroyed entries, so the loop does not depend on the live
    // list. update only schedules a repaint.
    for (QWidget* w : ovWindowList::windows())
        w->update();
}
