#pragma once

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TPdfCompressor;

/// The name the pool's threads carry (in /proc, debuggers and profilers).
inline constexpr char PdfCompressThreadName[] = "pdf-compress";

/// One stream handed to a TPdfStreamPool: its bytes until they are compressed, then the
/// compressed stream or what went wrong. Only the pool touches it until Result returns.
struct TPdfStreamJob {
    enum class TState { Queued, Running, Done, Dropped };
    QByteArray Input; ///< shares the caller's bytes; a later change to them detaches
    QByteArray Output;
    std::exception_ptr Error;
    TState State = TState::Queued;
};

/// Compresses the independent streams of a PDF file on background threads while the caller
/// goes on laying out pages, and lets the caller's thread help once it waits for a result. The
/// bytes of a stream do not depend on which thread compressed it, so the file is the same
/// whatever the timing. Threads start with the first job and end in Stop (or the destructor),
/// so that none outlives a save.
class TPdfStreamPool {
public:
    TPdfStreamPool();
    /// Stops: queued jobs are dropped, running ones are waited for.
    ~TPdfStreamPool();
    TPdfStreamPool(const TPdfStreamPool&) = delete;
    TPdfStreamPool& operator=(const TPdfStreamPool&) = delete;

    /// Queues Input for compression (starting the threads when none runs) and returns its job.
    std::shared_ptr<TPdfStreamJob> Submit(QByteArray Input);
    /// The compressed stream of a job from Submit, compressing queued jobs on the calling thread
    /// while it is not done. Rethrows what the job's compression threw.
    const QByteArray& Result(TPdfStreamJob& Job);
    /// Drops the queued jobs, waits for the running ones and ends the threads. Jobs already done
    /// keep their results, a dropped one is compressed by Result when asked for; a later Submit
    /// starts the threads again.
    void Stop() noexcept;

private:
    void Work();
    /// Takes the next queued job, marked running, or null; the lock is held.
    std::shared_ptr<TPdfStreamJob> Take();
    /// Compresses a running job outside the lock and marks it done under it.
    void Run(TPdfStreamJob& Job, std::unique_ptr<TPdfCompressor>& Compressor,
             std::unique_lock<std::mutex>& Lock);

    std::mutex FMutex;
    std::condition_variable FQueued;
    std::condition_variable FDone;
    std::deque<std::shared_ptr<TPdfStreamJob>> FQueue;
    std::vector<std::thread> FThreads;
    bool FStopping = false;
    // The compressor of the thread that waits for results; background threads own theirs.
    std::unique_ptr<TPdfCompressor> FCallerCompressor;
};
