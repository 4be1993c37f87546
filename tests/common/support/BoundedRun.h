#pragma once

// Runs work that must not hang (reading a FIFO or a device) under a watchdog.
// The work runs on the calling thread, as it does in the program; a read that
// never ends cannot be cancelled, so when the generous bound passes the
// watchdog ends the test executable with a failure message instead of letting
// the whole run hang. This bounds the test; it measures nothing.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

inline void runBounded(const std::function<void()> &work, const char *what,
                       std::chrono::seconds bound = std::chrono::seconds(60))
{
    std::mutex m;
    std::condition_variable cv;
    bool finished = false;
    std::thread watchdog([&] {
        std::unique_lock lock(m);
        if (!cv.wait_for(lock, bound, [&] { return finished; })) {
            std::fprintf(stderr, "FAILED: %s did not return; ending the test run\n", what);
            std::fflush(stderr);
            std::_Exit(3);
        }
    });
    work();
    {
        const std::lock_guard lock(m);
        finished = true;
    }
    cv.notify_one();
    watchdog.join();
}
