// Drives the windowed program under Xvfb and a window manager from this one process: keys,
// clicks and typed texts go in through XTest, and the program's windows are found, asked
// whether they still answer and closed through xcb.
//
//   x_monkey run PID EVENTS SEED [ROUNDS]
//       Plays ROUNDS identical rounds of a game (default 8) and judges memory by them, then
//       EVENTS random events, then closes the board through the window manager and answers
//       "Non salvare". Exit 0: the program has ended; 1: a fault, said on standard output;
//       3: the program ended during the random events (their clicks reach its menu's Esci too).
//   x_monkey ping WINDOW [TIMEOUT_MS]    exit 0: the window's client answered; 1: it did not
//   x_monkey close WINDOW                asks the window manager to close the window
//   x_monkey windows PID                 the program's windows on the screen, bottom to top
//
// Every event waits until the program has handled it and the window manager has done what
// it asked for, so that the same seed sends the same events to the same windows.

#include <poll.h>
#include <sys/types.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T>
Reply<T> reply(T* r) {
    return Reply<T>(r, &std::free);
}

// A fault of the program: the run stops and says so.
struct Fault {
    std::string what;
};
// The program has ended: a fault, unless random events closed it through its own menu
// (the caller judges by its exit status).
struct Ended {};

// The same numbers from the same seed on every machine (splitmix64).
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

// Keysyms by name, as X11's keysymdef.h numbers them.
constexpr std::uint32_t kReturn = 0xff0d, kTab = 0xff09, kEscape = 0xff1b, kBackSpace = 0xff08, kDelete = 0xffff,
                        kHome = 0xff50, kLeft = 0xff51, kRight = 0xff53, kEnd = 0xff57, kF2 = 0xffbf, kF3 = 0xffc0,
                        kShift = 0xffe1, kControl = 0xffe3, kAlt = 0xffe9;

std::uint32_t keysymOf(char32_t c) {
    if ((c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff)) return c;
    return 0x01000000u | c;
}

std::u32string decode(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0x7f >> n);
        for (int k = 1; k < n && i + k < s.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        out.push_back(c);
        i += n;
    }
    return out;
}

enum Modifiers : unsigned { kPlain = 0, kWithShift = 1, kWithControl = 2, kWithAlt = 4 };

struct Key {
    std::uint32_t keysym;
    const char* name;
    unsigned modifiers = kPlain;
};

const Key kReturnKey{kReturn, "Return"}, kEscapeKey{kEscape, "Escape"}, kTabKey{kTab, "Tab"},
    kBackTabKey{kTab, "shift+Tab", kWithShift}, kSpaceKey{' ', "space"}, kEndKey{kEnd, "End"},
    kBackSpaceKey{kBackSpace, "BackSpace"}, kSelectAll{'a', "ctrl+a", kWithControl}, kCopy{'c', "ctrl+c", kWithControl},
    kPaste{'v', "ctrl+v", kWithControl}, kAltN{'n', "alt+n", kWithAlt}, kAltP{'p', "alt+p", kWithAlt},
    kF2Key{kF2, "F2"}, kF3Key{kF3, "F3"};

struct Window {
    xcb_window_t id = 0;
    std::string name;
    bool viewable = false;
    bool iconic = false;
    int x = 0, y = 0, width = 0, height = 0;  // the client area, on the screen
};

class Display {
public:
    Display() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) throw Fault{"cannot connect to the display"};
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        // A window of our own, never mapped, for round trips through the window manager.
        own_ = xcb_generate_id(c_);
        const uint32_t ownMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, own_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &ownMask);
        xcb_flush(c_);
    }
    ~Display() {
        // A round trip first: a connection closed with requests still unread can lose them
        // (the server drops a client whose events it cannot write).
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        xcb_disconnect(c_);
    }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    xcb_connection_t* c() const { return c_; }
    xcb_window_t root() const { return root_; }

    xcb_atom_t atom(const char* name) {
        auto found = atoms_.find(name);
        if (found != atoms_.end()) return found->second;
        auto r = reply(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
        const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
        atoms_.emplace(name, a);
        return a;
    }

    std::vector<std::uint32_t> cardinals(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
        auto r = reply(xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, property, type, 0, 4096), nullptr));
        if (!r || r->format != 32) return {};
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
        return {data, data + xcb_get_property_value_length(r.get()) / 4};
    }

    std::string text(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) {
        auto r = reply(xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, property, type, 0, 4096), nullptr));
        if (!r || r->format != 8) return {};
        return {static_cast<const char*>(xcb_get_property_value(r.get())),
                static_cast<std::size_t>(xcb_get_property_value_length(r.get()))};
    }

    std::string name(xcb_window_t w) {
        std::string n = text(w, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
        return n.empty() ? text(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) : n;
    }

    xcb_window_t parent(xcb_window_t w) {
        auto r = reply(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
        return r ? r->parent : XCB_NONE;
    }

    // A client message to the root window, as the window manager's clients send requests.
    void tellRoot(xcb_window_t window, xcb_atom_t type, std::array<std::uint32_t, 5> data) {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = window;
        m.type = type;
        for (int i = 0; i < 5; ++i) m.data.data32[i] = data[static_cast<std::size_t>(i)];
        xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&m));
        xcb_flush(c_);
    }

    // Waits for an event that `match` accepts; false at the deadline, or as soon as
    // `giveUp` says so (it is asked every tenth of a second).
    bool await(const std::function<bool(const xcb_generic_event_t&)>& match, milliseconds timeout,
               const std::function<bool()>& giveUp = {}) {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                const bool found = match(*event);
                std::free(event);
                if (found) return true;
            }
            if (xcb_connection_has_error(c_)) throw Fault{"the connection to the display broke"};
            const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
            if (left <= 0 || (giveUp && giveUp())) return false;
            pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(std::min<long long>(left, 100)));
        }
    }

    // Asks the client of `window` to answer a ping; whether it did within the timeout.
    bool ping(xcb_window_t window, milliseconds timeout, const std::function<bool()>& giveUp = {}) {
        const xcb_atom_t protocols = atom("WM_PROTOCOLS"), pingAtom = atom("_NET_WM_PING");
        const std::uint32_t stamp = ++stamp_;
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = window;
        m.type = protocols;
        m.data.data32[0] = pingAtom;
        m.data.data32[1] = stamp;
        m.data.data32[2] = window;
        xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
        xcb_flush(c_);
        // The answer goes to the root window, where we listen for substructure notifications.
        return await(
            [&](const xcb_generic_event_t& e) {
                if ((e.response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
                const auto& a = reinterpret_cast<const xcb_client_message_event_t&>(e);
                return a.data.data32[0] == pingAtom && a.data.data32[1] == stamp;
            },
            timeout, giveUp);
    }

    // A round trip through the window manager: it has handled every request made before.
    bool throughWindowManager(milliseconds timeout) {
        const xcb_atom_t extents = atom("_NET_FRAME_EXTENTS");
        tellRoot(own_, atom("_NET_REQUEST_FRAME_EXTENTS"), {0, 0, 0, 0, 0});
        return await(
            [&](const xcb_generic_event_t& e) {
                if ((e.response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
                const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(e);
                return p.window == own_ && p.atom == extents;
            },
            timeout);
    }

    void activate(xcb_window_t w) { tellRoot(w, atom("_NET_ACTIVE_WINDOW"), {2, XCB_CURRENT_TIME, 0, 0, 0}); }
    void askToClose(xcb_window_t w) { tellRoot(w, atom("_NET_CLOSE_WINDOW"), {XCB_CURRENT_TIME, 2, 0, 0, 0}); }

    // The top-level window under a point of the screen, and the deepest window there.
    xcb_window_t deepestAt(int x, int y) {
        xcb_window_t at = root_;
        for (int depth = 0; depth < 16; ++depth) {
            auto r = reply(xcb_translate_coordinates_reply(
                c_, xcb_translate_coordinates(c_, root_, at, static_cast<int16_t>(x), static_cast<int16_t>(y)),
                nullptr));
            if (!r || r->child == XCB_NONE) break;
            at = r->child;
        }
        return at;
    }

    xcb_window_t focus() {
        auto r = reply(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        return r ? r->focus : XCB_NONE;
    }

private:
    xcb_connection_t* c_;
    xcb_window_t root_;
    xcb_window_t own_;
    std::map<std::string, xcb_atom_t> atoms_;
    std::uint32_t stamp_ = static_cast<std::uint32_t>(Clock::now().time_since_epoch().count());
};

// Keys through XTest, with characters the keyboard map lacks put on spare keycodes once, at
// the start, so that the map does not change under the program's feet.
class Keyboard {
public:
    Keyboard(Display& d, const std::set<std::uint32_t>& wanted) : d_(d) {
        const xcb_setup_t* setup = xcb_get_setup(d.c());
        min_ = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto r = reply(xcb_get_keyboard_mapping_reply(
            d.c(), xcb_get_keyboard_mapping(d.c(), min_, static_cast<uint8_t>(count)), nullptr));
        if (!r) throw Fault{"cannot read the keyboard map"};
        per_ = r->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r.get());
        std::vector<xcb_keycode_t> spare;
        for (int k = 0; k < count; ++k) {
            bool empty = true;
            for (int l = 0; l < per_; ++l) {
                const xcb_keysym_t s = syms[k * per_ + l];
                if (s == 0) continue;
                empty = false;
                // The first place a keysym is found, on the first two levels (plain and Shift).
                if (l < 2 && !codes_.count(s)) codes_[s] = {static_cast<xcb_keycode_t>(min_ + k), l == 1};
            }
            if (empty) spare.push_back(static_cast<xcb_keycode_t>(min_ + k));
        }
        for (const std::uint32_t s : wanted) {
            if (codes_.count(s)) continue;
            if (spare.empty()) throw Fault{"no spare keycode left for a character"};
            const xcb_keycode_t code = spare.back();
            spare.pop_back();
            std::vector<xcb_keysym_t> map(static_cast<std::size_t>(per_), 0);
            map[0] = s;
            if (per_ > 1) map[1] = s;
            xcb_change_keyboard_mapping(d.c(), 1, code, per_, map.data());
            codes_[s] = {code, false};
        }
        xcb_flush(d.c());
    }

    void press(const Key& k) {
        const auto found = codes_.find(k.keysym);
        if (found == codes_.end()) throw Fault{std::string("no keycode for key ") + k.name};
        const bool shift = (k.modifiers & kWithShift) || found->second.second;
        const bool control = k.modifiers & kWithControl, alt = k.modifiers & kWithAlt;
        if (control) down(kControl, true);
        if (alt) down(kAlt, true);
        if (shift) down(kShift, true);
        fake(XCB_KEY_PRESS, found->second.first);
        fake(XCB_KEY_RELEASE, found->second.first);
        if (shift) down(kShift, false);
        if (alt) down(kAlt, false);
        if (control) down(kControl, false);
    }

    void type(const std::u32string& text) {
        for (const char32_t c : text) press(Key{keysymOf(c), "a character"});
        xcb_flush(d_.c());
    }

private:
    void down(std::uint32_t keysym, bool pressed) {
        fake(pressed ? XCB_KEY_PRESS : XCB_KEY_RELEASE, codes_.at(keysym).first);
    }
    void fake(uint8_t type, xcb_keycode_t code) {
        // Qt takes a release followed by a press of the same key at the same instant for the
        // keyboard's auto-repeat (and a button then does not click): the press waits a
        // millisecond, which XTest's delay gives without holding anyone else up.
        const std::uint32_t delay = type == XCB_KEY_PRESS && code == lastReleased_ ? 1 : XCB_CURRENT_TIME;
        xcb_test_fake_input(d_.c(), type, code, delay, XCB_NONE, 0, 0, 0);
        lastReleased_ = type == XCB_KEY_RELEASE ? code : 0;
    }

    Display& d_;
    int min_ = 8;
    int per_ = 1;
    std::map<xcb_keysym_t, std::pair<xcb_keycode_t, bool>> codes_;
    xcb_keycode_t lastReleased_ = 0;
};

// `count` digits, no two alike in a row (each repeated key costs a millisecond).
std::string digits(std::size_t count) {
    std::string d;
    for (std::size_t i = 0; i < count; ++i) d.push_back(static_cast<char>('1' + i % 9));
    return d;
}

// What the random events type: numbers at the edges, markup, other scripts, long texts.
std::vector<std::string> texts() {
    std::vector<std::string> t = {"0",
                                  "1",
                                  "-1",
                                  "250",
                                  "2147483647",
                                  "2147483648",
                                  "$7FFFFFFF",
                                  "-2147483648",
                                  "0,5",
                                  "1.5",
                                  " 7 ",
                                  "1e3",
                                  "abc",
                                  "<b>x</b>",
                                  "<i>&amp;</i>",
                                  "\xC3\xA0\xC3\xA8\xC3\xAC\xC3\xB2\xC3\xB9",
                                  "\xE2\x82\xAC",
                                  "\xE6\xBC\xA2\xE5\xAD\x97",
                                  "\xC3\x9Cn\xC3\xAF"
                                  "c\xC3\xB6"
                                  "d\xC3\xA9",
                                  "\xF0\x9F\x98\x80",
                                  "'quoted'",
                                  "%s%n",
                                  "\\",
                                  ""};
    t.push_back(std::string(99, '0') + "9");
    t.push_back(std::string(120, 'x'));
    std::string bold;
    for (int i = 0; i < 20; ++i) bold += "<b>";
    t.push_back(bold);
    return t;
}

const std::vector<Key> kKeys = {
    kReturnKey,
    kTabKey,
    kTabKey,
    kTabKey,
    kBackTabKey,
    kEscapeKey,
    kSpaceKey,
    kBackSpaceKey,
    {kDelete, "Delete"},
    {kHome, "Home"},
    kEndKey,
    {kLeft, "Left"},
    {kRight, "Right"},
    {'P', "P"},
    {'p', "p"},
    {'S', "S"},
    {'s', "s"},
    {'A', "A"},
    {'a', "a"},
    {'x', "x"},
    {'0', "0"},
    {'1', "1"},
    {'5', "5"},
    {'9', "9"},
    {'-', "minus"},
    {',', "comma"},
    {'.', "period"},
    kSelectAll,
    kCopy,
    kPaste,
    {'z', "ctrl+z", kWithControl},
};

const char* const kBoardName = "Simulazione Fornaval - realizzato da ing. Orvelli";
const char* const kDatiName = "Dati della simulazione";
const char* const kBoxName = "Fornaval";

class Monkey {
public:
    Monkey(Display& d, pid_t pid) : d_(d), pid_(pid), keyboard_(d, wantedKeysyms()) {}

    int run(int events, std::uint64_t seed, int rounds) {
        try {
            const auto start = Clock::now();
            waitFor([&] { return find(kDatiName).has_value() && board().has_value(); }, milliseconds(30000),
                    "the board and the parameter window did not come up");
            settle();
            memoryRounds(rounds);
            const auto roundsDone = Clock::now();
            randomEvents(events, seed);
            const auto eventsDone = Clock::now();
            closeBoard();
            std::printf("timing: %.1f s of rounds, %.1f s of events, %.1f s to close\n", seconds(start, roundsDone),
                        seconds(roundsDone, eventsDone), seconds(eventsDone, Clock::now()));
            return 0;
        } catch (const Fault& f) {
            std::printf("FAILED after %s: %s\nlast events:\n", stage_.c_str(), f.what.c_str());
            printLog();
            return 1;
        } catch (const Ended&) {
            if (!inRandomEvents_) {
                std::printf("FAILED after %s: the program ended\nlast events:\n", stage_.c_str());
                printLog();
                return 1;
            }
            std::printf("the program ended after %s\nlast events:\n", stage_.c_str());
            printLog();
            return 3;
        }
    }

private:
    void printLog() const {
        for (const std::string& e : log_) std::printf("  %s\n", e.c_str());
    }

    static double seconds(Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double>(to - from).count();
    }

    static std::set<std::uint32_t> wantedKeysyms() {
        std::set<std::uint32_t> s = {kReturn, kTab, kEscape, kBackSpace, kDelete, kHome,    kLeft,
                                     kRight,  kEnd, kF2,     kF3,        kShift,  kControl, kAlt};
        for (const std::string& t : texts())
            for (const char32_t c : decode(t)) s.insert(keysymOf(c));
        for (const Key& k : kKeys) s.insert(k.keysym);
        for (char c = '0'; c <= '9'; ++c) s.insert(static_cast<std::uint32_t>(c));
        for (char c = 'a'; c <= 'z'; ++c) s.insert(static_cast<std::uint32_t>(c));
        return s;
    }

    void note(const std::string& what) {
        log_.push_back(what);
        if (log_.size() > 12) log_.pop_front();
        for (const char c : what) digest_ = (digest_ ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
        digest_ = (digest_ ^ '\n') * 0x100000001b3ull;
    }

    bool alive() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("State:", 0) == 0) return line.find('Z') == std::string::npos;
        return false;
    }

    long rssKb() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
        return 0;
    }

    // The program's top-level windows, bottom to top.
    std::vector<Window> windows() {
        std::vector<Window> out;
        const xcb_atom_t pidAtom = d_.atom("_NET_WM_PID"), state = d_.atom("WM_STATE");
        for (const std::uint32_t id : d_.cardinals(d_.root(), d_.atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW)) {
            const auto pid = d_.cardinals(id, pidAtom, XCB_ATOM_CARDINAL);
            if (pid.empty() || static_cast<pid_t>(pid[0]) != pid_) continue;
            Window w;
            w.id = id;
            w.name = d_.name(id);
            auto attributes =
                reply(xcb_get_window_attributes_reply(d_.c(), xcb_get_window_attributes(d_.c(), id), nullptr));
            w.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            const auto wmState = d_.cardinals(id, state, state);
            w.iconic = !wmState.empty() && wmState[0] == 3;
            auto geometry = reply(xcb_get_geometry_reply(d_.c(), xcb_get_geometry(d_.c(), id), nullptr));
            auto place = reply(xcb_translate_coordinates_reply(
                d_.c(), xcb_translate_coordinates(d_.c(), id, d_.root(), 0, 0), nullptr));
            if (geometry && place) {
                w.x = place->dst_x;
                w.y = place->dst_y;
                w.width = geometry->width;
                w.height = geometry->height;
            }
            out.push_back(w);
        }
        return out;
    }

    std::vector<Window> visible() {
        std::vector<Window> all = windows(), shown;
        for (const Window& w : all)
            if (w.viewable) shown.push_back(w);
        return shown;
    }

    // The program's windows as the window manager stacks them, for messages.
    std::string up() {
        std::string list;
        for (const Window& w : windows())
            list += " \"" + w.name + "\"" + (w.viewable ? "" : " (hidden)") + (w.iconic ? " (minimised)" : "");
        return list;
    }

    std::optional<Window> find(const std::string& name) {
        std::optional<Window> found;
        for (const Window& w : visible())
            if (w.name == name) found = w;  // the topmost of that name
        return found;
    }

    std::optional<Window> board() {
        for (const Window& w : windows())
            if (w.name.find(kBoardName) != std::string::npos) return w;
        return std::nullopt;
    }

    // The board's window: the same from start to end, unless the program has closed it.
    xcb_window_t boardId() {
        if (boardId_ == XCB_NONE) {
            const std::optional<Window> b = board();
            if (!b) throw Fault{"the board window is gone"};
            boardId_ = b->id;
        }
        return boardId_;
    }

    bool isProgramWindow(xcb_window_t w, const std::vector<Window>& ours) {
        const xcb_atom_t pidAtom = d_.atom("_NET_WM_PID");
        for (int depth = 0; w != XCB_NONE && w != d_.root() && depth < 16; ++depth) {
            for (const Window& o : ours)
                if (o.id == w) return true;
            // A window the manager does not frame (a menu, a tooltip) carries the program's id itself.
            const auto pid = d_.cardinals(w, pidAtom, XCB_ATOM_CARDINAL);
            if (!pid.empty() && static_cast<pid_t>(pid[0]) == pid_) return true;
            w = d_.parent(w);
        }
        return false;
    }

    void waitFor(const std::function<bool()>& done, milliseconds timeout, const std::string& fault) {
        const auto deadline = Clock::now() + timeout;
        while (!done()) {
            if (!alive()) throw Ended{};
            if (Clock::now() > deadline) throw Fault{fault};
            std::this_thread::sleep_for(milliseconds(10));
        }
    }

    // Time the program's main thread has run, in nanoseconds.
    std::uint64_t cpuNs() const {
        std::ifstream schedstat("/proc/" + std::to_string(pid_) + "/schedstat");
        std::uint64_t ns = 0;
        schedstat >> ns;
        return ns;
    }

    // Until the program has handled everything sent so far and has nothing left to do but
    // wait (in its event loop, a box, or a run's pause), and the window manager has mapped
    // and focused what it asked for. A ping alone is answered between two days of an
    // automatic run too: the run has ended only once the program stays quiet.
    void settle() {
        if (!settled()) throw Ended{};
    }
    // The same; false once the program has ended.
    bool settled() {
        const auto deadline = Clock::now() + milliseconds(120000);
        for (;;) {
            if (!alive()) return false;
            if (!d_.ping(boardId(), milliseconds(10000), [this] { return !alive(); })) {
                if (!alive()) return false;
                throw Fault{"the program did not answer for 10 s"};
            }
            if (!d_.throughWindowManager(milliseconds(5000))) throw Fault{"the window manager did not answer"};
            // Quiet for 10 ms: work queued for the next turn of its event loop (a timer of
            // no delay, a box about to show) would have begun.
            bool quiet = true;
            for (int look = 0; look < 2 && quiet; ++look) {
                const std::uint64_t before = cpuNs();
                std::this_thread::sleep_for(milliseconds(5));
                quiet = cpuNs() - before < 500'000;
            }
            if (quiet && d_.throughWindowManager(milliseconds(5000))) return true;
            if (Clock::now() > deadline) throw Fault{"the program has not stopped working for 120 s"};
        }
    }

    void key(const Key& k) {
        keyboard_.press(k);
        xcb_flush(d_.c());
    }
    void keys(const Key& k, int times) {
        for (int i = 0; i < times; ++i) keyboard_.press(k);
        xcb_flush(d_.c());
    }
    void type(const std::string& text) { keyboard_.type(decode(text)); }
    // The focused text doubled, as often as asked, by copying it and pasting it at its end.
    void doubleText(int times) {
        for (int i = 0; i < times; ++i)
            for (const Key& k : {kSelectAll, kCopy, kEndKey, kPaste}) keyboard_.press(k);
        xcb_flush(d_.c());
    }

    void click(int x, int y) {
        xcb_test_fake_input(d_.c(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, d_.root(), static_cast<int16_t>(x),
                            static_cast<int16_t>(y), 0);
        xcb_test_fake_input(d_.c(), XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(d_.c(), XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(d_.c());
    }

    void activate(const Window& w) {
        d_.activate(w.id);
        settle();
    }

    // A window minimised by an event (openbox's frame has an iconify button) comes back, so
    // that the events that follow reach it.
    void bringBack() {
        for (const Window& w : windows()) {
            if (!w.iconic) continue;
            note("brought back the minimised window \"" + w.name + "\"");
            ++broughtBack_;
            activate(w);
            // The window manager may draw the window coming back for a while.
            waitFor(
                [&] {
                    const std::vector<Window> now = windows();
                    for (const Window& n : now)
                        if (n.id == w.id)
                            return n.viewable && !n.iconic &&
                                   isProgramWindow(d_.deepestAt(n.x + n.width / 2, n.y + n.height / 2), now);
                    return true;  // gone meanwhile
                },
                milliseconds(5000), "the minimised window \"" + w.name + "\" did not come back");
        }
    }

    bool focusInProgram() {
        const xcb_window_t f = d_.focus();
        return f != XCB_NONE && f != 1 /* PointerRoot */ && isProgramWindow(f, windows());
    }

    // The keyboard's focus in one of the program's windows, the topmost one if it is elsewhere.
    bool focusProgram() {
        if (focusInProgram()) return true;
        const std::vector<Window> shown = visible();
        if (shown.empty()) return false;
        activate(shown.back());
        return focusInProgram();
    }

    // ---- memory: identical rounds of a game ----

    // The parameter window up in entry mode with the focus on "conferma dati": a game of 40
    // days in the planning mode is confirmed, and the focus is back on "Giorno successivo".
    void confirmShortGame(bool focusOnConferma) {
        waitFor([&] { return find(kDatiName).has_value(); }, milliseconds(10000),
                "the parameter window did not come up");
        settle();
        if (focusOnConferma) {
            keys(kBackTabKey, 11);
            // A text doubled by pasting until the box cuts it, then cleared, twice over, in a
            // field the program never writes: its undo history would only grow.
            for (int i = 0; i < 2; ++i) {
                note("the longest text a field holds, pasted and cleared");
                type(digits(100));
                doubleText(7);
                key(kSelectAll);
                key(kBackSpaceKey);
                settle();
            }
        }
        key(kSelectAll);
        type("40");
        keys(kTabKey, 11);
        type("p");
        key(kReturnKey);
        settle();
        if (find(kDatiName)) throw Fault{"confirming did not close the parameter window"};
    }

    void memoryRounds(int rounds) {
        stage_ = "the start";
        confirmShortGame(false);
        // From the board's first control to "Giorno successivo".
        keys(kTabKey, 9);
        settle();
        std::vector<long> samples;
        for (int round = 1; round <= rounds; ++round) {
            stage_ = "round " + std::to_string(round) + " of the memory rounds";
            oneRound();
            samples.push_back(rssKb());
        }
        judgeMemory(samples);
    }

    void oneRound() {
        note("three days, the suggestion first");
        type("s");
        keys(kSpaceKey, 3);
        settle();
        // The warehouse's order, 22 fields on, then back.
        keys(kTabKey, 22);
        type("5");
        keys(kBackTabKey, 22);
        note("the automatic run to the last day");
        type("a");
        settle();
        for (const Key& window : {kF2Key, kF3Key}) {
            note(std::string("opened and closed the window of ") + window.name);
            if (const std::optional<Window> b = board()) activate(*b);
            const std::size_t before = visible().size();
            key(window);
            try {
                waitFor([&] { return visible().size() > before; }, milliseconds(10000),
                        std::string(window.name) + " opened no window; windows up:");
            } catch (Fault& f) {
                f.what += up();
                throw;
            }
            settle();
            const std::vector<Window> shown = visible();
            d_.askToClose(shown.back().id);
            settle();
        }
        if (const std::optional<Window> b = board()) activate(*b);
        note("Nuova from the menu, the game not saved");
        key(kAltP);
        settle();
        type("n");
        waitFor([&] { return find(kBoxName).has_value(); }, milliseconds(10000),
                "Nuova did not ask about the game played");
        settle();
        activate(*find(kBoxName));
        key(kAltN);
        confirmShortGame(true);
    }

    // A leak grows by about the same amount in every round; the program's own working set
    // settles after the first rounds (caches, the allocator's pools). Growth in most of the
    // later rounds that adds up past a megabyte is a leak. Under AddressSanitizer the
    // allocator keeps memory its own way (it grows by most of a megabyte a round with no
    // leak at all): there the figures are shown, and LeakSanitizer judges at the end.
    void judgeMemory(const std::vector<long>& samples) const {
        std::ostringstream shown;
        for (const long s : samples) shown << ' ' << s;
        if (sanitized()) {
            std::printf("memory (kB) after each round, not judged under AddressSanitizer:%s\n", shown.str().c_str());
            return;
        }
        std::printf("memory (kB) after each round:%s\n", shown.str().c_str());
        constexpr std::size_t kSettling = 3;
        constexpr long kLeakKb = 1024;
        constexpr long kStepKb = 64;
        if (samples.size() < kSettling + 3) return;
        std::size_t grew = 0;
        for (std::size_t i = kSettling; i < samples.size(); ++i) grew += samples[i] > samples[i - 1] + kStepKb;
        const long growth = samples.back() - samples[kSettling - 1];
        const std::size_t later = samples.size() - kSettling;
        if (growth > kLeakKb && grew * 4 >= later * 3)
            throw Fault{"memory grows round after round, " + std::to_string(growth) + " kB over the last " +
                        std::to_string(later) + " rounds:" + shown.str() + " kB"};
    }

    bool sanitized() const {
        std::ifstream maps("/proc/" + std::to_string(pid_) + "/maps");
        std::string line;
        while (std::getline(maps, line))
            if (line.find("libasan") != std::string::npos) return true;
        return false;
    }

    // ---- random events ----

    void randomEvents(int events, std::uint64_t seed) {
        inRandomEvents_ = true;
        Random random(seed);
        const std::vector<std::string> typed = texts();
        int missed = 0;
        long peak = 0;
        for (int event = 1; event <= events; ++event) {
            stage_ = "random event " + std::to_string(event);
            // The same draws for every event, whatever it turns out to be.
            std::array<std::uint32_t, 8> r{};
            for (auto& v : r) v = static_cast<std::uint32_t>(random.next() >> 32);
            bringBack();
            const std::uint32_t kind = r[0] % 100;
            if (kind < 34) {
                missed += !randomClick(r[1], r[2], r[3]);
            } else if (kind < 37) {
                missed += !closeInFront();
            } else if (kind < 39) {
                missed += !minimise(r[1]);
            } else {
                const bool reached = focusProgram();
                missed += !reached;
                if (kind < 82) {
                    const Key& k = kKeys[r[1] % kKeys.size()];
                    note(std::string("key ") + k.name);
                    key(k);
                } else if (kind < 96) {
                    const std::string& t = typed[r[1] % typed.size()];
                    note("type " + t.substr(0, 40) + " (" + std::to_string(decode(t).size()) + " characters)");
                    type(t);
                } else {
                    note("double the focused text");
                    doubleText(static_cast<int>(r[1] % 4) + 1);
                }
            }
            settle();
            closeBoxes(r[4]);
            peak = std::max(peak, rssKb());
            // Not a leak test: a runaway that would take the machine down.
            if (peak > 3L * 1024 * 1024) throw Fault{"the program holds " + std::to_string(peak) + " kB"};
        }
        // What was sent where, in one number: the same seed gives the same one.
        inRandomEvents_ = false;
        std::printf(
            "random events: %d, %d reached no window, %d boxes answered, %d minimised windows brought back, "
            "peak %ld kB, digest %016llx\n",
            events, missed, answered_, broughtBack_, peak, static_cast<unsigned long long>(digest_));
        if (missed > std::max(3, events / 20))
            throw Fault{std::to_string(missed) + " of " + std::to_string(events) + " events reached no window"};
    }

    // The close box of the window in front, as the window manager has it pressed: the way
    // out of the parameter window in view mode, which no key closes. Not the board's: that
    // is the end of the run.
    bool closeInFront() {
        const std::vector<Window> shown = visible();
        for (auto w = shown.rbegin(); w != shown.rend(); ++w) {
            if (w->id == boardId()) continue;
            note("closed \"" + w->name + "\" through the window manager");
            d_.askToClose(w->id);
            return true;
        }
        note("nothing in front of the board to close");
        return true;
    }

    // A window minimised, as its frame's button does; the next event brings it back.
    bool minimise(std::uint32_t which) {
        const std::vector<Window> shown = visible();
        if (shown.empty()) return false;
        const Window& w = shown[which % shown.size()];
        note("minimised \"" + w.name + "\"");
        d_.tellRoot(w.id, d_.atom("WM_CHANGE_STATE"), {3 /* IconicState */, 0, 0, 0, 0});
        return true;
    }

    // A click at a random point of a random window of the program; if another window covers
    // that point, at the same place in the topmost window. Whether it reached the program.
    bool randomClick(std::uint32_t which, std::uint32_t rx, std::uint32_t ry) {
        const std::vector<Window> shown = visible();
        if (shown.empty()) return false;
        for (const Window& w : {shown[which % shown.size()], shown.back()}) {
            if (w.width <= 0 || w.height <= 0) continue;
            const int x = w.x + static_cast<int>(rx % static_cast<std::uint32_t>(w.width));
            const int y = w.y + static_cast<int>(ry % static_cast<std::uint32_t>(w.height));
            if (!isProgramWindow(d_.deepestAt(x, y), shown)) continue;
            note("click in \"" + w.name + "\" at " + std::to_string(x - w.x) + "," + std::to_string(y - w.y));
            click(x, y);
            return true;
        }
        note("a click that found no window of the program");
        return false;
    }

    // Every box that came up is answered, Return or Escape, up to five in a row.
    void closeBoxes(std::uint32_t draws) {
        for (int i = 0; i < 5; ++i) {
            const std::optional<Window> box = find(kBoxName);
            if (!box) return;
            activate(*box);
            const bool enter = (draws >> i) & 1;
            note(enter ? "answered a box with Return" : "answered a box with Escape");
            ++answered_;
            key(enter ? kReturnKey : kEscapeKey);
            settle();
        }
    }

    // ---- the end ----

    // Whatever is up, the board is asked to close through the window manager, once; the
    // question about the game is answered "Non salvare", and the program has to end.
    void closeBoard() {
        stage_ = "closing the board";
        bringBack();
        const std::optional<Window> b = board();
        if (!b) throw Fault{"the board window is gone"};
        note("asked the window manager to close the board");
        d_.askToClose(b->id);
        // The question comes up in front of everything else; a box left under it goes with
        // the board. A second answer is for a question that was up before the close.
        for (int answers = 0; answers < 2 && settled(); ++answers) {
            const std::vector<Window> shown = visible();
            if (shown.empty() || shown.back().name != kBoxName) break;
            d_.activate(shown.back().id);
            if (!settled()) break;
            note("answered the question with alt+n");
            key(kAltN);
        }
        const auto deadline = Clock::now() + milliseconds(20000);
        while (alive()) {
            if (Clock::now() > deadline) {
                throw Fault{"closing the board did not end the program; windows up:" + up()};
            }
            std::this_thread::sleep_for(milliseconds(20));
        }
    }

    Display& d_;
    pid_t pid_;
    Keyboard keyboard_;
    std::deque<std::string> log_;
    std::string stage_ = "the start";
    int broughtBack_ = 0;
    int answered_ = 0;
    xcb_window_t boardId_ = XCB_NONE;
    bool inRandomEvents_ = false;
    std::uint64_t digest_ = 0xcbf29ce484222325ull;
};

int usage() {
    std::fprintf(stderr,
                 "usage: x_monkey run PID EVENTS SEED [ROUNDS]\n"
                 "       x_monkey ping WINDOW [TIMEOUT_MS]\n"
                 "       x_monkey close WINDOW\n"
                 "       x_monkey windows PID\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string command = argv[1];
    try {
        Display display;
        if (command == "ping") {
            const auto window = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
            return display.ping(window, milliseconds(argc > 3 ? std::atoi(argv[3]) : 10000)) ? 0 : 1;
        }
        if (command == "windows") {
            // The program's top-level windows, bottom to top: "ID NAME" a line.
            const auto pid = static_cast<pid_t>(std::atol(argv[2]));
            const xcb_atom_t pidAtom = display.atom("_NET_WM_PID");
            for (const std::uint32_t id :
                 display.cardinals(display.root(), display.atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW)) {
                const auto owner = display.cardinals(id, pidAtom, XCB_ATOM_CARDINAL);
                auto attributes = reply(
                    xcb_get_window_attributes_reply(display.c(), xcb_get_window_attributes(display.c(), id), nullptr));
                if (owner.empty() || static_cast<pid_t>(owner[0]) != pid || !attributes ||
                    attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                    continue;
                std::printf("%u %s\n", id, display.name(id).c_str());
            }
            return 0;
        }
        if (command == "close") {
            display.askToClose(static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0)));
            return 0;
        }
        if (command == "run" && argc >= 5) {
            const auto pid = static_cast<pid_t>(std::atol(argv[2]));
            const int events = std::atoi(argv[3]);
            const std::uint64_t seed = std::strtoull(argv[4], nullptr, 10);
            const int rounds = argc > 5 ? std::atoi(argv[5]) : 8;
            Monkey monkey(display, pid);
            return monkey.run(events, seed, rounds);
        }
    } catch (const Fault& f) {
        std::printf("FAILED: %s\n", f.what.c_str());
        return 1;
    }
    return usage();
}
