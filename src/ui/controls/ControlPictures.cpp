#include "ControlPictures.h"
#include "Catalogue.h"
#include "FrameworkServices.h"

namespace ControlPictures {
namespace {
// The screen copy of one catalogue picture, made again only when the catalogue hands out another
// picture or the picture itself changed (QImage::cacheKey follows every change), so a redraw
// costs a comparison, not a conversion.
struct ScreenCopy {
    const QImage* source = nullptr;
    qint64 key = 0;
    QPixmap pixmap;
};

// A picture the catalogue cannot give is drawn as nothing; the failure is logged once per
// drawing at the event-loop boundary, never thrown through a paint handler.
QPixmap load(Catalogue::Picture (*accessor)(), ScreenCopy& copy, const char* where) {
    QPixmap out;
    FrameworkServices::atEventBoundary(where, [&] {
        const Catalogue::Picture pic = accessor();
        if (!pic) {
            copy = {};
            return;
        }
        if (copy.source != pic.get() || copy.key != pic->cacheKey()) {
            copy.pixmap = QPixmap::fromImage(*pic);
            copy.source = pic.get();
            copy.key = pic->cacheKey();
        }
        out = copy.pixmap;
    });
    return out;
}
} // namespace

#define OV_DEFINE_PICTURE(name)                                                                    \
    QPixmap name() {                                                                               \
        static ScreenCopy copy;                                                                    \
        return load(&Catalogue::name, copy, "ControlPictures." #name);                             \
    }
OV_CONTROL_PICTURES(OV_DEFINE_PICTURE)
#undef OV_DEFINE_PICTURE
} // namespace ControlPictures
