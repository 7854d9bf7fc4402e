#include "Catalogue.h"

#include "NotePlayer.h"
#include "Synthesizer.h"
#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace Catalogue {

namespace {

#define ORVELLA_CATALOGUE_ENTRY(name, id) {#name, id},
constexpr PictureEntry kEntries[] = {ORVELLA_CATALOGUE_PICTURES(ORVELLA_CATALOGUE_ENTRY)};
#undef ORVELLA_CATALOGUE_ENTRY
constexpr std::size_t kCount = std::size(kEntries);

constexpr bool idsAscend() {
    for (std::size_t i = 1; i < kCount; ++i)
        if (kEntries[i - 1].id >= kEntries[i].id)
            return false;
    return true;
}
static_assert(kCount == 131, "the catalogue holds 131 pictures");
static_assert(idsAscend(), "the lookup by id relies on ascending ids");

// A hi wood block: short and bright, it cuts through a sounding chord.
constexpr int kClickNote = 76;
constexpr int kClickVelocity = 100;

std::array<Picture, kCount>& cache() {
    static std::array<Picture, kCount> slots;
    return slots;
}

QString& rootFolder() {
    static QString root = QStringLiteral(":/pictures");
    return root;
}

std::atomic<std::shared_ptr<Sound>> clickCache;
std::atomic<std::shared_ptr<const PercussionOutput>> percussion;

// Unset: decided by the screens, once, at the first picture.
std::optional<bool> densePictures;

bool useDensePictures() {
    if (!densePictures)
        densePictures = qGuiApp && wantsDensePictures(qGuiApp->devicePixelRatio());
    return *densePictures;
}

int indexOfId(int id) {
    const auto* end = kEntries + kCount;
    const auto* it =
        std::lower_bound(kEntries, end, id, [](const PictureEntry& e, int v) { return e.id < v; });
    return it != end && it->id == id ? int(it - kEntries) : -1;
}

// Every picture is a PNG. Named, with detection off, it is read without Qt first loading each
// image-format plug-in installed to ask whether it would rather read the file.
QImage readPng(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// A picture as read from its resource, ready to draw; null when neither set has it.
QImage readPicture(const QString& root, int id, bool dense) {
    const QString base = root + QLatin1Char('/') + QString::number(id);
    QImage image;
    double ratio = 1;
    if (dense) {
        image = readPng(base + QStringLiteral("@2x.png"));
        ratio = 2;
    }
    if (image.isNull()) {
        image = readPng(base + QStringLiteral(".png"));
        ratio = 1;
    }
    if (image.isNull())
        return image;
    // Masks stay grey levels; faces are kept in the format QPainter draws fastest.
    if (image.format() != QImage::Format_Grayscale8 &&
        image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    // Drawn at the same size in device-independent pixels whichever set it comes from.
    image.setDevicePixelRatio(ratio);
    return image;
}

// Pictures being read ahead on a thread: what it has read so far, by index, until taken.
class Prefetch {
public:
    ~Prefetch() { drop(); }

    void start(std::vector<std::size_t> indices, QString root, bool dense) {
        drop();
        std::lock_guard lock(myMutex);
        myPending.assign(indices.begin(), indices.end());
        myThread = std::thread([this, indices = std::move(indices), root = std::move(root), dense] {
            for (const std::size_t index : indices) {
                QImage image = readPicture(root, kEntries[index].id, dense);
                std::lock_guard lock(myMutex);
                myPending.erase(std::remove(myPending.begin(), myPending.end(), index),
                                myPending.end());
                myRead.emplace_back(index, std::move(image));
                myChanged.notify_all();
            }
        });
    }

    // The picture read ahead for the index (waiting while it is still to come), or nothing when
    // it is not among those read ahead.
    std::optional<QImage> take(std::size_t index) {
        std::unique_lock lock(myMutex);
        myChanged.wait(lock, [&] {
            return std::find(myPending.begin(), myPending.end(), index) == myPending.end();
        });
        for (auto it = myRead.begin(); it != myRead.end(); ++it) {
            if (it->first == index) {
                QImage image = std::move(it->second);
                myRead.erase(it);
                return image;
            }
        }
        return std::nullopt;
    }

    // Waits for the thread and forgets what it read: the set or the folder has changed.
    void drop() {
        if (myThread.joinable())
            myThread.join();
        std::lock_guard lock(myMutex);
        myPending.clear();
        myRead.clear();
    }

private:
    std::mutex myMutex;
    std::condition_variable myChanged;
    std::vector<std::size_t> myPending;
    std::vector<std::pair<std::size_t, QImage>> myRead;
    std::thread myThread;
};

Prefetch& prefetched() {
    static Prefetch p;
    return p;
}

// The reading ahead ends with the application object, before the process's own statics (the
// image readers among them) go.
void dropPrefetched() {
    prefetched().drop();
}

Picture loadAt(std::size_t index) {
    Picture& slot = cache()[index];
    if (slot)
        return slot;
    if (!QFileInfo(rootFolder()).isDir())
        throw platform::NilObjectException("the application's pictures are not available");
    std::optional<QImage> image = prefetched().take(index);
    if (!image)
        image = readPicture(rootFolder(), kEntries[index].id, useDensePictures());
    if (image->isNull())
        return nullptr;
    slot = std::make_shared<QImage>(std::move(*image));
    return slot;
}

} // namespace

#define ORVELLA_CATALOGUE_DEFINE(name, id)                                                         \
    Picture name() {                                                                               \
        static const int index = indexOfId(id);                                                    \
        return loadAt(std::size_t(index));                                                         \
    }
ORVELLA_CATALOGUE_PICTURES(ORVELLA_CATALOGUE_DEFINE)
#undef ORVELLA_CATALOGUE_DEFINE

std::span<const PictureEntry> pictureEntries() {
    return {kEntries, kCount};
}

Picture pictureById(int id) {
    const int index = indexOfId(id);
    return index < 0 ? nullptr : loadAt(std::size_t(index));
}

int pictureId(QStringView name) {
    for (const auto& e : kEntries)
        if (name == QLatin1String(e.name))
            return e.id;
    return -1;
}

Picture picture(QStringView name) {
    const int id = pictureId(name);
    return id < 0 ? nullptr : pictureById(id);
}

int keyPictureId(KeySize size, KeyColour colour, KeyLight light) {
    return 226 + 16 * int(size) + 8 * int(colour) + int(light);
}

Picture keyPicture(KeySize size, KeyColour colour, KeyLight light) {
    return pictureById(keyPictureId(size, colour, light));
}

QImage maskToAlpha(const QImage& mask) {
    QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
    QImage alpha(grey.size(), QImage::Format_Alpha8);
    alpha.setDevicePixelRatio(mask.devicePixelRatio());
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* in = grey.constScanLine(y);
        uchar* out = alpha.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            out[x] = uchar(255 - in[x]);
    }
    return alpha;
}

void Sound::Play() const {
    if (auto out = percussion.load())
        (*out)(myNote, myVelocity);
    else
        NotePlayer::instance().playPercussion(myNote, myVelocity);
}

std::shared_ptr<Sound> click() {
    auto sound = clickCache.load();
    if (sound)
        return sound;
    auto made = std::make_shared<Sound>(ORVELLA_CATALOGUE_CLICK_ID, kClickNote, kClickVelocity);
    // Two threads asking at once keep the first one's object.
    if (clickCache.compare_exchange_strong(sound, made))
        return made;
    return sound;
}

void setPercussionOutput(PercussionOutput output) {
    percussion.store(output ? std::make_shared<const PercussionOutput>(std::move(output))
                            : nullptr);
}

std::shared_ptr<SoundSchedule> percussionSchedule() {
    if (auto out = percussion.load())
        return std::make_shared<ImmediateSchedule>(
            48000, [out](int, int note, int velocity) { (*out)(note, velocity); });
    return Synthesizer::instance();
}

void prefetch(const std::vector<int>& ids) {
    std::vector<std::size_t> indices;
    for (const int id : ids) {
        const int index = indexOfId(id);
        if (index >= 0 && !cache()[std::size_t(index)] &&
            std::find(indices.begin(), indices.end(), std::size_t(index)) == indices.end())
            indices.push_back(std::size_t(index));
    }
    if (indices.empty() || !QFileInfo(rootFolder()).isDir())
        return;
    qRemovePostRoutine(dropPrefetched);
    qAddPostRoutine(dropPrefetched);
    prefetched().start(std::move(indices), rootFolder(), useDensePictures());
}

void releaseAll() {
    prefetched().drop();
    for (auto& slot : cache())
        slot.reset();
    clickCache.store(nullptr);
}

bool isLoaded(int id) {
    const int index = indexOfId(id);
    return index >= 0 && cache()[std::size_t(index)] != nullptr;
}

bool wantsDensePictures(double devicePixelRatio) {
    return devicePixelRatio > 1;
}

void setDensePictures(std::optional<bool> dense) {
    prefetched().drop();
    densePictures = dense;
    for (auto& slot : cache())
        slot.reset();
}

bool densePicturesInUse() {
    return useDensePictures();
}

void setResourceRoot(const QString& root) {
    prefetched().drop();
    rootFolder() = root;
}

QString resourceRoot() {
    return rootFolder();
}

} // namespace Catalogue
