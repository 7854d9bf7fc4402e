// The about box: its version line for several version numbers, its centring, bringing it to
// the front without moving it, and its two links.
#include "OrvellaConfig.h"
#include "WelcomeFixture.h"
#include "platform/NumberText.h"
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

namespace {

using AboutTest = WelcomeTest;

// The first three numbers are joined by dots and the fourth goes in brackets. The last case has
// 300 and 4000 to show that no digit grouping creeps in, as in 4,000.
TEST_F(AboutTest, VersionLineShowsTheFourNumbersAsPlainIntegers) {
    struct Case {
        WelcomeHooks::Version version;
        const char* line;
    } cases[] = {
        {{4, 1, 0, 3}, "Version 4.1.0 (3)"},
        {{4, 0, 12, 0}, "Version 4.0.12 (0)"},
        {{1, 0, 0, 0}, "Version 1.0.0 (0)"},
        {{10, 20, 300, 4000}, "Version 10.20.300 (4000)"},
    };
    for (const Case& c : cases) {
        // Set before the box opens, because the version line is filled in at that point.
        WelcomeHooks::registry().version = [&] { return c.version; };
        about2* box = about2::instance();
        EXPECT_EQ(box->versdis->text(), QStringLiteral("vX.X.X")) << "set only when it opens";
        box->Show();
        EXPECT_EQ(box->versdis->text(), QLatin1String(c.line));
        box->close();
        // close() leaves the destruction to a deferred delete. It is delivered by hand so that the
        // next round gets a new box with the placeholder text.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(about2::existing(), nullptr) << "closing destroys the box";
    }
}

TEST_F(AboutTest, OpensCentredAndComesToTheFrontWithoutMovingWhenShownAgain) {
    about2* box = about2::instance();
    box->Show();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(box->Width(), 405);
    EXPECT_EQ(box->Height(), 289);
    // Half of the width 405 is 202.5 and half of the height 289 is 144.5. On a screen 800 wide the
    // left edge would be 400 - 202.5 = 197.5, so the expected value goes through toInt32 to become
    // a whole pixel.
    EXPECT_EQ(box->Left(), platform::toInt32(screen.width() / 2.0 - 202.5));
    EXPECT_EQ(box->Top(), platform::toInt32(screen.height() / 2.0 - 144.5));
    EXPECT_TRUE(box->windowTitle().isEmpty());
    EXPECT_TRUE(box->windowFlags() & Qt::WindowCloseButtonHint);

    // The box is shifted on both axes, so a second centring would show in either coordinate.
    box->setLeft(box->Left() + 37);
    box->setTop(box->Top() + 11);
    const QPoint moved(box->Left(), box->Top());
    // Serves as a marker: if the second Show() ran the opening code again, the version line would
    // replace this text.
    box->versdis->setText(QStringLiteral("untouched"));
    about2::instance()->Show();
    EXPECT_EQ(about2::instance(), box);
    EXPECT_EQ(QPoint(box->Left(), box->Top()), moved);
    EXPECT_EQ(box->versdis->text(), QStringLiteral("untouched")) << "opening ran again";
    EXPECT_EQ(ovWindowList::frontmost(), box);

    // A box made anew after closing is centred again.
    box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    about2* again = about2::instance();
    again->Show();
    EXPECT_EQ(again->Left(), platform::toInt32(screen.width() / 2.0 - 202.5));
}

TEST_F(AboutTest, LinksOpenTheirAddressOnceForEachPressAndRelease) {
    about2* box = about2::instance();
    box->Show();
    EXPECT_EQ(box->StaticText5->text(), QStringLiteral("orvella.org"));
    EXPECT_EQ(box->StaticText6->text(), QStringLiteral("support@orvella.org"));
    EXPECT_EQ(about2::productPage(), QUrl(QStringLiteral(ORVELLA_PRODUCT_PAGE_URL)));
    EXPECT_EQ(about2::supportMail(), QUrl(QStringLiteral("mailto:support@orvella.org")));

    struct Case {
        QLabel* link;
        bool press;
        QPoint release; // in the link's coordinates
        QList<QUrl> opened;
    } cases[] = {
        {box->StaticText5, true, {20, 8}, {about2::productPage()}},
        {box->StaticText6, true, {20, 8}, {about2::supportMail()}},
        // Let go away from the text: it still opens.
        {box->StaticText5, true, {-150, 90}, {about2::productPage()}},
        // A release without a press on the text opens nothing.
        {box->StaticText6, false, {20, 8}, {}},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the comparison of whole lists also catches a link that opens
        // twice.
        opened.clear();
        if (c.press)
            QTest::mousePress(c.link, Qt::LeftButton, {}, QPoint(20, 8));
        // The release is sent to the link itself even for a point outside it, as Qt does for the
        // widget on which the button was pressed.
        QTest::mouseRelease(c.link, Qt::LeftButton, {}, c.release);
        EXPECT_EQ(opened, c.opened) << c.link->objectName().toStdString();
    }
}

TEST_F(AboutTest, TheLinksLookLikeLinksAndTheLabelsAreRightAligned) {
    about2* box = about2::instance();
    box->Show();
    for (QLabel* link : {box->StaticText5, box->StaticText6}) {
        EXPECT_TRUE(link->font().underline());
        EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    }
    for (QLabel* label : {box->StaticText3, box->StaticText4}) {
        EXPECT_TRUE(label->font().bold());
        EXPECT_TRUE(label->alignment() & Qt::AlignRight);
    }
    EXPECT_EQ(box->StaticText1->text(), QStringLiteral("Orvella"));
    EXPECT_EQ(QRect(box->Canvas1->pos(), box->Canvas1->size()), QRect(10, 14, 128, 128));
    // Placard1 begins left of and above its parent's origin, and its bottom comes to -20 + 357 =
    // 337, more than the box's height of 289.
    EXPECT_EQ(QRect(box->Placard1->pos(), box->Placard1->size()), QRect(-16, -20, 104, 357));
}

} // namespace
