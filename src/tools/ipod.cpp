/*
 * Lists the players among the mounted volumes and installs, updates or removes the chord pages on
 * the one chosen. Installing runs from crbutton_Action to installFiles, which gathers the names
 * and finds the player again, then to writeExport, which swaps whole folders, and to writePages,
 * which fills the new one. Uninstalling goes through unin_Action. Both actions end in
 * updateButtons, which looks at the player anew, so the buttons follow what is on it. The volume
 * source, the store for the chosen volume and the clock are shared by the whole process and can be
 * replaced through static setters.
 */
#include "ipod.h"
#include "BrowserHooks.h"
#include "ControlFont.h"
#include "FrameworkServices.h"
#include "MainWindow.h"
#include "MiniDialogSheet.h"
#include "OrvellaConfig.h"
#include "bqSpiffyPopup.h"
#include "ipodFiles.h"
#include "ipodMountTable.h"
#include "ipodNameTable.h"
#include "ipodPages.h"
#include "ovChordTypeMenu.h"
#include "ovPrefKeys.h"
#include "ovPrefsLayer.h"
#include "ovProgression.h"
#include "ovProgressionManager.h"
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

// The QPointer turns null when the window is destroyed, so instance() then makes a new one and
// existing() answers null.
QPointer<ipod>& slot() {
    static QPointer<ipod> window;
    return window;
}

std::shared_ptr<ipodVolumeSource>& volumeSource() {
    static std::shared_ptr<ipodVolumeSource> source;
    return source;
}

// The listed source, or the system's mount table.
const ipodVolumeSource& mountedVolumes() {
    static const ipodMountTable system;
    return volumeSource() ? *volumeSource() : static_cast<const ipodVolumeSource&>(system);
}

// While a store is set, the chosen volume lives in the variable it returns; otherwise
// iPodToGenerate keeps its own.
std::function<QString&()>& volumeStore() {
    static std::function<QString&()> store;
    return store;
}

// An empty now means the current time, read when the about page is written.
struct Clock {
    std::function<QDateTime()> now;
    QLocale locale = QLocale::system();
};
Clock& aboutClock() {
    static Clock c;
    return c;
}

QString lInstall() {
    const auto& text = BrowserHooks::registry().text;
    const QString shown = text ? text(QStringLiteral("lInstall")) : QString();
    return shown.isEmpty() ? QStringLiteral("Install") : shown;
}

QPushButton* button(const QString& caption, const char* name) {
    auto* b = new QPushButton(caption);
    b->setObjectName(QLatin1String(name));
    b->setFont(ControlFont::make(QStringLiteral("System"), 13));
    // Off until updateButtons finds a row that stands for a player.
    b->setEnabled(false);
    return b;
}

void message(const QString& headline, const QString& body) {
    // The service may answer with null or another kind of widget; the cast then gives null and
    // nothing is resized.
    QWidget* shown = FrameworkServices::current().miniMsgBox(headline, body, nullptr);
    // A failure names a path and a reason, more than the sheet's text area holds: the sheet
    // grows to show all of it.
    if (auto* sheet = qobject_cast<MiniDialogSheet*>(shown)) {
        // The sheet grows by just what is lacking: 95 needed against 60 turns a sheet of 150 into
        // 185. A widget without a preferred height answers -1, which changes nothing.
        const int needed = sheet->bt->heightForWidth(sheet->bt->width());
        if (needed > sheet->bt->height())
            sheet->setHeight(sheet->Height() + needed - sheet->bt->height());
    }
}

} // namespace

ipod* ipod::instance() {
    if (!slot()) {
        // Stored before Show, so a call to instance() while the window is being shown finds this
        // one instead of making a second.
        slot() = new ipod;
        slot()->Show();
    }
    return slot();
}

ipod* ipod::existing() {
    return slot();
}

void ipod::setVolumeSource(std::shared_ptr<ipodVolumeSource> source) {
    volumeSource() = std::move(source);
}

// Returned by reference because crbutton_Action assigns the choice through it and installFiles
// reads it back.
QString& ipod::iPodToGenerate() {
    static QString own;
    return volumeStore() ? volumeStore()() : own;
}

void ipod::setVolumeStore(std::function<QString&()> store) {
    volumeStore() = std::move(store);
}

void ipod::setClock(std::function<QDateTime()> now, const QLocale& locale) {
    aboutClock().now = std::move(now);
    aboutClock().locale = locale;
}

QString ipod::exportFolder(const QString& volume) {
    return volume + QLatin1Char('/') + ipodFiles::notesName + QLatin1Char('/') +
           ipodFiles::exportName;
}

ipod::ipod() : bqSpiffyWindow(270, 190) {
    setObjectName(QStringLiteral("ipod"));
    setWindowTitle(QStringLiteral("Orvella for iPod"));
    // Equal minimum and maximum fix the size, which the fixed positions below count on.
    setContentMinimumSize(270, 190);
    setContentMaximumSize(270, 190);
    setZoomIcon(false);

    GroupBox1 = place(new QGroupBox, 20, 89, 230, 81, 0);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));

    StaticText2 = place(new QLabel(QStringLiteral(
                            "Orvella for iPod creates an entry under 'Notes' on your iPod that "
                            "allows you to look up chords on the go. This feature requires a "
                            "third-generation iPod or later.")),
                        20, 14, 230, 75, 0);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText2->setFont(ControlFont::make(QStringLiteral("System"), 11));
    StaticText2->setWordWrap(true);
    StaticText2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText2->setTextFormat(Qt::PlainText);
    QPalette black = StaticText2->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    StaticText2->setPalette(black);

    crbutton = place(button(lInstall(), "crbutton"), 155, 139, 80, 20, 0);
    crbutton->setDefault(true);
    unin = place(button(QStringLiteral("Uninstall"), "unin"), 40, 139, 80, 20, 0);
    availpods = place(new bqSpiffyPopup, 40, 105, 195, 22, 0);
    availpods->setObjectName(QStringLiteral("availpods"));
    // Without a name of its own a reader would name the menu by the player chosen in it.
    availpods->setAccessibleName(QStringLiteral("iPod"));
    availpods->setFont(ControlFont::make(QStringLiteral("System"), 13));

    connect(crbutton, &QPushButton::clicked, this, [this] {
        FrameworkServices::atEventBoundary("ipod.crbutton", [this] { crbutton_Action(); });
    });
    connect(unin, &QPushButton::clicked, this,
            [this] { FrameworkServices::atEventBoundary("ipod.unin", [this] { unin_Action(); }); });
    connect(availpods, &bqSpiffyPopup::Change, this, [this] { availpods_Change(); });
}

ipod::~ipod() = default;

void ipod::SetPrefSave() {
    PrefName = QStringLiteral("ipod");
    SavePrefPosition = true;
}

void ipod::Open() {
    // Menu rows and iPods grow together, so row n stands for iPods[n]; the actions index by that.
    // The list is taken here and not renewed by them, which is why installFiles looks for the
    // player again.
    for (const ipodVolume& v : ipodVolumes::players(mountedVolumes())) {
        availpods->AddRow(v.name);
        iPods << v;
    }
    if (availpods->ListCount() > 0)
        availpods->setListIndex(0);
}

void ipod::keyPressEvent(QKeyEvent* event) {
    // The default button answers Return, as in a dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (crbutton->isEnabled())
            crbutton->click();
        // Return ends here even while the button is disabled, so it does not reach the base class.
        return;
    }
    bqSpiffyWindow::keyPressEvent(event);
}

void ipod::updateButtons() {
    const int row = availpods->ListIndex();
    // No row chosen, or one without a player behind it, leaves nothing to install to or remove
    // from.
    if (row < 0 || row >= iPods.size()) {
        crbutton->setText(QStringLiteral("Install"));
        crbutton->setEnabled(false);
        unin->setEnabled(false);
        return;
    }
    crbutton->setEnabled(true);
    // A notes folder that cannot be opened is no error while buttons are being set: kind() then
    // answers Missing and the caption becomes Install.
    FileOutcome ignored;
    // This local notes hides the member of the same name, which holds the note names for the
    // pages.
    const HeldFolder notes =
        ipodFiles::notesFolder(iPods[row], mountedVolumes().mountedVolumes(), ignored);
    const bool present = notes.kind(ipodFiles::exportName) != HeldFolder::Kind::Missing;
    // Uninstall is also offered without the export itself when installedNames finds something to
    // remove.
    unin->setEnabled(present || !ipodFiles::installedNames(notes).isEmpty());
    crbutton->setText(present ? QStringLiteral("Update") : QStringLiteral("Install"));
}

void ipod::availpods_Change() {
    updateButtons();
}

void ipod::crbutton_Action() {
    const int row = availpods->ListIndex();
    if (row < 0 || row >= iPods.size())
        return;
    // Kept as text and turned back into bytes by installFiles, so pathText and pathBytes must undo
    // each other or the player is not found again.
    iPodToGenerate() = ipodVolumes::pathText(iPods[row].path);
    installFiles();
    updateButtons();
}

void ipod::unin_Action() {
    const int row = availpods->ListIndex();
    if (row < 0 || row >= iPods.size())
        return;
    FileOutcome outcome;
    const HeldFolder notes =
        ipodFiles::notesFolder(iPods[row], mountedVolumes().mountedVolumes(), outcome);
    QStringList installed;
    // Adds the removal's result to that of opening the folder, so a failure in either is reported.
    // The list installed tells a removal from a player that had nothing on it.
    outcome.add(ipodFiles::removeInstalled(notes, installed));
    // Failure is tested first: with some files removed and others not, installed may have names in
    // it and the removal still must not be reported as done.
    if (!outcome.ok)
        message(QStringLiteral("Uninstallation Failed"),
                QStringLiteral("The Orvella for iPod files could not all be removed from "
                               "your iPod. ") +
                    outcome.describe());
    else if (!installed.isEmpty())
        message(QStringLiteral("Uninstallation Sucessful"),
                QStringLiteral("The Orvella for iPod files have sucessfully been removed "
                               "from your iPod."));
    else
        message(QStringLiteral("Not installed"),
                QStringLiteral("Orvella for iPod is not installed to begin with on the volume "
                               "you selected."));
    updateButtons();
}

void ipod::installFiles() {
    // Both lists are members that outlive one installation; without clearing, a second one would
    // write each note again.
    notes.clear();
    types.clear();
    MainWindow* browser = MainWindow::instance();
    for (int i = 0; i < browser->thenote()->ListCount(); ++i)
        notes << browser->thenote()->List(i);
    for (int i = 0; i < browser->thekind()->ListCount(); ++i) {
        const QString row = browser->thekind()->List(i);
        // Leaving out "-" shifts what follows: the rows "a", "-", "b" give types "a", "b", so an
        // index into types is not a menu row.
        if (row != QLatin1String("-"))
            types << row;
    }

    const QString volume = iPodToGenerate();
    if (volume.isEmpty())
        return;
    const QByteArray path = ipodVolumes::pathBytes(volume);
    // Starts as true so that a volume matching no listed player ends in the message below instead
    // of being written to.
    bool gone = true;
    FileOutcome written;
    HeldFolder top;
    // Compared as bytes, the form in which the list keeps its paths; the first match settles it.
    for (const ipodVolume& listed : iPods)
        if (listed.path == path) {
            top = ipodFiles::playerFolder(listed, mountedVolumes().mountedVolumes(), gone, written);
            break;
        }
    // Tested before written, so a player that is gone gets its own message and not the one for a
    // failed installation.
    if (gone) {
        message(QStringLiteral("iPod Not Found"),
                QStringLiteral("The iPod you chose is no longer connected, so nothing was written "
                               "to it. Connect it again, then close and reopen this window to "
                               "choose it."));
        return;
    }
    if (written.ok)
        written = writeExport(top, path);
    if (written.ok)
        message(QStringLiteral("Installation Sucessful"),
                QStringLiteral("Orvella for iPod has been installed on the iPod you chose. If you "
                               "wish, you may now eject the volume and try it out."));
    else
        message(QStringLiteral("Installation Failed"),
                QStringLiteral("Orvella for iPod could not be installed on the iPod you chose. ") +
                    written.describe());
}

// The new export is written beside the previous one and takes its place only once it is whole,
// so that a failure (a full volume above all) takes back exactly what this installation made and
// leaves the previous export as it was. The price is room for both at once.
FileOutcome ipod::writeExport(const HeldFolder& top, const QByteArray& volume) const {
    using namespace ipodFiles;
    FileOutcome outcome;
    // Asked before openOrMakeFolder, which would make the answer true in any case. It decides
    // whether a failure may take the notes folder away again.
    const bool hadNotes = top.kind(notesName) != HeldFolder::Kind::Missing;
    const HeldFolder notesFolder = top.openOrMakeFolder(notesName, outcome);
    if (!outcome.ok)
        return outcome;
    // Remembered for the swap below, which sets something aside only if there was something here.
    const HeldFolder::Kind previous = notesFolder.kind(exportName);
    // A previous export that is a mount point, holds one or cannot be opened is refused before
    // anything is written: moving it aside would take a mount inside along.
    if (previous == HeldFolder::Kind::Folder &&
        notesFolder.openFolder(exportName, outcome).isOpen()) {
        // Joined from bytes, so a volume path that does not survive decoding still matches. An
        // empty answer means no mount was found.
        const QByteArray mounted = mountInside(volume + '/' + QFile::encodeName(notesName) + '/' +
                                               QFile::encodeName(exportName));
        if (!mounted.isEmpty())
            outcome.fail(QStringLiteral("open the folder"), QFile::decodeName(mounted),
                         HeldFolder::mountRefused);
    }
    // What an interrupted installation left under the working names.
    for (const QString& leftover : {newExportName, oldExportName})
        if (outcome.ok)
            outcome = notesFolder.remove(leftover);

    // Every folder below is made new and held from here on: an entry that appears in the
    // meantime, a link above all, is a failure and never a folder to write into.
    HeldFolder written;
    if (outcome.ok)
        written = notesFolder.makeFolder(newExportName, outcome);
    if (outcome.ok)
        outcome = writePages(written);
    // Goes true only when the previous export was really set aside, so the way back is not tried
    // for a first installation.
    bool moved = false;
    if (outcome.ok && previous != HeldFolder::Kind::Missing) {
        // The swap takes two renames, as rename refuses a name in use: the previous export must
        // leave its name before the new one can take it.
        outcome = notesFolder.rename(exportName, oldExportName);
        moved = outcome.ok;
    }
    if (outcome.ok) {
        outcome = notesFolder.rename(newExportName, exportName);
        // The result is dropped so that outcome keeps the reason why the new export could not take
        // its place.
        if (!outcome.ok && moved)
            notesFolder.rename(oldExportName, exportName);
    }
    // written still holds the folder the pages went into, and a rename does not change its
    // identity. If the name now leads elsewhere, that entry was not made here, so this returns
    // without the clean-up below.
    if (outcome.ok && !notesFolder.holds(exportName, written)) {
        outcome.fail(QStringLiteral("install into"), notesFolder.childPath(exportName),
                     QStringLiteral("it was replaced while the pages were written"));
        return outcome;
    }
    if (!outcome.ok) {
        // An open written shows that the working folder was made by this run; without it, what has
        // that name is left alone. The results of the clean-up are dropped, so the first cause is
        // what gets reported.
        if (written.isOpen())
            notesFolder.remove(newExportName);
        if (!hadNotes)
            top.removeIfEmpty(notesName);
        return outcome;
    }
    // The new export is in place; a part of the previous one that cannot be deleted is reported.
    return notesFolder.remove(oldExportName);
}

// top is the new, still empty export folder here, not the player's top folder as in writeExport.
// The first failure ends the writing, and writeExport then removes the half-filled folder.
FileOutcome ipod::writePages(const HeldFolder& top) const {
    FileOutcome outcome;
    const bool simple = ovPrefsLayer::getPrefBoolean(QLatin1String(ovPrefKeys::spellsimple),
                                                     ovPrefKeys::spellsimpleDefault);
    const QDateTime now = aboutClock().now ? aboutClock().now() : QDateTime::currentDateTime();
    outcome =
        top.writeFile(QStringLiteral("zabout.html"),
                      ipodPages::aboutPage(ORVELLA_VERSION_MAJOR, ORVELLA_VERSION_MINOR,
                                           ORVELLA_VERSION_BUG, now, aboutClock().locale, simple)
                          .toUtf8());
    if (!outcome.ok)
        return outcome;

    const HeldFolder chords = top.makeFolder(QStringLiteral("Browse Chords"), outcome);
    // The limit is asked of top but used for names inside chords. That holds because makeFolder
    // refuses a child on another file system.
    ipodNameTable chordNames(top.nameLimit());
    // outcome.ok is tested before the first pass too, so nothing is written into a folder that
    // could not be made. Roots count from 1: notes[0] gets the page for root 1.
    for (int i = 0; outcome.ok && i < notes.size(); ++i)
        outcome = chords.writeFile(chordNames.claim(notes[i], QStringLiteral(" Chords.html")),
                                   noteIndexString(i + 1).toUtf8());
    if (!outcome.ok)
        return outcome;

    const HeldFolder mine = top.makeFolder(QStringLiteral("My Progressions"), outcome);
    // A table of its own, so names claimed for chord pages do not limit the titles in this other
    // folder.
    ipodNameTable titles(top.nameLimit());
    for (const auto& p : ovProgressionManager::Progressions) {
        // Also catches a failed makeFolder above, before the first write.
        if (!outcome.ok)
            break;
        // An empty slot in the list is passed over and claims no name.
        if (!p)
            continue;
        outcome = mine.writeFile(titles.claim(p->getTitle(), QStringLiteral(".html")),
                                 progressionIndexString(*p).toUtf8());
    }
    return outcome;
}

// Reads types as installFiles last filled it, so it must run after that.
QString ipod::noteIndexString(int root) const {
    return ipodPages::chordPage(root, types);
}

QString ipod::progressionIndexString(const ovProgression& p) const {
    return ipodPages::progressionPage(p);
}
