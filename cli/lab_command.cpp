// fornaval-sim lab: the lab's front end (console/lab_front.hpp) on this machine's threads.

#include <atomic>
#include <csignal>
#include <new>

#include "cli/commands.hpp"
#include "console/lab_front.hpp"
#include "console/output.hpp"
#include "core/error.hpp"
#include "files/gamefile.hpp"
#include "files/text.hpp"

namespace fornaval::cli {

using console::InterruptGuard;
using console::LabRequest;
using console::ProgressBar;
using console::reportLab;
using console::reportNoMemory;

// prepareLab checks the options and reads the scenario into r; a nonzero status from it ends the
// run before any game is played. The guard and the bar live only inside the try block, so SIGINT
// gets its earlier handling back and the progress line is wiped before reportLab prints anything.
int runLab(const LabOptions& o) {
    LabRequest r;
    if (const int status = prepareLab(
            o, [](const std::string& path) { return readGameFile(path); }, r))
        return status;
    const unsigned jobs = threadsToUse(o.jobsGiven, o.jobs);
    LabResult result;
    try {
        std::atomic<bool> interrupted{false};
        InterruptGuard guard(interrupted, {SIGINT});
        ProgressBar bar;
        result = fornaval::runLab(r.setup, jobs, &interrupted,
                                  [&bar](std::uint64_t done, std::uint64_t total) { bar.update(done, total); });
    } catch (const Error& e) {
        complain(escaped(e.message()));
        return 2;
    } catch (const std::bad_alloc&) {
        // Running out of memory during the games gives status 2 with a hint, not a crash.
        return reportNoMemory();
    }
    try {
        // reportLab returns 130 for a stopped lab; building its CSV can still run out of memory.
        return reportLab(o, r, result);
    } catch (const std::bad_alloc&) {
        return reportNoMemory();
    }
}

}  // namespace fornaval::cli
