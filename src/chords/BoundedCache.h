#pragma once

#include <QHash>
#include <QString>

#include <mutex>

/// Answers kept per chord key, shared by every thread (the exports resolve chords from worker
/// threads). Chord names are typed freely, so the number kept is bounded: when full, the cache
/// starts afresh.
template <typename TValue> class TBoundedCache {
public:
    explicit TBoundedCache(qsizetype capacity = 4096) : FCapacity(capacity) {}

    /// The kept answer for `key`, or `make()` kept for next time. `make` runs unlocked, so two
    /// threads may both work out a new key; both get the same answer.
    template <typename TMake> TValue Get(const QString& key, TMake&& make) {
        {
            const std::lock_guard lock(FMutex);
            const auto it = FKnown.constFind(key);
            if (it != FKnown.constEnd())
                return *it;
        }
        TValue value = make();
        const std::lock_guard lock(FMutex);
        if (FKnown.size() >= FCapacity)
            FKnown.clear();
        FKnown.insert(key, value);
        return value;
    }

private:
    std::mutex FMutex;
    QHash<QString, TValue> FKnown;
    qsizetype FCapacity;
};
