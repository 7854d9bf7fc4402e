// The Updates pane: the automatic check at launch, Check now with its answers, and the date of
// the last check.
#include "ControlFont.h"
#include "OrvellaConfig.h"
#include "PrefsHooks.h"
#include "PrefsTexts.h"
#include "PrefsVersionCheck.h"
#include "newPrefs.h"
#include "ovPrefKeys.h"
#include "ovPrefsLayer.h"
#include "platform/Log.h"
#include "plst_DateProperty.h"
#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

void newPrefs::createUpdatePane(QWidget* page) {
    const QFont system13 = ControlFont::make(QStringLiteral("System"), 13);
    m_upcheck = EdgeLocks::place(new QCheckBox(QStringLiteral("Check for updates upon launch")),
                                 page, 35, 22, 292, 20);
    m_upcheck->setObjectName(QStringLiteral("upcheck"));
    m_upcheck->setFont(system13);
    m_upcheck->setFocusPolicy(Qt::NoFocus);
    connect(m_upcheck, &QCheckBox::clicked, this, [this] { upcheck_Action(); });

    m_PushButton1 =
        EdgeLocks::place(new QPushButton(PrefsTexts::lCheckNow()), page, 35, 62, 120, 20);
    m_PushButton1->setObjectName(QStringLiteral("PushButton1"));
    m_PushButton1->setFont(system13);
    m_PushButton1->setFocusPolicy(Qt::NoFocus);
    connect(m_PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    m_lastUpdateDisplay = EdgeLocks::place(new QLabel(QStringLiteral("time of last update check")),
                                           page, 167, 63, 193, 20);
    m_lastUpdateDisplay->setObjectName(QStringLiteral("lastUpdateDisplay"));
    m_lastUpdateDisplay->setFont(ControlFont::make(QStringLiteral("System"), 11));
    m_lastUpdateDisplay->setTextFormat(Qt::PlainText);
}

void newPrefs::upcheck_Action() {
    // Takes effect at the next launch.
    ovPrefsLayer::setPrefBoolean(QLatin1String(ovPrefKeys::autoupdate), m_upcheck->isChecked());
}

void newPrefs::PushButton1_Action() {
    if (!m_prupdate) {
        platform::debugLog(QStringLiteral("not available yet: update check"));
        return;
    }
    // The date stays that of the last check that got an answer; until this one ends the pane
    // says it is under way (an answer may come at once, for an address that is refused).
    m_lastUpdateDisplay->setText(QStringLiteral("checking…"));
    m_prupdate->checkUpdates();
}

void newPrefs::prupdate_Finished(int code) {
    if (code == 5) {
        updateUpdateDisplay();
        if (const auto& show = PrefsHooks::registry().showUpdateWindow)
            show(m_prupdate->NewVersion(), m_prupdate->ReleaseNotes());
        return;
    }
    PrefsHooks::beep();
    PrefsHooks::Message m;
    m.sheetOf = this;
    if (code == 0) {
        updateUpdateDisplay();
        m.icon = PrefsHooks::Message::Icon::Note;
        m.message = QStringLiteral("You're up-to-date!");
        m.explanation =
            QStringLiteral("You have the latest version of Orvella and do not need to be update.");
    } else {
        // A failure must not read as a check: the pane says so until the next one.
        m_lastUpdateDisplay->setText(QStringLiteral("the last check failed"));
        m.icon = PrefsHooks::Message::Icon::Caution;
        m.message = QStringLiteral("Update Error");
        m.explanation = QStringLiteral("An error has occured in the update-checking process. You "
                                       "should visit our website at ") +
                        QStringLiteral(ORVELLA_PRODUCT_PAGE_URL) +
                        QStringLiteral(" to check manually. Sorry for the inconvenience.");
    }
    PrefsHooks::showMessage(m);
}

void newPrefs::updateUpdateDisplay() {
    // A value of another kind (or a date that could not be read) counts as no check at all.
    const auto prefs = ovPrefsLayer::preferences();
    const QString key = QLatin1String(ovPrefKeys::lastUpdateCheck);
    const auto node = prefs->HasKey(key)
                          ? std::dynamic_pointer_cast<plst_DateProperty>(prefs->GetItem(key))
                          : nullptr;
    const platform::DateRef date = node ? node->GetValue() : nullptr;
    if (!date) {
        m_lastUpdateDisplay->setText(QString());
        return;
    }
    m_lastUpdateDisplay->setText(
        QStringLiteral("last checked ") +
        QLocale().toString(date->toQDateTime().date(), QLocale::ShortFormat));
}
