#include "newPrefs.h"
#include "PrefsHooks.h"
#include "PrefsTexts.h"
#include "PrefsToolbar.h"
#include "PrefsVersionCheck.h"
#include "ovGlobalToolbox_windows.h"
#include "ovPrefKeys.h"
#include "ovPrefsLayer.h"
#include <QPointer>
#include <QSlider>
#include <QStackedWidget>

namespace {

QPointer<newPrefs>& slot() {
    static QPointer<newPrefs> window;
    return window;
}

// The toolbar icon and its mask of each pane, in the order of kPanes.
struct PaneIcons {
    Catalogue::Picture (*picture)();
    Catalogue::Picture (*mask)();
};
const PaneIcons kIcons[5] = {
    {Catalogue::Generalorig, Catalogue::Generalmask},
    {Catalogue::playbackorig, Catalogue::playbackmask},
    {Catalogue::newcheck, Catalogue::newcheckmask},
    {Catalogue::midiicon, Catalogue::midimask},
    {Catalogue::update, Catalogue::updatemask},
};

} // namespace

const newPrefs::Pane newPrefs::kPanes[5] = {
    {"app", "General", 1, 110},     {"playback", "Playback", 0, 210},
    {"spell", "Spellings", 4, 150}, {"midi", "MIDI Device", 3, 160},
    {"update", "Updates", 2, 110},
};

newPrefs* newPrefs::instance() {
    if (!slot()) {
        slot() = new newPrefs;
        slot()->Show();
    }
    return slot();
}

newPrefs* newPrefs::existing() {
    return slot();
}

newPrefs::newPrefs() : bqSpiffyWindow(380, 220) {
    setObjectName(QStringLiteral("newPrefs"));
    setWindowTitle(PrefsTexts::lPreferences());
    m_toolbar = new PrefsToolbar;
    PrefsToolbar1_Open();
    setToolbar(m_toolbar);
    setContentMinimumSize(64, 64);
    setContentMaximumSize(32000, 32000);
    if (const auto& make = PrefsHooks::registry().makeVersionCheck)
        m_prupdate = make();
    if (m_prupdate)
        m_prupdate->onFinished = [this](int code) { prupdate_Finished(code); };
    createControls();
    openControls();
    // Where no position was saved the window opens in the middle of the screen.
    ovGlobalToolbox::centerWindow(this);
}

newPrefs::~newPrefs() {
    cancelUpdateCheck();
}

void newPrefs::PrefsToolbar1_Open() {
    for (int i = 0; i < 5; ++i)
        m_toolbar->append(new PrefsToolbarButton(QLatin1String(kPanes[i].caption),
                                                 QLatin1String(kPanes[i].id), kIcons[i].picture(),
                                                 kIcons[i].mask()));
}

void newPrefs::SetPrefSave() {
    // The pane decides the height, so only the position is kept.
    PrefName = QStringLiteral("prefs");
    SavePrefPosition = true;
}

void newPrefs::Open() {
    setPane(ovPrefsLayer::getPrefString(QLatin1String(ovPrefKeys::lastpref),
                                        QLatin1String(ovPrefKeys::lastprefDefault)),
            true);
}

void newPrefs::Close() {
    cancelUpdateCheck();
    ovPrefsLayer::writePrefs();
}

void newPrefs::cancelUpdateCheck() {
    // A check still under way must never answer into a closed window.
    if (m_prupdate) {
        m_prupdate->onFinished = nullptr;
        m_prupdate.reset();
    }
}

void newPrefs::setPane(const QString& pane, bool immediate) {
    // Pane ids compare as the program's texts do everywhere, without regard to case.
    for (const Pane& p : kPanes) {
        if (pane.compare(QLatin1String(p.id), Qt::CaseInsensitive) != 0)
            continue;
        m_thepanels->setCurrentIndex(p.page);
        smartResize(p.height, immediate);
        if (p.page == 0)
            m_lenslide->update();
        break;
    }
    m_toolbar->selectItemWithPane(pane);
}

void newPrefs::smartResize(int height, bool immediate) {
    if (immediate)
        setHeight(height);
    else
        ovGlobalToolbox::smoothResize(this, Width(), height, 0);
}
