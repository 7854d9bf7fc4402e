#pragma once
// The X side of the benchmarks that see a program's windows from outside: a connection to the X
// server that hears of every top-level window made (as events of the root's substructure) and,
// through the DAMAGE extension, of every paint of the windows it watches. Link
// PkgConfig::XCB_DAMAGE (Debian: libxcb-damage0-dev).
#include <cstdlib>
#include <xcb/damage.h>
#include <xcb/xcb.h>

class DamageWatch {
public:
    DamageWatch() {
        c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c))
            return;
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
        if (!damage || !damage->present)
            return;
        damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(
            c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        usable = true;
    }
    ~DamageWatch() {
        if (c)
            xcb_disconnect(c);
    }
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;

    // The server answers and has the DAMAGE extension.
    bool usable = false;

protected:
    // From now on every paint of window comes as an event of type damageNotify.
    void watch(xcb_window_t window) {
        xcb_damage_create(c, xcb_generate_id(c), window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(c);
    }

    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    uint8_t damageNotify = 0;
};
