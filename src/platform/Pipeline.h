#pragma once

#include <atomic>
#include <exception>
#include <semaphore>
#include <thread>

/// Runs produce(0), produce(1)… on a second thread and consume(0), consume(1)… on the calling
/// one, each consume(i) after produce(i) and produce(i + 2) only after consume(i) — two buffers
/// taking turns — so that making one piece and using the one before share two cores. The first
/// exception on either side ends both and is rethrown here; no thread outlives the call.
template <typename TProduce, typename TConsume>
void RunPipelined(int count, TProduce&& produce, TConsume&& consume) {
    std::counting_semaphore<> free(2);
    std::counting_semaphore<> ready(0);
    std::atomic<bool> stop = false;
    std::exception_ptr failure; // written before `ready` is released, read after it is taken
    std::thread producer([&] {
        for (int i = 0; i < count; ++i) {
            free.acquire();
            if (stop)
                return;
            try {
                produce(i);
            } catch (...) {
                failure = std::current_exception();
                ready.release();
                return;
            }
            ready.release();
        }
    });
    try {
        for (int i = 0; i < count; ++i) {
            ready.acquire();
            if (failure)
                std::rethrow_exception(failure);
            consume(i);
            free.release();
        }
    } catch (...) {
        stop = true;
        free.release(); // wakes the producer if it waits for a buffer
        producer.join();
        throw;
    }
    producer.join();
}
