#include "core/guard.hpp"

#include <cstdio>
#include <exception>

#include "core/error.hpp"

namespace fornaval {

namespace {

void report(Services& services, std::string_view message) noexcept {
    try {
        services.showError(errorBoxText(message));
    } catch (const std::exception& e) {
        // Not even a box could be shown (out of memory, most likely): say it where we can.
        std::fprintf(stderr, "Fornaval: %.*s (%s)\n", static_cast<int>(message.size()), message.data(), e.what());
    } catch (...) {
        std::fprintf(stderr, "Fornaval: %.*s\n", static_cast<int>(message.size()), message.data());
    }
}

}  // namespace

void guarded(Services& services, const std::function<void()>& action) noexcept {
    try {
        action();
    } catch (const Error& e) {
        // The whole message: a typed text quoted in it may hold NUL characters.
        report(services, e.message());
    } catch (const std::exception& e) {
        // Not one of ours (out of memory, say): still no reason to lose the game.
        report(services, e.what());
    } catch (...) {
        report(services, "Errore interno del programma");
    }
}

}  // namespace fornaval
