#pragma once
// The program's pictures and its click sound, each behind an accessor of its own name.
//
// Pictures are compiled in (resources/pictures) and read on first use by their resource id; the
// loaded QImage is kept for the rest of the run and every call hands out the same object, so a
// mask painted into it stays for every later user. A lookup that finds nothing is not cached and
// is tried again on the next call.
//
// Faces are ARGB32_Premultiplied and already carry their own shape in their alpha. Masks are
// Grayscale8 pictures in the old sense: black shows, white hides, grey shows partly; maskToAlpha
// turns one into the alpha it stands for. Applying a face's own mask leaves it as it is.
//
// Picture accessors run on the GUI thread; click() and Sound::Play() may be called from the
// metronome's thread.
#include "CatalogueTable.h"

#include <QImage>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class SoundSchedule;

namespace Catalogue {

using Picture = std::shared_ptr<QImage>;

// One accessor per stored picture: midimask(), theicon(), print(), update(), note(),
// large_black_normal(), ... (the names of CatalogueTable.h).
#define ORVELLA_CATALOGUE_DECLARE(name, id) Picture name();
ORVELLA_CATALOGUE_PICTURES(ORVELLA_CATALOGUE_DECLARE)
#undef ORVELLA_CATALOGUE_DECLARE

struct PictureEntry {
    const char* name;
    int id;
};

// Every picture entry in ascending id order.
std::span<const PictureEntry> pictureEntries();

// The picture of an id or a name (case-sensitive); nullptr when no entry has it or its resource
// is missing.
Picture pictureById(int id);
Picture picture(QStringView name);
// The id of a picture name, -1 when there is none.
int pictureId(QStringView name);

// Keyboard key pictures by size, colour and light.
enum class KeySize { Large = 0, Medium = 1, Small = 2 };
enum class KeyColour { Black = 0, White = 1 };
enum class KeyLight { Normal = 0, Blue, Gray, Green, Orange, Purple, Red, Yellow };
int keyPictureId(KeySize size, KeyColour colour, KeyLight light);
Picture keyPicture(KeySize size, KeyColour colour, KeyLight light);

// Every picture also exists drawn at twice the size for dense screens. Those are used when a
// screen's device pixel ratio is above 1 (decided at the first picture); a picture from that set
// has the device pixel ratio 2, so it covers the same device-independent area.
bool wantsDensePictures(double devicePixelRatio);
bool densePicturesInUse();
// Forces one set (tests) or, with nullopt, leaves it to the screens again; drops what is loaded.
void setDensePictures(std::optional<bool> dense);

// The alpha a mask stands for (Format_Alpha8): 255 where the mask is black, 0 where white.
QImage maskToAlpha(const QImage& mask);

// The metronome's click: a short percussion note played by the synthesizer.
class Sound {
public:
    Sound(int id, int note, int velocity) : myId(id), myNote(note), myVelocity(velocity) {}
    int id() const { return myId; }
    int note() const { return myNote; }
    int velocity() const { return myVelocity; }
    // Sends the note to the percussion output: the shared note player's percussion channel,
    // unless another output is installed.
    void Play() const;

private:
    int myId;
    int myNote;
    int myVelocity;
};

std::shared_ptr<Sound> click();

// Replaces where Sound::Play() sends its percussion note (General MIDI note number, velocity
// 1..127); an empty output restores the shared note player. Tests install a recorder. May be
// replaced at any time, also while another thread plays.
using PercussionOutput = std::function<void(int note, int velocity)>;
void setPercussionOutput(PercussionOutput output);
// Where the click is placed ahead of its beat: the shared synthesizer's sample clock, or, while
// a percussion output is installed, a schedule that hands every note to it at once.
std::shared_ptr<SoundSchedule> percussionSchedule();

// Starts reading the pictures of these ids on a thread of its own, so that a window about to
// open finds them ready (reading and converting them is most of a picture's first use). An
// accessor asked for one still being read waits for it; ids already loaded or unknown are
// passed over. Runs on the GUI thread, like the accessors.
void prefetch(const std::vector<int>& ids);

// Empties every cache, pictures in id order and then the click; run once at shutdown.
void releaseAll();

// Whether a picture id is loaded now (for the shutdown and reload behaviour).
bool isLoaded(int id);

// The resource folder the pictures are read from, ":/pictures" unless replaced; a folder that
// does not exist makes every picture accessor throw platform::NilObjectException.
void setResourceRoot(const QString& root);
QString resourceRoot();

} // namespace Catalogue
