// Filling the progression list and the chord table from the model, and showing, hiding,
// enabling and disabling the rest of the window by whether a progression is selected.
#include "BQBasicPictureButton.h"
#include "ChordTable.h"
#include "EditField.h"
#include "MetalListBox.h"
#include "PlayPauseButton.h"
#include "ovGlobalToolbox_pitch.h"
#include "ovProgressionManager.h"
#include "platform/NumberText.h"
#include "progressionsWindow.h"
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

void progressionsWindow::loadProgressionList() {
    // Has to be read before clear(), which leaves no row to ask about.
    const bool hadSelection = m_grouplist->ListIndex() >= 0;
    // commitTitle() sets the flag itself before calling here. Putting back the earlier value
    // instead of false keeps its guard up, and the test at the end then leaves the single
    // grouplist_Change() to it.
    const bool outer = m_fillingList;
    m_fillingList = true;
    m_grouplist->clear();
    for (const ovProgressionPtr& p : ovProgressionManager::Progressions)
        if (p)
            m_grouplist->addItem(p->getTitle());
    // No row is selected on return; callers that want one choose it themselves afterwards.
    m_grouplist->setListIndex(-1);
    m_fillingList = outer;
    // Losing the selected row is a selection change like any other.
    if (hadSelection && !outer)
        grouplist_Change();
}

void progressionsWindow::showChords() {
    m_proglist->DeleteAllRows();
    const ovProgressionPtr p = selectedProgression();
    if (!p)
        return;
    for (const ovProgressionChordPtr& c : p->myChords) {
        if (!c)
            continue;
        // The column order is a contract: the click and lost-focus handlers address beats as 2 and
        // lyrics as 3.
        m_proglist->AddRow({ovGlobalToolbox::normalRootName(c->getRoot()), c->getType(),
                            c->formatBeats(), c->getLyrics()});
    }
    // The checkbox shows this progression's flag, with or without chords.
    m_settingLoop = true;
    // Changing the check from code can signal like a click. While m_settingLoop is set,
    // loopCheckbox_Action() returns early, so showing the flag neither saves nor replans.
    m_loopCheckbox->setChecked(p->playLooped);
    m_settingLoop = false;
}

void progressionsWindow::updateGUI() {
    const ovProgressionPtr p = selectedProgression();
    const bool hasProg = p != nullptr;
    if (hasProg) {
        showChords();
        const QListWidgetItem* row = m_grouplist->item(m_grouplist->ListIndex());
        m_titleEdit->setText(row ? row->text() : p->getTitle());
        m_composerEdit->setText(p->getComposer());
        m_editTempo->setText(platform::numberText(std::int64_t(p->getTempo())));
        m_proglist->setScrollPosition(0);
        // Remembers whose header the fields show. When the selection moves on, grouplist_Change()
        // commits typed text to this progression before the fields are filled for the next.
        m_headerFor = p;
    } else {
        m_headerFor.reset();
    }
    // tb_Open() makes these two, so the pointers are tested for calls that come before it.
    if (m_exportButton)
        m_exportButton->setEnabled(hasProg);
    if (m_printButton)
        m_printButton->setEnabled(hasProg);
    m_playpause->setEnabled(hasProg);
    m_delprog->setEnabled(hasProg);
    m_addchord->setEnabled(hasProg);
    m_delchord->setEnabled(hasProg);
    m_delprog->update();
    m_addchord->update();
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_proglist, m_titleEdit, m_editTempo, m_composerEdit, m_titleCaption, m_tempoCaption,
             m_bpmCaption, m_authorCaption, m_loopCaption, m_loopCheckbox})
        w->setVisible(hasProg);
    // Comes last because the menu states depend on the same selection.
    decideMenus();
}
