/*
 * Runs a table's rows through a bounded queue: a reader thread collects the rows from
 * source.readRows into batches of kBatchRows and pushes them, while the calling thread pops
 * batches and hands each row to onRow in order. Queue keeps the shared state under one mutex and
 * one condition variable. finish marks the reader's end and carries its error, and stop tells a
 * blocked reader to give up. Both threads are joined before any error leaves pipeRows.
 */
#include "tools/jetread/RowPipeline.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace tabulon::jetread {

namespace {

constexpr size_t kBatchRows = 256;
constexpr size_t kBatchesAhead = 8; // bounds the memory a slow writer lets pile up

using Batch = std::vector<std::vector<Cell>>;

struct Stopped {}; // the writer failed: the reader gives up quietly

class Queue {
public:
    void push(Batch batch) {
        std::unique_lock lock(m_mutex);
        // A full queue (8 batches, about 2048 rows) blocks the reader here until the writer pops a
        // batch or stops.
        m_changed.wait(lock, [&] { return m_stopped || m_batches.size() < kBatchesAhead; });
        if (m_stopped) throw Stopped{};
        m_batches.push_back(std::move(batch));
        m_changed.notify_all();
    }
    // False once the reader has finished and every batch is taken.
    bool pop(Batch& out) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_finished || !m_batches.empty(); });
        // Batches still queued when the reader finished, even after a reader error, are handed out
        // before false is returned.
        if (m_batches.empty()) return false;
        out = std::move(m_batches.front());
        m_batches.pop_front();
        m_changed.notify_all();
        return true;
    }
    void finish(std::exception_ptr error) {
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_error = error;
        m_changed.notify_all();
    }
    void stop() {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_changed.notify_all();
    }
    std::exception_ptr error() {
        std::lock_guard lock(m_mutex);
        return m_error;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_batches;
    bool m_finished = false;
    bool m_stopped = false;
    std::exception_ptr m_error;
};

} // namespace

void pipeRows(AccessSource& source, const SourceTable& table,
              const std::function<void(const std::vector<Cell>&)>& onRow) {
    Queue queue;
    std::thread reader([&] {
        std::exception_ptr error;
        try {
            Batch batch;
            batch.reserve(kBatchRows);
            source.readRows(table, [&](const std::vector<Cell>& cells) {
                batch.push_back(cells);
                if (batch.size() == kBatchRows) {
                    queue.push(std::move(batch));
                    // Reassigned because a moved-from vector is not guaranteed to be empty.
                    batch = Batch();
                    batch.reserve(kBatchRows);
                }
            });
            if (!batch.empty()) queue.push(std::move(batch));
        } catch (const Stopped&) {
        } catch (...) {
            error = std::current_exception();
        }
        // Reached on success, on Stopped (the error stays null) and on any other failure, so pop
        // is woken once the reader ends.
        queue.finish(error);
    });
    try {
        Batch batch;
        while (queue.pop(batch))
            for (const auto& row : batch)
                onRow(row);
    } catch (...) {
        // Stop must come before join: a reader blocked in push would otherwise never return, and
        // join would hang.
        queue.stop();
        reader.join();
        throw;
    }
    reader.join();
    if (auto error = queue.error()) std::rethrow_exception(error);
}

} // namespace tabulon::jetread
