/*
 * Hands the parts after the first to threads, does part 0 itself and then joins, so `work` and
 * what it refers to need to live only until the call returns.
 */
#include "SideBySide.h"
#include <QThread>
#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

void sideBySide(int count, const std::function<void(int)>& work) {
    std::vector<std::thread> threads;
    threads.reserve(std::size_t(std::max(count - 1, 0)));
    for (int k = 1; k < count; ++k) {
        try {
            threads.emplace_back(work, k);
        } catch (const std::system_error&) {
            work(k);
        }
    }
    // A count of 0 or less runs nothing.
    if (count > 0)
        work(0);
    for (std::thread& thread : threads)
        thread.join();
}

int partsForLongJob(int most) {
    return std::clamp(QThread::idealThreadCount(), 1, std::max(most, 1));
}

} // namespace platform
