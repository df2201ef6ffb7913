#pragma once

#include "DataCells.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class SqlDialect;

// Types and stores the values a query reads, on a thread of its own, so that reading the next rows goes
// on meanwhile: the values come in as the driver gives them, row by row, and leave as DataCells in the
// fields' types (SqlDialect::fromDatabase).
class CellStoreThread
{
public:
    CellStoreThread(const SqlDialect &dialect, const QList<QMetaType::Type> &types);
    // Stops the thread; what was not finished is dropped.
    ~CellStoreThread();
    CellStoreThread(const CellStoreThread &) = delete;
    CellStoreThread &operator=(const CellStoreThread &) = delete;

    // The next value, in row-major order.
    void add(QVariant &&value)
    {
        FBatch.append(std::move(value));
        if (FBatch.size() >= FBatchSize)
            handOver();
    }
    // Every value added, stored.
    DataCells finish();

private:
    void handOver();
    void store();

    const SqlDialect &FDialect;
    const QList<QMetaType::Type> FTypes;
    const qsizetype FBatchSize;
    QList<QVariant> FBatch;
    DataCells FCells;

    std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<QList<QVariant>> FQueue;
    std::vector<QList<QVariant>> FEmptied; // stored batches, kept for filling again
    bool FClosed = false;
    std::thread FThread;
};
