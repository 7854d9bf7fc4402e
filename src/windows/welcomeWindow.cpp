/*
 * Asks a new user two questions, whether to install the examples and whether to check for updates,
 * and then shows a closing page. The pages sit in a stack; nx and prev move through it, and
 * updateButtons() adapts the buttons after each move. On the last page nx leads to finish(), which
 * stores the answers, installs the examples if wanted and opens the main window. Closing the
 * window before that quits the program, with the finished flag telling the two cases apart.
 */
#include "welcomeWindow.h"
#include "AppIconCanvas.h"
#include "ControlFont.h"
#include "FrameworkServices.h"
#include "MainWindow.h"
#include "WelcomeHooks.h"
#include "ovGlobalToolbox_windows.h"
#include "ovPrefKeys.h"
#include "ovPrefsLayer.h"
#include "progSheet.h"
#include <QAccessibleWidget>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

namespace {

constexpr int panelTop = 95;

// A guarded pointer: it turns null when the window is deleted, so existing() never returns a dead
// window and instance() can make a new one.
QPointer<welcomeWindow>& slot() {
    static QPointer<welcomeWindow> window;
    return window;
}

// A filled box with a one-pixel border.
class FilledRectangle : public QWidget {
public:
    FilledRectangle(const QColor& fill, const QColor& border) : myFill(fill), myBorder(border) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.fillRect(rect(), myFill);
        g.setPen(myBorder);
        // With a one-pixel pen drawRect() covers one pixel more than the given width and height,
        // so both are cut by one. For a box of 530 by 201 the right edge then falls on column 529,
        // the last one inside.
        g.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QColor myFill;
    QColor myBorder;
};

// A page of the window: to a reader, a group named by what the page asks, so that the question
// is read out with its choices.
class Page : public QWidget {};

// Qt offers each object here by class name. Page has no Q_OBJECT and so reports "QWidget", which
// is why the cast must tell it from ordinary widgets. Null leaves an object to the other
// factories.
QAccessibleInterface* pageFace(const QString& className, QObject* o) {
    if (className == QLatin1String("QWidget"))
        if (auto* page = dynamic_cast<Page*>(o))
            return new QAccessibleWidget(page, QAccessible::Grouping);
    return nullptr;
}

QLabel* text(const QString& name, const QString& shown, int size, bool bold = false) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(ControlFont::make(QStringLiteral("System"), size, bold));
    // The texts keep their paragraphs apart with carriage returns.
    QString lines = shown;
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    label->setText(lines);
    return label;
}

QRadioButton* radio(const QString& name, const QString& caption) {
    auto* button = new QRadioButton(caption);
    button->setObjectName(name);
    button->setFont(ControlFont::make(QStringLiteral("System"), 0));
    return button;
}

QPushButton* push(const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setFont(ControlFont::make(QStringLiteral("System"), 0));
    return button;
}

// Bounds are given in the window's coordinates, as for the controls outside the pages.
template <typename W>
W* onPage(QWidget* page, W* control, int left, int top, int width, int height) {
    // The stack starts at panelTop, so that much is taken off the top: a text at 113 in the window
    // lies at 18 on its page.
    return EdgeLocks::place(control, page, left, top - panelTop, width, height, 0);
}

} // namespace

welcomeWindow* welcomeWindow::instance() {
    if (!slot())
        slot() = new welcomeWindow;
    return slot();
}

welcomeWindow* welcomeWindow::existing() {
    return slot();
}

welcomeWindow::welcomeWindow()
    : bqSpiffyWindow(484, 348,
                     Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowMinimizeButtonHint) {
    setObjectName(QStringLiteral("welcomeWindow"));
    setWindowTitle(QString());
    // The window shows no title; a reader still names it.
    setAccessibleName(QStringLiteral("Welcome to Orvella"));
    setZoomIcon(false);
    setContentMinimumSize(484, 348);
    setContentMaximumSize(484, 348);

    Canvas1 = place(new AppIconCanvas, 20, 20, 64, 64, 0);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    // Starts left of the window and, at 530 wide, ends beyond its 484, so the side borders are cut
    // off and only the top and bottom lines show.
    Rectangle1 = place(new FilledRectangle(QColor(0xFE, 0xFC, 0xFC), QColor(0xA7, 0xA7, 0xA7)), -6,
                       panelTop, 530, 201, 0);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    nx = place(push(QStringLiteral("nx"), WelcomeHooks::lNext()), 384, 308, 80, 20, 0);
    prev = place(push(QStringLiteral("prev"), WelcomeHooks::lPrevious()), 292, 308, 80, 20, 0);
    pswitch = place(new QStackedWidget, 0, panelTop, 484, 201, 0);
    pswitch->setObjectName(QStringLiteral("pswitch"));
    // A static initialiser runs once per process, so a second welcome window doesn't install the
    // factory again.
    static const bool pageFaceInstalled = [] {
        QAccessible::installFactory(&pageFace);
        return true;
    }();
    (void)pageFaceInstalled;
    QWidget* pages[3];
    for (QWidget*& page : pages) {
        page = new Page;
        pswitch->addWidget(page);
    }
    StaticText1 = place(text(QStringLiteral("StaticText1"),
                             QStringLiteral("Welcome to Orvella %1!")
                                 .arg(WelcomeHooks::versionText(WelcomeHooks::version())),
                             0, true),
                        96, 20, 319, 20, 0);
    StaticText2 = place(text(QStringLiteral("StaticText2"), WelcomeHooks::lButFirst(), 11), 96, 44,
                        319, 20, 0);

    StaticText3 =
        onPage(pages[0], text(QStringLiteral("StaticText3"), WelcomeHooks::lExamplePrompt(), 0), 20,
               113, 404, 73);
    yesinstall = onPage(
        pages[0], radio(QStringLiteral("yesinstall"), QStringLiteral("Yes, install the examples.")),
        44, 180, 294, 20);
    yesinstall->setChecked(true);
    RadioButton2 =
        onPage(pages[0], radio(QStringLiteral("RadioButton2"), QStringLiteral("No thanks.")), 44,
               203, 294, 20);

    StaticText4 =
        onPage(pages[1],
               text(QStringLiteral("StaticText4"),
                    QStringLiteral("Is it okay to automatically check for new versions of "
                                   "Orvella? No sensitive information is sent."),
                    13),
               20, 113, 395, 51);
    yesupdate = onPage(
        pages[1],
        radio(QStringLiteral("yesupdate"), QStringLiteral("Yes, check automatically for updates.")),
        45, 163, 286, 20);
    yesupdate->setChecked(true);
    RadioButton4 =
        onPage(pages[1], radio(QStringLiteral("RadioButton4"), QStringLiteral("No, don't check.")),
               45, 186, 286, 20);

    lasttext = onPage(pages[2], text(QStringLiteral("lasttext"), WelcomeHooks::lOKAllSet(), 13), 20,
                      113, 444, 143);
    // The parent of each text is its page, so the page takes its question as accessible name.
    // updateButtons() reads that name later.
    for (QLabel* said : {StaticText3, StaticText4, lasttext})
        said->parentWidget()->setAccessibleName(said->text());

    connect(nx, &QPushButton::clicked, this, [this] {
        FrameworkServices::atEventBoundary("welcomeWindow.nx", [this] { nx_Action(); });
    });
    connect(prev, &QPushButton::clicked, this, [this] {
        FrameworkServices::atEventBoundary("welcomeWindow.prev", [this] { prev_Action(); });
    });
}

// Starts on the first page; updateButtons() must follow, since it sets the buttons from the
// current page.
void welcomeWindow::Open() {
    ovGlobalToolbox::centerWindow(this);
    pswitch->setCurrentIndex(0);
    updateButtons();
}

void welcomeWindow::Close() {
    // Without a window the program would go on unseen; the next start asks again.
    if (!finished)
        WelcomeHooks::quitApplication();
}

void welcomeWindow::updateButtons() {
    // To a reader the window says what the page shown asks.
    setAccessibleDescription(pswitch->currentWidget()->accessibleName());
    switch (pswitch->currentIndex()) {
    case 0:
        nx->setText(WelcomeHooks::lNext());
        prev->setEnabled(false);
        nx->setEnabled(true);
        break;
    case 1:
        nx->setText(WelcomeHooks::lNext());
        prev->setEnabled(true);
        nx->setEnabled(true);
        break;
    // Leaves prev as it is: this page is reached from page 1, where prev was enabled.
    case 2:
        nx->setText(WelcomeHooks::lFinish());
        break;
    default:
        break;
    }
}

// Needs no lower limit, because updateButtons() disables prev on page 0.
void welcomeWindow::prev_Action() {
    pswitch->setCurrentIndex(pswitch->currentIndex() - 1);
    updateButtons();
}

// The caption decides the action, so updateButtons() has to set it from the same two texts that
// are compared here. Any other caption does nothing.
void welcomeWindow::nx_Action() {
    if (nx->text() == WelcomeHooks::lNext()) {
        pswitch->setCurrentIndex(pswitch->currentIndex() + 1);
        updateButtons();
    } else if (nx->text() == WelcomeHooks::lFinish()) {
        finish();
    }
}

// Order matters: both preferences are set before the examples are installed, and everything is
// written out before the window closes and the main window appears.
void welcomeWindow::finish() {
    ovPrefsLayer::setPrefBoolean(QLatin1String(ovPrefKeys::autoupdate), yesupdate->isChecked());
    ovPrefsLayer::setPrefBoolean(QLatin1String(ovPrefKeys::firstRun), false);
    if (yesinstall->isChecked()) {
        progSheet::instance()->showAsSheetOf(this);
        WelcomeHooks::installExamples();
        // Looked up again instead of keeping the pointer from above, because a sheet closed in the
        // meantime has been deleted; then there is nothing to close.
        if (progSheet* sheet = progSheet::existing())
            sheet->close();
    }
    // A failed write is told to the user by the store; the answers stay in memory and are
    // written again at quit.
    ovPrefsLayer::writePrefs();
    // Must be set before close(), or Close() would take this for an early exit and quit the
    // program.
    finished = true;
    close();
    MainWindow::instance()->Show();
}
