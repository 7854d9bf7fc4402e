#include "ControlPictures.h"
#include "Catalogue.h"
#include "FrameworkServices.h"

namespace ControlPictures {
namespace {
// A picture the catalogue cannot give is drawn as nothing; the failure is logged once per
// drawing at the event-loop boundary, never thrown through a paint handler.
QPixmap load(Catalogue::Picture (*accessor)(), const char* where) {
    QPixmap out;
    FrameworkServices::atEventBoundary(where, [&] {
        if (const Catalogue::Picture pic = accessor())
            out = QPixmap::fromImage(*pic);
    });
    return out;
}
} // namespace

#define OV_DEFINE_PICTURE(name)                                                                    \
    QPixmap name() {                                                                               \
        return load(&Catalogue::name, "ControlPictures." #name);                                   \
    }
OV_CONTROL_PICTURES(OV_DEFINE_PICTURE)
#undef OV_DEFINE_PICTURE
} // namespace ControlPictures
