/*
 * Rank 0 and the other ranks share out the lab's units by MPI messages, and only each process's
 * main thread calls MPI. In Coordinator::run one counter under one mutex feeds both this rank's
 * own game threads and kWork messages to the other ranks. Their kResult or kFailed replies, like
 * the local games, go into one LabTally under that mutex. serve, on every other rank, sends kReady
 * first, then feeds a queue that its game threads block on and sends back what they leave in an
 * outbox. finish ends the exchange: kFinish to each rank, then everything is drained up to that
 * rank's kBye.
 */
#include "mpi/ranks.hpp"

#include <mpi.h>

#include <bit>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/error.hpp"

namespace fornaval::mpi {

namespace {

// What the ranks tell each other. To rank 0: ready for so many units, a unit's games, a
// unit's failing game (its message follows), Ctrl-C here, and goodbye. From rank 0: a
// unit to play, and the exit status that ends the job.
enum Tag : int { kReady = 1, kWork, kResult, kFailed, kFailedText, kStopped, kFinish, kBye };

// How long a main thread sleeps when no message waits: nothing beside a unit's games
// (a unit waits behind each one under way), and no core spent on waiting.
constexpr auto kIdle = std::chrono::microseconds(200);

void send(const std::vector<std::uint64_t>& words, int to, Tag tag) {
    MPI_Send(words.data(), static_cast<int>(words.size()), MPI_UINT64_T, to, tag, MPI_COMM_WORLD);
}

void sendText(const std::string& text, int to) {
    MPI_Send(text.data(), static_cast<int>(text.size()), MPI_CHAR, to, kFailedText, MPI_COMM_WORLD);
}

// Non-blocking: the status gives the source, tag and size, so the message can be read in full with
// no buffer guessed in advance.
std::optional<MPI_Status> probe(int from) {
    int waiting = 0;
    MPI_Status status;
    MPI_Iprobe(from, MPI_ANY_TAG, MPI_COMM_WORLD, &waiting, &status);
    if (!waiting) return std::nullopt;
    return status;
}

// Receives the message probed, of words or of text (kFailedText).
std::vector<std::uint64_t> receive(const MPI_Status& probed) {
    // Sized from the probed status, so the vector holds exactly the message that was matched by
    // its source and tag.
    int count = 0;
    MPI_Get_count(&probed, MPI_UINT64_T, &count);
    std::vector<std::uint64_t> words(static_cast<std::size_t>(count));
    MPI_Recv(words.data(), count, MPI_UINT64_T, probed.MPI_SOURCE, probed.MPI_TAG, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    return words;
}

// Waits for the text that follows a kFailed; MPI keeps messages from one sender in order, so it is
// that unit's text.
std::string receiveText(int from) {
    MPI_Status probed;
    MPI_Probe(from, kFailedText, MPI_COMM_WORLD, &probed);
    int count = 0;
    MPI_Get_count(&probed, MPI_CHAR, &count);
    std::string text(static_cast<std::size_t>(count), '\0');
    MPI_Recv(text.data(), count, MPI_CHAR, from, kFailedText, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    return text;
}

// A unit's games as words: each figure's bits, so that rank 0 sums up the very doubles
// that were played.
std::vector<std::uint64_t> encode(std::uint64_t unit, const std::vector<LabGame>& games) {
    // Layout: unit, count, then profit, fillRate and lost for each game; two games make 2 + 3·2 =
    // 8 words.
    std::vector<std::uint64_t> words = {unit, games.size()};
    words.reserve(2 + 3 * games.size());
    for (const LabGame& g : games)
        for (double v : {g.profit, g.fillRate, g.lost}) words.push_back(std::bit_cast<std::uint64_t>(v));
    return words;
}

[[noreturn]] void malformed(int from) {
    throw Error("rank " + std::to_string(from) + " sent a message that is not the lab's");
}

LabUnitGames decode(const std::vector<std::uint64_t>& words, int from) {
    // The count is checked against the length before any resize: 8 words pass only with words[1]
    // == 2. The unit in words[0] is read by the caller.
    if (words.size() < 2 || words.size() != 2 + 3 * words[1]) malformed(from);
    LabUnitGames out;
    out.games.resize(words[1]);
    for (std::size_t i = 0; i < out.games.size(); ++i) {
        out.games[i].profit = std::bit_cast<double>(words[2 + 3 * i]);
        out.games[i].fillRate = std::bit_cast<double>(words[3 + 3 * i]);
        out.games[i].lost = std::bit_cast<double>(words[4 + 3 * i]);
    }
    return out;
}

}  // namespace

// Only references are kept: the plan and the flag must outlive the coordinator.
Coordinator::Coordinator(const LabPlan& plan, unsigned jobs, int ranks, const std::atomic<bool>& interrupted)
    : plan_(plan), jobs_(jobs), ranks_(ranks), interrupted_(interrupted) {}

LabResult Coordinator::run(const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
    LabTally tally(plan_);
    std::mutex lock;
    // The next unit to hand out; read and advanced only under `lock`, by the local threads and the
    // main thread alike.
    std::uint64_t next = 0;
    // Units go out in order, to this rank's threads and to the others alike. After a
    // failure none goes out; those under way run to their end, so the first failure in
    // the order of play is found, whoever plays what.
    const auto unitsLeft = [&] { return !tally.failed() && next != plan_.units(); };  // the lock held
    const auto take = [&]() -> std::optional<std::uint64_t> {
        std::lock_guard<std::mutex> guard(lock);
        if (!unitsLeft()) return std::nullopt;
        return next++;
    };
    // Called from this rank's game threads and from the main thread, so progress runs under the
    // lock, on whichever thread delivers.
    const auto deliver = [&](std::uint64_t unit, LabUnitGames&& games) {
        std::lock_guard<std::mutex> guard(lock);
        tally.add(unit, std::move(games));
        if (progress) progress(tally.played(), plan_.games());
    };

    // `stop` cuts the local games short; `localDone` tells the main thread that the local thread
    // has returned.
    std::atomic<bool> stop{false}, localDone{false};
    std::exception_ptr localTrouble;
    std::thread local([&] {
        try {
            playLabUnits(plan_, jobs_, take, deliver, &stop);
        } catch (...) {
            localTrouble = std::current_exception();
        }
        localDone.store(true);
    });

    // Units sent to each rank and not yet answered; entry 0 stays zero, as rank 0 sends itself
    // nothing.
    std::vector<std::uint64_t> outstanding(static_cast<std::size_t>(ranks_), 0);
    const auto handOut = [&](int to) {
        if (const auto unit = take()) {
            send({*unit}, to, kWork);
            ++outstanding[static_cast<std::size_t>(to)];
        }
    };
    const auto settle = [&](int from, std::uint64_t unit, LabUnitGames&& games) {
        std::uint64_t& open = outstanding[static_cast<std::size_t>(from)];
        // A reply is taken only for a unit that rank has open and that exists, so a stray message
        // never reaches the tally.
        if (open == 0 || unit >= plan_.units()) malformed(from);
        --open;
        deliver(unit, std::move(games));
    };

    bool stopped = false;
    try {
        while (!(localDone.load() && localTrouble)) {
            if (interrupted_.load()) stopped = true;
            bool busy = false;
            // Every waiting message is drained before the end is checked; once stopped, no more
            // are read here and finish takes the rest.
            for (std::optional<MPI_Status> m; !stopped && (m = probe(MPI_ANY_SOURCE));) {
                busy = true;
                const int from = m->MPI_SOURCE;
                // Text is valid only right after a kFailed, which reads it itself.
                if (m->MPI_TAG == kFailedText) malformed(from);
                const std::vector<std::uint64_t> words = receive(*m);
                switch (m->MPI_TAG) {
                    case kReady:
                        if (words.size() != 1) malformed(from);
                        // A rank ready for jobs + 1 units, say 5, gets up to five at once, fewer
                        // when the units run out or one has failed.
                        for (std::uint64_t k = 0; k < words[0]; ++k) handOut(from);
                        break;
                    case kResult:
                        settle(from, words.at(0), decode(words, from));
                        // Each reply earns the next unit, which keeps that rank's threads fed.
                        handOut(from);
                        break;
                    case kFailed: {
                        if (words.size() != 2) malformed(from);
                        LabUnitGames failed;
                        // Only the count of the failed unit's games is sent, so its games are
                        // default values; the failure text carries the error.
                        failed.games.resize(words[1]);
                        failed.failure = receiveText(from);
                        settle(from, words[0], std::move(failed));
                        break;
                    }
                    // Ctrl-C on any rank stops the whole lab.
                    case kStopped: stopped = true; break;
                    default: malformed(from);
                }
            }
            if (stopped) break;
            const bool away = std::accumulate(outstanding.begin(), outstanding.end(), std::uint64_t(0)) != 0;
            bool more = false;
            {
                std::lock_guard<std::mutex> guard(lock);
                more = unitsLeft();
            }
            // The lab is done only when the local thread has returned, no unit is away, and none
            // is left to hand out (or one has failed).
            if (localDone.load() && !away && !more) break;
            if (!busy) std::this_thread::sleep_for(kIdle);
        }
    } catch (...) {
        stop.store(true);
        local.join();
        throw;
    }
    if (stopped) stop.store(true);
    local.join();
    // A local failure takes precedence over a stop.
    if (localTrouble) std::rethrow_exception(localTrouble);
    if (stopped) {
        LabResult r;
        r.stopped = true;
        r.played = tally.played();
        return r;
    }
    return tally.result();
}

// The status goes to ranks 1 and up, and each one's serve returns it.
void Coordinator::finish(int status) {
    for (int r = 1; r < ranks_; ++r) send({static_cast<std::uint64_t>(status)}, r, kFinish);
    // Whatever a rank sent before it heard is taken in and dropped, up to its goodbye.
    for (int r = 1; r < ranks_; ++r) {
        // Results still in flight are read and dropped, so that no message is left unmatched; text
        // is read as chars, and a rank is done at its kBye.
        for (bool bye = false; !bye;) {
            MPI_Status m;
            MPI_Probe(r, MPI_ANY_TAG, MPI_COMM_WORLD, &m);
            if (m.MPI_TAG == kFailedText) {
                receiveText(r);
            } else {
                receive(m);
                bye = m.MPI_TAG == kBye;
            }
        }
    }
}

int serve(const LabPlan& plan, unsigned jobs, const std::atomic<bool>& interrupted) {
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<std::uint64_t> queue;
    bool closed = false;
    std::deque<std::pair<std::uint64_t, LabUnitGames>> outbox;
    std::atomic<bool> stop{false}, poolDone{false};
    std::exception_ptr trouble;

    // Game threads block here until a unit arrives or close() runs; after close, units still
    // queued are not played.
    const auto take = [&]() -> std::optional<std::uint64_t> {
        std::unique_lock<std::mutex> guard(lock);
        arrived.wait(guard, [&] { return closed || !queue.empty(); });
        if (closed) return std::nullopt;
        const std::uint64_t unit = queue.front();
        queue.pop_front();
        return unit;
    };
    // Game threads only queue their result; the main thread sends it, as only it calls MPI.
    const auto deliver = [&](std::uint64_t unit, LabUnitGames&& games) {
        std::lock_guard<std::mutex> guard(lock);
        outbox.emplace_back(unit, std::move(games));
    };
    // Sets the flags, then wakes every thread waiting in take.
    const auto close = [&] {
        stop.store(true);
        {
            std::lock_guard<std::mutex> guard(lock);
            closed = true;
        }
        arrived.notify_all();
    };
    std::thread pool([&] {
        try {
            playLabUnits(plan, jobs, take, deliver, &stop);
        } catch (...) {
            trouble = std::current_exception();
        }
        poolDone.store(true);
    });

    // Negative until kFinish brings rank 0's exit status, which ends the loop.
    int status = -1;
    try {
        // One unit more than the threads: the next is here by the time one ends.
        send({std::uint64_t(jobs) + 1}, 0, kReady);
        bool told = false;
        while (status < 0) {
            // A failure of the pool leaves through the catch below, which joins it.
            if (poolDone.load() && trouble) std::rethrow_exception(trouble);
            bool busy = false;
            // On Ctrl-C, play stops and rank 0 hears it once; this rank keeps listening until rank
            // 0's kFinish.
            if (interrupted.load() && !told) {
                close();
                send({0}, 0, kStopped);
                told = true;
            }
            std::deque<std::pair<std::uint64_t, LabUnitGames>> done;
            {
                std::lock_guard<std::mutex> guard(lock);
                // Swapped out under the lock, so the sends below run without it while game threads
                // keep delivering.
                done.swap(outbox);
            }
            for (auto& [unit, games] : done) {
                busy = true;
                if (games.stopped) continue;  // only a stop cuts a unit, and rank 0 waits for none then
                if (games.failure) {
                    // The header goes first and the text follows it, in the order rank 0 reads
                    // them.
                    send({unit, games.games.size()}, 0, kFailed);
                    sendText(*games.failure, 0);
                } else {
                    send(encode(unit, games.games), 0, kResult);
                }
            }
            for (std::optional<MPI_Status> m; status < 0 && (m = probe(0));) {
                busy = true;
                if (m->MPI_TAG == kFailedText) malformed(0);
                const std::vector<std::uint64_t> words = receive(*m);
                if (words.size() != 1) malformed(0);
                if (m->MPI_TAG == kWork) {
                    // A unit number out of range is refused before any thread can play it.
                    if (words[0] >= plan.units()) malformed(0);
                    {
                        std::lock_guard<std::mutex> guard(lock);
                        queue.push_back(words[0]);
                    }
                    arrived.notify_one();
                } else if (m->MPI_TAG == kFinish) {
                    status = static_cast<int>(words[0]);
                } else {
                    malformed(0);
                }
            }
            if (!busy) std::this_thread::sleep_for(kIdle);
        }
    } catch (...) {
        close();
        pool.join();
        throw;
    }
    close();
    pool.join();
    // Sent after the join, so no result can follow it; results left in the outbox after kFinish
    // are not sent.
    send({0}, 0, kBye);
    return status;
}

}  // namespace fornaval::mpi
