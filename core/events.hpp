#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// What happens in a game, as its context announces it, and the handles of those who
// listen: a listener holds a Subscription, and stops hearing when it lets it go.
namespace fornaval {

// What a person did at the windows, as the handlers receive it.
enum class UserAction : std::uint8_t {
    calcoloClick,  // "Giorno successivo"
    calcoloKey,    // a key typed on "Giorno successivo"
    NuovaClick,
    VediDatiClick,
    confermaClick,     // "conferma dati"
    confermaKey,       // a key typed on "conferma dati"
    parametersClosed,  // the parameter window's close box
};

// One turn of an automatic run: before its suggestion, before its day step, after it.
enum class TurnStep : std::uint8_t { started, dayStep, ended };

namespace detail {
// The listeners of one kind of event, shared with their subscriptions.
class ListenerList {
public:
    virtual ~ListenerList() = default;
    virtual void remove(std::uint64_t id) = 0;
};
}  // namespace detail

// A listener's hold on one kind of event: it hears the events for as long as this lives
// (or until reset). It may outlive the game it listens to.
class Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            list_ = std::move(other.list_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (const auto list = list_.lock()) list->remove(id_);
        list_.reset();
        id_ = 0;
    }

private:
    template <class... Args>
    friend class Announcer;
    Subscription(std::weak_ptr<detail::ListenerList> list, std::uint64_t id) : list_(std::move(list)), id_(id) {}

    std::weak_ptr<detail::ListenerList> list_;
    std::uint64_t id_ = 0;
};

// Tells each listener of one kind of event, in the order they subscribed. A listener may
// subscribe or let go of a subscription while it hears an event: one that joins hears
// from the next event on, one that leaves hears no more.
template <class... Args>
class Announcer {
public:
    using Listener = std::function<void(Args...)>;

    Announcer() = default;
    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;

    [[nodiscard]] Subscription subscribe(Listener listener) {
        const std::uint64_t id = list_->next++;
        list_->entries.push_back(std::make_unique<Entry>(Entry{id, std::move(listener), true}));
        return Subscription(list_, id);
    }

    // Inline while nobody listens: the day step announces every day.
    void operator()(Args... args) const {
        if (!list_->entries.empty()) [[unlikely]]
            tell(args...);
    }

private:
    [[gnu::noinline]] void tell(Args... args) const {
        List& l = *list_;
        // Entries live on their own, so one can join while another is heard; those that
        // leave are only marked, and swept once nobody is being told.
        ++l.telling;
        struct Done {
            List& l;
            ~Done() {
                if (--l.telling == 0 && l.left) l.sweep();
            }
        } done{l};
        for (std::size_t i = 0, n = l.entries.size(); i < n; ++i) {
            Entry& e = *l.entries[i];
            if (e.live) e.listener(args...);
        }
    }

    struct Entry {
        std::uint64_t id;
        Listener listener;
        bool live;
    };
    struct List final : detail::ListenerList {
        std::vector<std::unique_ptr<Entry>> entries;
        std::uint64_t next = 1;
        int telling = 0;
        bool left = false;

        void remove(std::uint64_t id) override {
            for (auto& e : entries)
                if (e->id == id) e->live = false;
            if (telling == 0) {
                sweep();
            } else {
                left = true;
            }
        }
        void sweep() {
            std::erase_if(entries, [](const std::unique_ptr<Entry>& e) { return !e->live; });
            left = false;
        }
    };

    std::shared_ptr<List> list_ = std::make_shared<List>();
};

}  // namespace fornaval
