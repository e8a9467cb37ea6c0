// Runs a call on several threads released at the same moment, to meet races on a first use.
#pragma once

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

// Starts `count` threads that each wait for one start signal and then run `call(index)`; returns when all
// have ended.
template <class Call>
void RunOnThreadsAtOnce(size_t count, Call call) {
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    threads.reserve(count);
    for (size_t t = 0; t < count; ++t) {
        threads.emplace_back([&go, &call, t] {
            while (!go.load(std::memory_order_acquire)) {
            }
            call(t);
        });
    }
    go.store(true, std::memory_order_release);
    for (std::thread& thread : threads) thread.join();
}
