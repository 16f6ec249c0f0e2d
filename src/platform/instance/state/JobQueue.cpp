#include "JobQueue.h"

#include "JobRun.h"
#include "StateStore.h"
#include "engine/Clock.h"
#include "engine/Instance.h"
#include "engine/Session.h"
#include "storage/Sqlite.h"

#include <chrono>
#include <condition_variable>
#include <list>
#include <map>
#include <thread>

namespace inst::jobs {

namespace {

// How often a queue looks at SYS.JOB$ when nothing wakes it.
constexpr std::chrono::milliseconds kPollInterval{500};

class Queue
{
public:
    explicit Queue(std::shared_ptr<Instance> instance)
        : instance_(std::move(instance)), thread_([this] { loop(); })
    {
    }
    ~Queue()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void wake()
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
        wake_.notify_all();
    }

private:
    struct Worker
    {
        std::int64_t job = 0;
        RunSlot slot;
        std::atomic<bool> done{false};
        std::thread thread;
    };

    void loop()
    {
        sqlite3* db = nullptr;
        try {
            db = Instance::openConnection(instance_->databasePath());
            // Due jobs leave out those whose session still runs.
            state::attachRegistryFile(db, state::registryFileOf(instance_->databasePath()));
        } catch (...) {
            if (db) Instance::closeConnection(db);
            return;
        }
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            lock.unlock();
            reap();
            startDueJobs(db);
            lock.lock();
            wake_.wait_for(lock, kPollInterval, [this] { return stopping_ || woken_; });
            woken_ = false;
        }
        lock.unlock();
        // A break that comes between two calls of a job's session is lost, so
        // it is repeated until every run has ended.
        for (bool running = true; running;) {
            running = false;
            for (Worker& w : workers_) {
                if (w.done) continue;
                w.slot.stopForShutdown();
                running = true;
            }
            if (running) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        for (Worker& w : workers_)
            w.thread.join();
        Instance::closeConnection(db);
    }

    void reap()
    {
        for (auto it = workers_.begin(); it != workers_.end();) {
            if (it->done) {
                it->thread.join();
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
    }

    bool running(std::int64_t job) const
    {
        for (const Worker& w : workers_)
            if (w.job == job) return true;
        return false;
    }

    // Due jobs as committed: rows an open transaction changed wait for its end.
    std::vector<std::int64_t> dueJobs(sqlite3* db)
    {
        std::vector<std::int64_t> jobs;
        try {
            SqliteStmt st(db, "SELECT j.\"JOB\" FROM \"SYS.JOB$\" j WHERE "
                              "((j.\"KIND\" = 'J' AND j.\"BROKEN\" = 'N' AND j.\"NEXT_DATE\" <= ?1) OR "
                              "(j.\"KIND\" = 'S' AND ((j.\"ENABLED\" = 'TRUE' AND j.\"NEXT_DATE\" <= ?1) OR "
                              "j.\"RUN_NOW\" = 1))) AND (j.\"THIS_SID\" IS NULL OR j.\"THIS_SID\" NOT IN "
                              "(SELECT sid FROM \"x$session\")) AND NOT EXISTS (SELECT 1 FROM \"x$undo\" u "
                              "WHERE u.obj = (SELECT \"OBJ#\" FROM \"SYS.OBJ$\" WHERE \"OWNER#\" = 0 AND "
                              "\"NAME\" = 'JOB$' AND \"TYPE#\" = 2) AND u.rid = j.\"_rid\" AND u.op <> 'L') "
                              "ORDER BY j.\"NEXT_DATE\"");
            st.bind(1, julianNow(true));
            while (st.step())
                jobs.push_back(st.i64(0));
        } catch (const std::exception&) {
            // An instance made before the job queue existed has no SYS.JOB$.
        }
        return jobs;
    }

    void startDueJobs(sqlite3* db)
    {
        const std::int64_t limit = instance_->parameters().integer("job_queue_processes").value_or(0);
        for (std::int64_t job : dueJobs(db)) {
            if (std::int64_t(workers_.size()) >= limit) return;
            if (running(job)) continue;
            Worker& w = workers_.emplace_back();
            w.job = job;
            w.thread = std::thread([this, &w] {
                try {
                    runJob(instance_, w.job, false, w.slot);
                } catch (const std::exception&) {
                    // The job stays due; the next look tries again.
                }
                w.done = true;
            });
        }
    }

    std::shared_ptr<Instance> instance_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool woken_ = false;
    std::list<Worker> workers_; // only the queue's thread touches the list
    std::thread thread_;
};

struct QueueEntry
{
    int clients = 0;
    std::unique_ptr<Queue> queue;
};

std::mutex registryMutex;

std::map<std::string, QueueEntry>& registry()
{
    static auto* queues = new std::map<std::string, QueueEntry>; // outlives static destruction
    return *queues;
}

} // namespace

void clientSessionStarted(Session& session)
{
    if (session.isBackground()) return;
    std::lock_guard lock(registryMutex);
    QueueEntry& e = registry()[session.instance().databasePath()];
    if (e.clients++ == 0) e.queue = std::make_unique<Queue>(session.instancePtr());
}

void clientSessionEnded(Session& session) noexcept
{
    if (session.isBackground()) return;
    std::unique_ptr<Queue> stopped;
    {
        std::lock_guard lock(registryMutex);
        auto it = registry().find(session.instance().databasePath());
        if (it == registry().end()) return;
        if (--it->second.clients == 0) {
            stopped = std::move(it->second.queue);
            registry().erase(it);
        }
    }
    stopped.reset(); // joins outside the lock: its jobs may log on and off meanwhile
}

void wakeQueue(Session& session)
{
    std::lock_guard lock(registryMutex);
    auto it = registry().find(session.instance().databasePath());
    if (it != registry().end() && it->second.queue) it->second.queue->wake();
}

} // namespace inst::jobs
