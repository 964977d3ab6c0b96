#pragma once

#include <functional>

#include "core/services.hpp"

namespace fornaval {

// Every entry into the program on behalf of the user goes through here: the handlers,
// the windows' events and the headless driver. Whatever the action throws is shown in
// the error box and the program goes on; a modal window that was open stays open.
// Nothing escapes, so no exception unwinds through a window toolkit's frames.
void guarded(Services& services, const std::function<void()>& action) noexcept;

}  // namespace fornaval
