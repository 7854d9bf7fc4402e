/*
 * Builds a fixed-layout, application-modal dialog and answers its two buttons and the keyboard.
 * The constructor places every control with a standing sentence and placeholder notes;
 * setReleaseNotes later replaces the notes, while the sentence stays as built until a caller sets
 * the public label. Both buttons close the window, the first after opening a web page, and the key
 * handler calls the same two methods, so a key does what a click does.
 */
#include "updateReminder.h"
#include "Catalogue.h"
#include "ControlFont.h"
#include "LanguageStuff.h"
#include "OrvellaConfig.h"
#include "ReleaseNotesExcerpt.h"
#include "ovGlobalToolbox_windows.h"
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

namespace {

// Draws the program's icon, scaled from 128 × 128 into the canvas.
class IconCanvas : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        // Without a picture the canvas stays blank and the rest of the dialog still works.
        auto pic = ovGlobalToolbox::maskedPic(Catalogue::theicon(), Catalogue::iconmask());
        if (!pic)
            return;
        QPainter g(this);
        // 128 to 48 pixels is no whole factor (about 2.67), so plain sampling would drop rows and
        // columns unevenly.
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        g.drawImage(QRect(0, 0, 48, 48), *pic, pic->rect());
    }
};

QLabel* plainLabel(const QString& text, int pixelSize, bool bold, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Nothing shown here may be read as markup.
    label->setTextFormat(Qt::PlainText);
    // A label keeps the rectangle it is placed in, so longer text has to wrap, starting from the
    // top left corner.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(ControlFont::make(QStringLiteral("System"), pixelSize, bold));
    return label;
}

} // namespace

// The positions below are worked out for 393 × 295: the notes box ends at 20 + 353 = 373 and the
// buttons at 255 + 20 = 275, which leaves a margin of 20 to the right and below.
updateReminder::updateReminder() : bqSpiffyWindow(393, 295, Qt::Dialog) {
    setWindowTitle(QString());
    setWindowModality(Qt::ApplicationModal);
    setShowsMenuBar(false);
    setZoomIcon(false);

    theheader =
        place(plainLabel(LanguageStuff::lNewOVAvail(), 13, true, content()), 80, 12, 293, 21, 0);
    PushButton1 =
        place(new QPushButton(LanguageStuff::lDownload(), content()), 285, 255, 88, 20, 0);
    PushButton1->setDefault(true);
    PushButton2 = place(new QPushButton(LanguageStuff::lIgnore(), content()), 197, 255, 76, 20, 0);
    thetext = place(plainLabel(QStringLiteral("You should download the latest version to make sure "
                                              "your software is up-to-date."),
                               11, false, content()),
                    80, 34, 293, 43, 0);
    Canvas1 = place(new IconCanvas(content()), 20, 14, 48, 48, 0);
    rnotesdisp = place(new QPlainTextEdit(content()), 20, 89, 353, 154, 0);
    rnotesdisp->setReadOnly(true);
    rnotesdisp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rnotesdisp->setPlainText(QStringLiteral("Release notes"));
    rnotesdisp->setFont(ControlFont::make(QStringLiteral("Lucida Grande"), 11));
    for (QPushButton* button : {PushButton1, PushButton2})
        button->setFont(ControlFont::make(QStringLiteral("System"), 13));

    connect(PushButton1, &QPushButton::clicked, this, &updateReminder::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &updateReminder::PushButton2_Action);
}

void updateReminder::setReleaseNotes(const QString& notes) {
    const ReleaseNotesExcerpt::Excerpt excerpt = ReleaseNotesExcerpt::of(notes);
    // The wrap mode goes in before the text, so long notes are laid out once and not again after a
    // change of mode.
    rnotesdisp->setWordWrapMode(excerpt.breakAnywhere ? QTextOption::WrapAnywhere
                                                      : QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The count of what was left out goes on a line of its own below the excerpt; with nothing
    // left out the excerpt stands alone.
    QString text = excerpt.shown;
    if (excerpt.leftOut > 0)
        text += QLatin1Char('\n') + LanguageStuff::lNotesLeftOut().arg(excerpt.leftOut);
    rnotesdisp->setPlainText(text);
}

void updateReminder::PushButton1_Action() {
    // Always our own page: an address from the downloaded document is never opened.
    QDesktopServices::openUrl(QUrl(QStringLiteral(ORVELLA_PRODUCT_PAGE_URL)));
    // The dialog closes whatever openUrl answers.
    close();
}

void updateReminder::PushButton2_Action() {
    close();
}

void updateReminder::keyPressEvent(QKeyEvent* event) {
    // Escape is the cancel button, Return and Enter the default one.
    if (event->key() == Qt::Key_Escape) {
        PushButton2_Action();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        PushButton1_Action();
        return;
    }
    bqSpiffyWindow::keyPressEvent(event);
}
