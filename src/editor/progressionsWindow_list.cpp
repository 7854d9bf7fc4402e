// Editing the progression list and the selected progression's header.
#include "BQBasicPictureButton.h"
#include "ChordTable.h"
#include "EditField.h"
#include "MetalListBox.h"
#include "TempoField.h"
#include "ovPrefsLayer.h"
#include "ovProgressionManager.h"
#include "progressionsWindow.h"
#include <QCheckBox>

void progressionsWindow::addNewProgression() {
    ovProgressionManager::addProgression(
        std::make_shared<ovProgression>(QStringLiteral("Untitled Progression"), QString(), 120));
    loadProgressionList();
    m_grouplist->setListIndex(m_grouplist->ListCount() - 1);
    // The user types the title straight away; what the field holds when it next loses the
    // focus becomes the title.
    m_titleEdit->setText(QString());
    m_titleEdit->setFocus();
}

void progressionsWindow::deleteSelectedProgression() {
    const int i = m_grouplist->ListIndex();
    if (i < 0 || i >= ovProgressionManager::Progressions.size())
        return;
    ovProgressionManager::deleteProgression(i);
    loadProgressionList();
    if (i < m_grouplist->ListCount())
        m_grouplist->setListIndex(i);
}

void progressionsWindow::grouplist_Change() {
    // Another progression, or none, stops playback; the one playing chosen again (the list
    // refilled for a new title) goes on.
    const ovProgressionPtr chosen = selectedProgression();
    if (!chosen || chosen != m_playing.lock())
        stopProgression();
    commitPendingHeader();
    updateGUI();
}

void progressionsWindow::grouplist_KeyDown(const QString& key) {
    if (key == QString(QChar(8)) && m_grouplist->ListIndex() >= 0)
        deleteSelectedProgression();
}

void progressionsWindow::grouplist_DragReorderRows(int from, int newPosition) {
    const int count = static_cast<int>(ovProgressionManager::Progressions.size());
    if (from < 0 || from >= count || newPosition < 0 || newPosition >= count)
        return;
    ovProgressionManager::moveProgression(from, newPosition);
    ovPrefsLayer::writePrefs();
    loadProgressionList();
    m_grouplist->setListIndex(newPosition);
    showChords();
}

void progressionsWindow::commitPendingHeader() {
    // Typing marks a field modified; filling it from the model clears the mark.
    if (m_titleEdit->isModified())
        commitTitle(false);
    if (m_composerEdit->isModified())
        commitComposer();
    if (m_editTempo->isModified())
        commitTempo();
}

void progressionsWindow::commitTitle(bool refillList) {
    m_titleEdit->setModified(false);
    const ovProgressionPtr p = m_headerFor.lock();
    const int i = indexOf(p);
    if (i < 0)
        return;
    p->setTitle(m_titleEdit->text());
    if (refillList) {
        // One selection change for the refill and the reselection, so the header never hides
        // while the focus moves on to another field.
        const int selected = m_grouplist->ListIndex();
        m_fillingList = true;
        loadProgressionList();
        m_grouplist->setListIndex(selected);
        m_fillingList = false;
        grouplist_Change();
    } else if (QListWidgetItem* row = m_grouplist->item(i)) {
        row->setText(p->getTitle());
    }
    saveProgressions();
}

void progressionsWindow::commitComposer() {
    m_composerEdit->setModified(false);
    const ovProgressionPtr p = m_headerFor.lock();
    if (indexOf(p) < 0)
        return;
    p->setComposer(m_composerEdit->text());
    saveProgressions();
}

void progressionsWindow::commitTempo() {
    m_editTempo->setModified(false);
    const ovProgressionPtr p = m_headerFor.lock();
    if (indexOf(p) < 0)
        return;
    const int before = p->getTempo();
    p->setTempo(TempoField::tempo(m_editTempo->text()));
    saveProgressions();
    if (p->getTempo() != before)
        replanSteps(false);
}

void progressionsWindow::titleEdit_LostFocus() {
    commitTitle(true);
}

void progressionsWindow::composerEdit_LostFocus() {
    commitComposer();
}

void progressionsWindow::editTempo_LostFocus() {
    commitTempo();
}

void progressionsWindow::loopCheckbox_Action() {
    if (m_settingLoop)
        return;
    const ovProgressionPtr p = selectedProgression();
    if (!p)
        return;
    p->playLooped = m_loopCheckbox->isChecked();
    saveProgressions();
    replanSteps(false);
}
