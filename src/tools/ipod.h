#pragma once
// "Orvella for iPod": puts the chord reference and the user's progressions onto a connected
// player as note pages, brings them up to date and takes them off again. It lists the mounted
// volumes that hold a player, offers Install (Update when the pages are there) and Uninstall
// for the chosen one, and reports every outcome in a message window. The volumes are scanned
// once, when the window opens.
#include "FileOutcome.h"
#include "HeldFolder.h"
#include "bqSpiffyWindow.h"
#include "ipodVolumes.h"
#include <QStringList>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class bqSpiffyPopup;
class ovProgression;

class ipod : public bqSpiffyWindow {
    Q_OBJECT
public:
    // The one window; the first call creates and opens it. A closed window is destroyed and
    // the next call makes a new one, with a new scan.
    static ipod* instance();
    static ipod* existing();

    // Where the volumes come from; null goes back to the system's mount table.
    static void setVolumeSource(std::shared_ptr<ipodVolumeSource> source);
    // The volume of the last installation. Kept here until the application hands over its
    // own field for it.
    static QString& iPodToGenerate();
    static void setVolumeStore(std::function<QString&()> store);
    // The time and locale the about page records; tests fix them.
    static void setClock(std::function<QDateTime()> clock, const QLocale& locale);

    // V / "Notes" / "Orvella for iPod".
    static QString exportFolder(const QString& volume);

    ~ipod() override;

    // The detected players, row i of availpods being iPods[i].
    QList<ipodVolume> iPods;
    // The browser's root rows and chord types, read afresh by every installation.
    QStringList notes;
    QStringList types;

    QGroupBox* GroupBox1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QPushButton* crbutton = nullptr;
    QPushButton* unin = nullptr;
    bqSpiffyPopup* availpods = nullptr;

    void updateButtons();
    void availpods_Change();
    void crbutton_Action();
    void unin_Action();

    // Writes the whole export onto iPodToGenerate() and reports the outcome; an empty volume
    // does nothing. A listed player that is no longer mounted where it was listed gets nothing
    // written, and the message says it is gone.
    void installFiles();
    QString noteIndexString(int root) const;
    QString progressionIndexString(const ovProgression& p) const;

protected:
    void SetPrefSave() override;
    void Open() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ipod();
    // Onto the player whose top folder is top, mounted at volume.
    FileOutcome writeExport(const HeldFolder& top, const QByteArray& volume) const;
    // The pages and their folders, into the export folder top.
    FileOutcome writePages(const HeldFolder& top) const;
};
