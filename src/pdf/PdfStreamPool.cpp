#include "pdf/PdfStreamPool.h"

#include "pdf/PdfCompressor.h"

#include <algorithm>
#include <system_error>

#include <pthread.h>

namespace {

/// Background threads besides the caller's: one core is left for the layout that goes on while
/// they compress, and more than a few only add memory for compressors.
unsigned BackgroundThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 3u);
}

} // namespace

TPdfStreamPool::TPdfStreamPool() = default;

TPdfStreamPool::~TPdfStreamPool() {
    Stop();
}

std::shared_ptr<TPdfStreamJob> TPdfStreamPool::Submit(QByteArray Input) {
    auto job = std::make_shared<TPdfStreamJob>();
    job->Input = std::move(Input);
    std::lock_guard lock(FMutex);
    FQueue.push_back(job);
    if (FThreads.empty()) {
        FStopping = false;
        try {
            for (unsigned i = BackgroundThreads(); i > 0; --i) {
                FThreads.emplace_back([this] { Work(); });
                pthread_setname_np(FThreads.back().native_handle(), PdfCompressThreadName);
            }
        } catch (const std::system_error&) {
            // No thread to be had: the caller's thread compresses everything in Result.
        }
    }
    FQueued.notify_one();
    return job;
}

std::shared_ptr<TPdfStreamJob> TPdfStreamPool::Take() {
    if (FQueue.empty())
        return nullptr;
    std::shared_ptr<TPdfStreamJob> job = std::move(FQueue.front());
    FQueue.pop_front();
    job->State = TPdfStreamJob::TState::Running;
    return job;
}

void TPdfStreamPool::Run(TPdfStreamJob& Job, std::unique_ptr<TPdfCompressor>& Compressor,
                         std::unique_lock<std::mutex>& Lock) {
    // While it runs, only this thread touches the job.
    Lock.unlock();
    try {
        if (!Compressor)
            Compressor = std::make_unique<TPdfCompressor>();
        Job.Output = Compressor->Compress(Job.Input);
    } catch (...) {
        Job.Error = std::current_exception();
    }
    Job.Input = QByteArray(); // the caller's bytes need not stay shared
    Lock.lock();
    Job.State = TPdfStreamJob::TState::Done;
    FDone.notify_all();
}

void TPdfStreamPool::Work() {
    std::unique_ptr<TPdfCompressor> compressor;
    std::unique_lock lock(FMutex);
    for (;;) {
        FQueued.wait(lock, [this] { return FStopping || !FQueue.empty(); });
        if (FStopping)
            break;
        const std::shared_ptr<TPdfStreamJob> job = Take();
        Run(*job, compressor, lock);
    }
    lock.unlock();
}

const QByteArray& TPdfStreamPool::Result(TPdfStreamJob& Job) {
    std::unique_lock lock(FMutex);
    while (Job.State != TPdfStreamJob::TState::Done) {
        // Rather than wait idle, compress what is still queued: the job waited for may be in
        // the queue, or a background thread may be busy with it.
        if (Job.State == TPdfStreamJob::TState::Dropped) {
            Job.State = TPdfStreamJob::TState::Running;
            Run(Job, FCallerCompressor, lock);
        } else if (const std::shared_ptr<TPdfStreamJob> job = Take()) {
            Run(*job, FCallerCompressor, lock);
        } else {
            FDone.wait(lock);
        }
    }
    if (Job.Error)
        std::rethrow_exception(Job.Error);
    return Job.Output;
}

void TPdfStreamPool::Stop() noexcept {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(FMutex);
        FStopping = true;
        for (const std::shared_ptr<TPdfStreamJob>& job : FQueue)
            job->State = TPdfStreamJob::TState::Dropped;
        FQueue.clear();
        threads.swap(FThreads);
    }
    FQueued.notify_all();
    for (std::thread& thread : threads)
        thread.join();
    FCallerCompressor.reset();
}
