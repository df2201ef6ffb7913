/*
 * Moves values from the reading thread to a storing thread in batches of whole rows. add() fills
 * FBatch on the reader's thread; handOver() queues it under FLock, waiting while MaxQueued batches
 * wait, and takes back an emptied list when one is free. store() takes batches in order and
 * appends each converted value to FCells, which finish() returns after joining.
 */
#include "CellStoreThread.h"

#include "SqlDialect.h"

namespace {

// Batches of about 16,000 values; at most a few wait, so memory stays bounded when storing lags behind.
constexpr qsizetype BatchValues = 16384;
constexpr size_t MaxQueued = 8;

} // namespace

// The batch size is a multiple of the column count, so each batch starts a row: 3 columns give
// 5461 × 3 = 16383 values. FThread is declared last, so the thread starts after every member it
// uses exists.
CellStoreThread::CellStoreThread(const SqlDialect &dialect, const QList<QMetaType::Type> &types)
    : FDialect(dialect), FTypes(types),
      FBatchSize(types.isEmpty() ? BatchValues
                                 : qMax<qsizetype>(1, BatchValues / types.size()) * types.size()),
      FCells(types), FThread([this] { store(); })
{
    FBatch.reserve(FBatchSize);
}

CellStoreThread::~CellStoreThread()
{
    {
        const std::lock_guard lock(FLock);
        FClosed = true;
        // Clearing the queue makes store() return at its next wait instead of storing what
        // remains.
        FQueue.clear();
    }
    FChanged.notify_all();
    if (FThread.joinable())
        FThread.join();
}

void CellStoreThread::handOver()
{
    QList<QVariant> next;
    {
        std::unique_lock lock(FLock);
        FChanged.wait(lock, [this] { return FQueue.size() < MaxQueued || FClosed; });
        FQueue.push_back(std::move(FBatch));
        if (!FEmptied.empty()) {
            next = std::move(FEmptied.back());
            FEmptied.pop_back();
        }
    }
    FChanged.notify_all();
    // When no emptied list was free, next is a new empty list.
    FBatch = std::move(next);
    FBatch.reserve(FBatchSize);
}

DataCells CellStoreThread::finish()
{
    if (!FBatch.isEmpty())
        handOver();
    {
        const std::lock_guard lock(FLock);
        FClosed = true;
    }
    FChanged.notify_all();
    FThread.join();
    return FCells;
}

void CellStoreThread::store()
{
    const int columns = int(FTypes.size());
    for (;;) {
        QList<QVariant> batch;
        {
            std::unique_lock lock(FLock);
            FChanged.wait(lock, [this] { return !FQueue.empty() || FClosed; });
            if (FQueue.empty())
                return;
            batch = std::move(FQueue.front());
            FQueue.pop_front();
        }
        FChanged.notify_all();
        for (qsizetype i = 0; i < batch.size(); ++i) {
            const int column = int(i % columns);
            FCells.append(column, FDialect.fromDatabase(std::move(batch[i]), FTypes.at(column)));
        }
        // The emptied batch goes back to be filled again: no allocation per batch.
        batch.clear();
        const std::lock_guard lock(FLock);
        FEmptied.push_back(std::move(batch));
    }
}
