#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace db {

// A thread that has caught up with the one handing it rows waits, under the lock, until many handings
// are ahead or no more come, but at most longest for so many: then for one. It does not wake for each,
// as on a busy machine every wakeup waits for a core. wanted tells the handing thread, under the lock,
// when to wake it; 0 while it does not wait.
template <typename Ahead, typename Ended>
void waitForHandings(std::condition_variable &changed, std::unique_lock<std::mutex> &lock, size_t &wanted, size_t many,
                     std::chrono::milliseconds longest, Ahead ahead, Ended ended)
{
    const auto enough = [&] { return ahead() >= wanted || ended(); };
    wanted = many;
    if (!changed.wait_for(lock, longest, enough)) {
        wanted = 1;
        changed.wait(lock, enough);
    }
    wanted = 0;
}

} // namespace db
