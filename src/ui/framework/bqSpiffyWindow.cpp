#include "bqSpiffyWindow.h"
#include "DBCModule.h"
#include "FrameworkServices.h"
#include "MenuModel.h"
#include "WindowFrame.h"
#include "WindowMenuItem.h"
#include "WindowPlacement.h"
#include "ovPrefsLayer.h"
#include "ovWindowList.h"
#include "platform/NumberText.h"
#include "plst_StringProperty.h"
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>
#include <optional>

namespace {

QString positionKey(const QString& prefName) {
    return QStringLiteral("w-%1-p").arg(prefName);
}
QString sizeKey(const QString& prefName) {
    return QStringLiteral("w-%1-s").arg(prefName);
}

QString pairText(int a, int b) {
    return QString::number(a) + QLatin1Char('/') + QString::number(b);
}

// The text stored under the key, or nothing when the key is absent. A value of another node
// type is no placement at all and the window keeps its own place.
std::optional<QString> storedText(const QString& key) {
    auto prefs = ovPrefsLayer::preferences();
    if (!prefs || !prefs->HasKey(key))
        return std::nullopt;
    auto node = std::dynamic_pointer_cast<plst_StringProperty>(prefs->GetItem(key));
    if (!node)
        return std::nullopt;
    return node->GetValueAsString();
}

// A stored placement under the key, each field read as its leading number.
std::optional<QPoint> storedPair(const QString& key) {
    if (auto text = storedText(key))
        return bqSpiffyWindow::placementFields(*text);
    return std::nullopt;
}

// Whether the text starts (after blanks and a sign) with a digit, as a number read from it would.
bool startsWithNumber(const QString& field) {
    qsizetype i = 0;
    while (i < field.size() && field[i] == QLatin1Char(' '))
        ++i;
    if (i < field.size() && (field[i] == QLatin1Char('-') || field[i] == QLatin1Char('+')))
        ++i;
    if (i < field.size() && field[i] == QLatin1Char('.'))
        ++i;
    return i < field.size() && field[i].isDigit() && field[i].unicode() < 128;
}

// A stored position both of whose fields hold a number; anything else (damaged text, a field
// missing) is no position, so the window keeps its default place instead of jumping to 0.
std::optional<QPoint> storedPosition(const QString& key) {
    const std::optional<QString> text = storedText(key);
    if (!text || !startsWithNumber(text->section(QLatin1Char('/'), 0, 0)) ||
        !startsWithNumber(text->section(QLatin1Char('/'), 1, 1)))
        return std::nullopt;
    return bqSpiffyWindow::placementFields(*text);
}

// Each screen's available area, the main screen first.
QList<QRect> availableAreas() {
    QList<QRect> screens;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens << primary->availableGeometry();
    for (QScreen* s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen())
            screens << s->availableGeometry();
    return screens;
}

} // namespace

QPoint bqSpiffyWindow::placementFields(const QString& value) {
    const auto field = [&](int n) { return value.section(QLatin1Char('/'), n, n); };
    return QPoint(platform::toInt32(platform::Val(field(0))),
                  platform::toInt32(platform::Val(field(1))));
}

bqSpiffyWindow::bqSpiffyWindow(int contentWidth, int contentHeight, Qt::WindowFlags flags)
    : QWidget(nullptr, flags) {
    setAttribute(Qt::WA_DeleteOnClose);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    if (MenuModel* model = FrameworkServices::current().menuBar()) {
        m_bar = model->createMenuBar(this);
        // Taken once: the content's place must not shift when the bar is polished at show.
        m_bar->ensurePolished();
        m_barHeight = m_bar->sizeHint().height();
    }
    resize(contentWidth, contentHeight + barHeight());
    layoutBar();
    ovWindowList::track(this);
}

bqSpiffyWindow::~bqSpiffyWindow() {
    // A window destroyed without closing must not stay listed.
    try {
        if (m_listedIn)
            m_listedIn->RemoveWindowFromMenu(this);
    } catch (...) {
    }
}

int bqSpiffyWindow::menuBarHeight() const {
    return (m_bar && m_showsBar) ? m_barHeight : 0;
}

int bqSpiffyWindow::barHeight() const {
    return menuBarHeight() + (m_toolbar ? m_toolbarHeight : 0);
}

void bqSpiffyWindow::layoutBar() {
    const int mh = menuBarHeight();
    if (m_bar) {
        m_bar->setVisible(m_showsBar);
        m_bar->setGeometry(0, 0, width(), mh);
    }
    if (m_toolbar)
        m_toolbar->setGeometry(0, mh, width(), m_toolbarHeight);
    const int bh = barHeight();
    m_content->setGeometry(0, bh, width(), std::max(0, height() - bh));
}

void bqSpiffyWindow::setToolbar(QWidget* toolbar) {
    const int contentHeight = Height();
    if (m_toolbar)
        m_toolbar->deleteLater();
    m_toolbar = toolbar;
    m_toolbarHeight = 0;
    if (m_toolbar) {
        m_toolbar->setParent(this);
        m_toolbar->ensurePolished();
        m_toolbarHeight = std::max({0, m_toolbar->sizeHint().height(), m_toolbar->minimumHeight()});
        m_toolbar->show();
    }
    resize(width(), contentHeight + barHeight());
    layoutBar();
}

void bqSpiffyWindow::setShowsMenuBar(bool on) {
    if (on == m_showsBar)
        return;
    const int contentHeight = Height();
    m_showsBar = on;
    resize(width(), contentHeight + barHeight());
    layoutBar();
}

int bqSpiffyWindow::Left() const {
    return m_finalFrame ? m_finalFrame->x() : geometry().x();
}
int bqSpiffyWindow::Top() const {
    return m_finalFrame ? m_finalFrame->y() : geometry().y() + barHeight();
}
int bqSpiffyWindow::Width() const {
    return m_finalFrame ? m_finalFrame->width() : width();
}
int bqSpiffyWindow::Height() const {
    return m_finalFrame ? m_finalFrame->height() : height() - barHeight();
}

void bqSpiffyWindow::setLeft(int left) {
    setGeometry(QRect(QPoint(left, geometry().y()), size()));
}

void bqSpiffyWindow::setTop(int top) {
    setGeometry(QRect(QPoint(geometry().x(), top - barHeight()), size()));
}

void bqSpiffyWindow::setWidth(int w) {
    resize(w, height());
}
void bqSpiffyWindow::setHeight(int h) {
    resize(width(), h + barHeight());
}

void bqSpiffyWindow::setContentMinimumSize(int w, int h) {
    setMinimumSize(w, h + barHeight());
}
void bqSpiffyWindow::setContentMaximumSize(int w, int h) {
    setMaximumSize(std::min(w, QWIDGETSIZE_MAX), std::min(h + barHeight(), QWIDGETSIZE_MAX));
}

void bqSpiffyWindow::setVisible(bool visible) {
    if (visible && !m_open && !m_opening) {
        runOpen();
        return;
    }
    QWidget::setVisible(visible);
}

void bqSpiffyWindow::Show() {
    if (!m_open) {
        setVisible(true);
        return;
    }
    if (isMinimized())
        showNormal();
    else
        QWidget::setVisible(true);
    WindowFrame::raiseWindow(this);
    activateWindow();
    ovWindowList::bringToFront(this);
}

void bqSpiffyWindow::runOpen() {
    m_opening = true;
    try {
        DBCModule::guarded("Window.Open", [&] {
            QWidget::setVisible(false);
            SetPrefSave();
            restorePlacement();
            m_listedIn = &windowMenu();
            m_listedIn->AddWindowToMenu(this);
            QWidget::setVisible(true);
            // Qt reports the first show as a move and a resize; only later changes are saved.
            m_lastPos = QPoint(Left(), Top());
            m_lastSize = QSize(Width(), Height());
            m_open = true;
            m_opening = false;
            WindowFrame::raiseWindow(this);
            activateWindow();
            ovWindowList::bringToFront(this);
            Open();
        });
    } catch (...) {
        m_opening = false;
        throw;
    }
}

void bqSpiffyWindow::restorePlacement() {
    if (!SavePrefPosition)
        return;
    const bool placeable = FrameworkServices::current().windowsCanBePlaced();
    bool moved = false;
    if (placeable) {
        if (auto pos = storedPosition(positionKey(PrefName))) {
            setLeft(pos->x());
            setTop(pos->y());
            moved = true;
        }
    }
    bool sized = false;
    if (SavePrefSize) {
        // A size that reads as nothing (a field without a number) would make the window
        // vanish; such a value leaves the window its own size.
        if (auto size = storedPair(sizeKey(PrefName)); size && size->x() > 0 && size->y() > 0) {
            setWidth(size->x());
            setHeight(size->y());
            sized = true;
        }
    }
    // A frame stored on another screen, or at another scale, may no longer fit on any.
    const QList<QRect> screens = availableAreas();
    if (moved) {
        setGeometry(WindowPlacement::fittedFrame(QRect(geometry().topLeft(), size()), minimumSize(),
                                                 screens));
    } else if (sized && !screens.isEmpty()) {
        // The window manager chooses the place: only the size must fit, on the main screen.
        const QRect main = screens.first();
        const QRect atTop(main.topLeft() + QPoint(0, WindowPlacement::kTitleBarHeight), size());
        resize(WindowPlacement::fittedFrame(atTop, minimumSize(), {main}).size());
    }
}

void bqSpiffyWindow::savePosition() {
    // Where windows cannot be placed their position reads as nothing real; keep the stored one.
    if (SavePrefPosition && FrameworkServices::current().windowsCanBePlaced())
        ovPrefsLayer::setPrefString(positionKey(PrefName), pairText(Left(), Top()));
}

void bqSpiffyWindow::saveSize() {
    if (SavePrefSize)
        ovPrefsLayer::setPrefString(sizeKey(PrefName), pairText(Width(), Height()));
}

void bqSpiffyWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (!m_open)
        return;
    m_open = false;
    FrameworkServices::atEventBoundary("Window.Close", [&] {
        windowMenu().RemoveWindowFromMenu(this);
        if (SavePrefPosition) {
            savePosition();
            saveSize();
        }
        Close();
    });
}

void bqSpiffyWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    const QPoint pos(Left(), Top());
    if (!m_open || pos == m_lastPos)
        return;
    m_lastPos = pos;
    FrameworkServices::atEventBoundary("Window.Moved", [&] {
        savePosition();
        Moved();
    });
}

void bqSpiffyWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutBar();
    const QSize size(Width(), Height());
    if (!m_open || size == m_lastSize)
        return;
    m_lastSize = size;
    FrameworkServices::atEventBoundary("Window.Resized", [&] {
        saveSize();
        Resized();
    });
}

void bqSpiffyWindow::enableMenuItems() {
    if (MenuItem* exportItem = FrameworkServices::current().fileExportProgression())
        exportItem->setEnabled(false);
    EnableMenuItems();
}

bool bqSpiffyWindow::hasMenuHandler(const QString& itemName) const {
    return m_menuHandlers.contains(itemName);
}

bool bqSpiffyWindow::menuAction(const QString& itemName) {
    auto it = m_menuHandlers.constFind(itemName);
    return it != m_menuHandlers.constEnd() && *it && (*it)();
}

void bqSpiffyWindow::AddMenuHandler(const QString& itemName, std::function<bool()> handler) {
    m_menuHandlers.insert(itemName, std::move(handler));
}
