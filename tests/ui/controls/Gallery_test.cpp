// Renders every control in each of its states, in both looks, with the program's own artwork
// into one picture (controls-gallery.png in the build folder) for looking over, and checks
// that no state comes out blank.
#include "BQBasicPictureButton.h"
#include "BQButtonBar.h"
#include "Catalogue.h"
#include "ControlsTestSupport.h"
#include "MetalListBox.h"
#include "PlasticButtonClass.h"
#include "PlayPauseButton.h"
#include "StripeHeader.h"
#include "bqSpiffyPopup.h"
#include "ovHelpButton.h"
#include "ovInfoButton.h"
#include "ovInversionButton.h"
#include "ovLittlePlayButton.h"
#include "ovPrefsLayer.h"
#include "ovToolboxButton.h"
#include <QFileInfo>
#include <QPainter>
#include <QTest>
#include <QToolBar>
#include <functional>

using namespace controls_test;

namespace {
// Serves as window colour and as blank's reference, so the two always agree.
const QColor kMetal(214, 214, 214);

struct Shot {
    QString label;
    QImage image;
};

// An image without pixels counts as blank too, because the loops find nothing that differs. A
// failed grab is thus reported like an empty one.
bool blank(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) != kMetal)
                return false;
    return true;
}
} // namespace

class Gallery : public ControlsTest {
protected:
    void SetUp() override {
        // The base goes first, since it stores the previous services and installs the look. Its
        // solid-colour folder is then exchanged for the real artwork.
        ControlsTest::SetUp();
        Catalogue::releaseAll();
        Catalogue::setResourceRoot(":/pictures");
        // Skipping here keeps the test body from running, while TearDown still runs and restores
        // the catalogue.
        if (!QFileInfo(":/pictures").isDir())
            GTEST_SKIP() << "the program's pictures are not compiled into this test";
    }
    void TearDown() override {
        other.reset();
        // The keycolor shots write this preference, which outlives the controls, so it is removed
        // to keep it from later tests.
        ovPrefsLayer::preferences()->Remove("keycolor");
        ControlsTest::TearDown();
    }

    // Hosts a control on a metal-grey window, lets `state` put it in shape, grabs it.
    template <typename T>
    void shoot(const QString& label, const QSize& size, const std::function<void(T*)>& state) {
        // The next shot's host destroys this control. Only the grabbed image, stored by value,
        // remains for the sheet.
        auto* c = new T();
        host(*c, size);
        QPalette pal = window->palette();
        pal.setColor(QPalette::Window, kMetal);
        window->setPalette(pal);
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get());
        // Lets events queued by showing and activating the window run before state touches the
        // control.
        QCoreApplication::processEvents();
        // May leave the mouse held down, so that the grab below catches the pressed face.
        state(c);
        rows.back().push_back({label, c->grab().toImage()});
        // Ends a press that state may have begun. The point is far outside the control, so that
        // the release is not taken for a click.
        release(c, {-1000, -1000});
    }
    // Must be called before the first shoot, which adds to the last row.
    void row() { rows.emplace_back(); }

    std::vector<std::vector<Shot>> rows;
    // A window in front, for the help button's background look.
    std::unique_ptr<QWidget> other;
};

TEST_F(Gallery, EveryControlInEveryState) {
    for (const bool leopard : {true, false}) {
        // Set before the controls are made, so that each shot of this round is built and drawn in
        // the same look.
        setLeopard(leopard);
        const QString look = leopard ? "new" : "old";
        row();
        for (const bool left : {true, false})
            for (const bool down : {false, true})
                shoot<ovInversionButton>(
                    QString("inv %1 %2 %3").arg(left ? "L" : "R", down ? "down" : "up", look),
                    {35, 25}, [&](ovInversionButton* b) {
                        b->pointingLeft = left;
                        if (down)
                            press(b, {10, 10});
                    });
        for (const bool down : {false, true})
            shoot<ovToolboxButton>(QString("toolbox %1 %2").arg(down ? "down" : "up", look),
                                   {35, 25}, [&](ovToolboxButton* b) {
                                       if (down)
                                           press(b, {10, 10});
                                   });
        row();
        // Two lit states times two mouse states gives four shots per look.
        for (const bool lit : {false, true})
            for (const bool down : {false, true})
                shoot<ovInfoButton>(
                    QString("info %1 %2 %3").arg(lit ? "lit" : "unlit", down ? "down" : "up", look),
                    {35, 25}, [&](ovInfoButton* b) {
                        b->setLit(lit);
                        if (down)
                            press(b, {10, 10});
                    });
    }
    setLeopard(true);
    row();
    struct Play {
        bool looped, playing;
        // The x of the press, or -1 for none. In the 61 wide control, 10 lies left of the middle
        // and 45 right of it.
        int pressAt;
    };
    for (const Play& p : {Play{false, false, -1}, Play{true, false, -1}, Play{false, true, -1},
                          Play{true, true, -1}, Play{false, false, 10}, Play{true, true, 45}})
        shoot<ovLittlePlayButton>(QString("loop %1 play %2%3")
                                      .arg(p.looped)
                                      .arg(p.playing)
                                      .arg(p.pressAt < 0 ? "" : " down"),
                                  {61, 25}, [&](ovLittlePlayButton* b) {
                                      b->isLooped = p.looped;
                                      b->isPlaying = p.playing;
                                      // The two fields are plain assignments, so the control is
                                      // asked to redraw after them.
                                      b->update();
                                      if (p.pressAt >= 0)
                                          press(b, {p.pressAt, 12});
                                  });
    row();
    // 0 is at rest, 1 held down and 2 disabled.
    for (const int mode : {0, 1, 2})
        shoot<PlasticButtonClass>(QString("plastic %1").arg(mode), {75, 25},
                                  [&](PlasticButtonClass* b) {
                                      b->TextFont = "System";
                                      b->TextSize = 13;
                                      b->setCaption("Play");
                                      if (mode == 1)
                                          press(b, {30, 12});
                                      if (mode == 2)
                                          b->Disable();
                                  });
    // Shows what happens to a caption that does not fit into 60 pixels.
    shoot<PlasticButtonClass>("plastic wide caption", {60, 25}, [&](PlasticButtonClass* b) {
        b->TextSize = 13;
        b->setCaption("A caption far too wide");
    });
    row();
    for (const int state : {0, 1, 2})
        shoot<ovHelpButton>(QString("help %1").arg(state), {24, 24}, [&](ovHelpButton* b) {
            if (state == 1)
                press(b, {12, 12});
            // The background look needs another active window. This one takes the activation from
            // the host and is waited for before the button repaints; it stays in the fixture
            // because it has to be open during the grab that follows.
            if (state == 2) {
                other = std::make_unique<QWidget>();
                other->show();
                other->activateWindow();
                (void)QTest::qWaitForWindowActive(other.get());
                b->repaint();
            }
        });
    for (const char* which : {"Add", "Delete"})
        for (const int state : {0, 1, 2})
            shoot<BQBasicPictureButton>(
                QString("%1 %2").arg(which).arg(state), {23, 23}, [&](BQBasicPictureButton* b) {
                    const QString w = which;
                    // The three names are built from one stem: "Add" gives "Add", "Add_Pressed"
                    // and "Add_Disabled".
                    b->upPicEnabled = QPixmap::fromImage(*Catalogue::picture(w));
                    b->downPic = QPixmap::fromImage(*Catalogue::picture(w + "_Pressed"));
                    b->upPicDisabled = QPixmap::fromImage(*Catalogue::picture(w + "_Disabled"));
                    if (state == 1)
                        press(b, {10, 10});
                    if (state == 2)
                        b->setEnabled(false);
                    b->update();
                });
    shoot<BQButtonBar>("button bar", {160, 23}, [](BQButtonBar*) {});
    row();
    for (const int colour : {0, 1, 2, 3, 4, 5, 7, 6})
        shoot<StripeHeader>(QString("keycolor %1").arg(colour), {170, 22}, [&](StripeHeader* h) {
            // The colour comes from the preferences and not from a field of the header, so it has
            // to be written before shoot grabs the control.
            ovPrefsLayer::setPrefInteger("keycolor", colour);
            h->caption = "C Major 7";
        });
    row();
    // Focus is set or cleared explicitly in both rounds, so neither shot depends on what showing
    // the window did to it.
    for (const bool focus : {false, true})
        shoot<MetalListBox>(QString("list focus %1").arg(focus), {180, 110}, [&](MetalListBox* l) {
            for (const char* t : {"Blues in F", "Autumn changes", "Practice"})
                l->addItem(t);
            QCoreApplication::processEvents();
            l->setListIndex(1);
            if (focus)
                l->setFocus();
            else
                l->clearFocus();
        });
    shoot<bqSpiffyPopup>("popup", {150, 26}, [](bqSpiffyPopup* p) {
        for (const char* t : {"Major", "-", "Minor 7"})
            p->AddRow(t);
        p->setListIndex(0);
    });
    shoot<QToolBar>("play/pause", {140, 56}, [](QToolBar* bar) {
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->setIconSize({32, 32});
        // These are added as actions, so the bar makes the visible buttons; that is why a whole
        // tool bar is shot. The first stays as created and the second is switched to playing.
        auto* play = new PlayPauseButton(bar);
        auto* pause = new PlayPauseButton(bar);
        pause->setPlaying(true);
        bar->addAction(play);
        bar->addAction(pause);
        // The bar was sized before it had any actions. Fitting it now makes the grab cover both.
        bar->adjustSize();
        QCoreApplication::processEvents();
    });

    // Lay the shots out, labelled, row by row.
    const int labelHeight = 14, gap = 10;
    // A first pass measures the sheet and checks the shots, and a second one draws them. Both must
    // advance by the same amounts, or shots would overlap or run off the sheet.
    int width = 0, height = gap;
    for (const auto& r : rows) {
        int w = gap, h = 0;
        for (const Shot& s : r) {
            EXPECT_FALSE(blank(s.image)) << s.label.toStdString();
            // At least 90 pixels per shot leave room for the label. The first row has six shots 35
            // wide, so it takes 10 + 6 * (90 + 10) = 610.
            w += qMax(s.image.width(), 90) + gap;
            h = qMax(h, s.image.height());
        }
        width = qMax(width, w);
        // A row of 25 high buttons adds 25 + 14 + 10 = 49.
        height += h + labelHeight + gap;
    }
    QImage sheet(width, height, QImage::Format_ARGB32);
    sheet.fill(kMetal);
    QPainter p(&sheet);
    QFont f = p.font();
    f.setPixelSize(9);
    p.setFont(f);
    int y = gap;
    for (const auto& r : rows) {
        int x = gap, h = 0;
        for (const Shot& s : r) {
            p.drawImage(x, y, s.image);
            // The y given to drawText is the baseline: 11 below the image leaves 3 of the 14 label
            // pixels for descenders.
            p.drawText(x, y + s.image.height() + 11, s.label);
            x += qMax(s.image.width(), 90) + gap;
            h = qMax(h, s.image.height());
        }
        y += h + labelHeight + gap;
    }
    // Finishes the painting before the image it works on is saved.
    p.end();
    // The macro has to be a string literal, since it is joined to the file name at compile time.
    EXPECT_TRUE(sheet.save(ORVELLA_BINARY_DIR "/controls-gallery.png"));
}
