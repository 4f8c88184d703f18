// Starts a program on the X display and prints, in milliseconds, how long it
// took until its first top-level window was mapped, and until that window was
// first painted (the first drawing on the screen after the map, "-" when the
// display has no DAMAGE extension); then ends the program.
//   bench_time_to_map PROGRAM [ARGUMENTS...]
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using Event = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;

struct Times {
    double mapped = 0;
    std::optional<double> painted;
};

// Reports of drawing anywhere on the screen: the root window's damage covers
// its children's. Made before the program starts, so that no paint, however
// early, is missed; each report is answered by emptying the damage, as only
// damage to an empty one is reported.
struct ScreenDamage {
    xcb_damage_damage_t damage;
    uint8_t notifyEvent;
};

std::optional<ScreenDamage> WatchScreenDamage(xcb_connection_t* connection, xcb_window_t root)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!extension || !extension->present)
        return std::nullopt;
    std::free(xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr));
    const xcb_damage_damage_t damage = xcb_generate_id(connection);
    xcb_damage_create(connection, damage, root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    return ScreenDamage{damage, uint8_t(extension->first_event + XCB_DAMAGE_NOTIFY)};
}

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The next event, or none when nothing came for `timeoutMs` (or only part of
// one).
Event NextEvent(xcb_connection_t* connection, int timeoutMs)
{
    if (xcb_generic_event_t* queued = xcb_poll_for_queued_event(connection))
        return Event(queued, &std::free);
    pollfd wait{xcb_get_file_descriptor(connection), POLLIN, 0};
    if (poll(&wait, 1, timeoutMs) <= 0)
        return Event(nullptr, &std::free);
    return Event(xcb_poll_for_event(connection), &std::free);
}

// The map of a window that is a child of the root (a top-level window), then
// the first damage after it; a window that paints nothing within 10 s of its
// map counts as mapped only. None when the program ends first.
std::optional<Times> WaitForMapAndPaint(xcb_connection_t* connection, xcb_window_t root,
                                        std::optional<ScreenDamage> screen, Clock::time_point start, pid_t child)
{
    constexpr double kPaintTimeoutMs = 10000;
    constexpr int kCheckEveryMs = 100;  // whether the program still runs
    std::optional<double> mapped;
    while (true) {
        const Event event = NextEvent(connection, kCheckEveryMs);
        if (!event) {
            if (xcb_connection_has_error(connection) || waitpid(child, nullptr, WNOHANG) == child)
                return std::nullopt;
            if (mapped && MsSince(start) - *mapped >= kPaintTimeoutMs)
                return Times{*mapped, std::nullopt};
            continue;
        }
        const int type = event->response_type & 0x7F;
        if (type == XCB_MAP_NOTIFY && !mapped) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            if (map->event == root && !map->override_redirect) {
                mapped = MsSince(start);
                if (!screen)
                    return Times{*mapped, std::nullopt};
            }
        } else if (screen && type == screen->notifyEvent) {
            if (mapped)
                return Times{*mapped, MsSince(start)};
            xcb_damage_subtract(connection, screen->damage, XCB_NONE, XCB_NONE);
            xcb_flush(connection);
        }
        if (waitpid(child, nullptr, WNOHANG) == child)
            return std::nullopt;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGUMENTS...]\n", argv[0]);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    const std::optional<ScreenDamage> screen = WatchScreenDamage(connection, root);
    xcb_flush(connection);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    const std::optional<Times> times = WaitForMapAndPaint(connection, root, screen, start, child);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    xcb_disconnect(connection);
    if (!times) {
        std::fprintf(stderr, "%s mapped no window\n", argv[1]);
        return 1;
    }
    if (times->painted)
        std::printf("%.1f %.1f\n", times->mapped, *times->painted);
    else
        std::printf("%.1f -\n", times->mapped);
    return 0;
}
