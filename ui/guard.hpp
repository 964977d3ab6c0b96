#pragma once

#include <functional>

namespace fornaval {
class Services;
}

namespace fornaval::ui {

// Every entry from Qt's event loop into the program goes through here: no exception may
// unwind through Qt's frames. Whatever the action throws is shown in the error box and
// the event loop goes on; a modal window that was open stays open.
void guarded(Services& services, const std::function<void()>& action) noexcept;

}  // namespace fornaval::ui
