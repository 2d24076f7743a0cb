/*
 * Answers probe requests from standard input with a pool of threads and writes the results to
 * standard output. The calling thread alone reads requests and puts them in a locked queue, from
 * which each pool thread takes one, probes the file and writes its answer in one piece under a
 * second lock. Answers can leave in another order than the requests came, so the id is what
 * matches them. When the input ends, the threads finish the queued jobs before the function
 * returns.
 */
#include "probeworker/probe_worker.h"

#include "probeworker/probe_json.h"

extern "C" {
#include <libavutil/log.h>
}

#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct WorkerJob_c
{
    uint32_t id = 0;
    uint32_t limitMs = 0;
    std::string path;
};

bool workerReadAll(int fd, void *buf, size_t n)
{
    auto *p = static_cast<char *>(buf);
    while (n) {
        const ssize_t got = ::read(fd, p, n);
        if (got < 0 && errno == EINTR)
            continue;
        // A result of 0 is the end of the input. Ending in the middle of a block also answers
        // false, so a partial request is never queued.
        if (got <= 0)
            return false;
        p += got;
        n -= size_t(got);
    }
    return true;
}

bool workerWriteAll(int fd, const void *buf, size_t n)
{
    const auto *p = static_cast<const char *>(buf);
    while (n) {
        const ssize_t put = ::write(fd, p, n);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        p += put;
        n -= size_t(put);
    }
    return true;
}

} // namespace

bool snvIsProbeWorker(int argc, char **argv)
{
    return argc >= 2 && std::strcmp(argv[1], "probeworker") == 0;
}

int snvRunProbeWorker()
{
    // Dies with the program that started it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // With the signal ignored, writing to a closed output returns an error, which the pool threads
    // handle below.
    std::signal(SIGPIPE, SIG_IGN);
    av_log_set_level(AV_LOG_QUIET);
    // Below the program's event loop (its threads inherit it): a scan keeps the window answering.
    setpriority(PRIO_PROCESS, 0, 5);

    std::mutex queueLock;
    std::condition_variable queueReady;
    std::deque<WorkerJob_c> queue;
    bool closed = false;
    std::mutex outLock;

    // One thread per core this process may run on, at most 8.
    unsigned cores = std::thread::hardware_concurrency();
    cpu_set_t set;
    // The affinity mask replaces the hardware count, which may be 0 when unknown. The clamp then
    // still gives one thread.
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        cores = unsigned(CPU_COUNT(&set));
    const unsigned threads = std::clamp(cores, 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i) {
        pool.emplace_back([&] {
            std::string json;
            std::string frame;
            for (;;) {
                WorkerJob_c job;
                {
                    std::unique_lock lock(queueLock);
                    queueReady.wait(lock, [&] { return closed || !queue.empty(); });
                    // The wait ends with an empty queue only after closing, so jobs still queued
                    // are answered first.
                    if (queue.empty())
                        return;
                    job = std::move(queue.front());
                    queue.pop_front();
                }
                const SnvProbeStatus_e status = snvProbeJson(job.path, job.limitMs, json);
                const uint32_t len = uint32_t(json.size());
                // Nine bytes go before the text: 4 for the id, 1 for the status, 4 for the length.
                // 300 bytes of JSON make a frame of 309.
                frame.assign(reinterpret_cast<const char *>(&job.id), 4);
                frame += char(status);
                frame.append(reinterpret_cast<const char *>(&len), 4);
                frame += json;
                // Held for the whole frame, since a long write may take several calls and frames
                // must not mix.
                std::lock_guard lock(outLock);
                // Nobody reads the answers any more. _Exit leaves at once, without waiting for the
                // other threads or the blocked reader.
                if (!workerWriteAll(STDOUT_FILENO, frame.data(), frame.size()))
                    std::_Exit(0);
            }
        });
    }

    for (;;) {
        uint32_t head[3];
        if (!workerReadAll(STDIN_FILENO, head, sizeof head))
            break;
        // The length is checked before any memory is taken for it. A larger one ends the reading
        // just as a closed input does, while exactly 1048576 is still accepted.
        if (head[2] > (1u << 20))
            break;
        WorkerJob_c job{head[0], head[1], std::string(head[2], '\0')};
        if (!workerReadAll(STDIN_FILENO, job.path.data(), head[2]))
            break;
        {
            std::lock_guard lock(queueLock);
            queue.push_back(std::move(job));
        }
        queueReady.notify_one();
    }
    {
        // Changing `closed` under the lock keeps a thread that has just tested it from missing the
        // wake-up and sleeping forever.
        std::lock_guard lock(queueLock);
        closed = true;
    }
    queueReady.notify_all();
    for (auto &t : pool)
        t.join();
    return 0;
}
