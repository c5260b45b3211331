// The job server under load on loopback: 200 senders with 50 jobs each into
// one group's list, beside 300 idle connections. Checks that no entry is
// lost, doubled or torn (Nr 1..10,000 exactly once, every job name once),
// and reports the time from a job's last byte to its reply, the total time
// of a job, and the thread and descriptor counts before and after.
//
//   build/release/bench/production_bench --benchmark_counters_tabular=true
//
// The list lives in the system's temporary folder, so the figures include
// its flushes on that disk.
#include "common/fields.h"
#include "common/fileio.h"
#include "production/jobclient.h"
#include "production/jobserver.h"

#include "samples.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <netinet/in.h>
#include <set>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace ruma::production;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using ruma::bench::Percentile;

// Used on /proc/self/task and /proc/self/fd, which hold one entry per thread and per open
// descriptor of this process. Reading the fd folder opens a descriptor of its own, but it does so
// in both counts and cancels out in the difference.
std::size_t CountEntries(const char* folder)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder))
        ++n;
    return n;
}

// Returns a connected loopback socket that the caller must close, or -1. A failed socket() ends in
// the same -1, because connect() on it fails too.
int IdleConnection(std::uint16_t port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void BM_JobServerLoad(benchmark::State& state)
{
    const int senders = static_cast<int>(state.range(0));
    const int jobsEach = static_cast<int>(state.range(1));
    const int idleCount = static_cast<int>(state.range(2));
    // The process id in the name keeps two benchmarks running at once out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("ruma-job-bench-" + std::to_string(::getpid()));
    const std::vector<std::string> program = {"* Benchmark",      "gerade 100", "links 90",  "gerade 50",
                                              "bogenlinks 20 90", "gerade 30",  "rechts 45", "gerade 12.5"};

    for (auto _ : state) {
        // The list has to start empty: the check below expects Nr to run from 1 to exactly the
        // number of jobs sent.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Both counts are taken before the server exists, so whatever it leaves behind shows up in
        // the deltas at the end.
        const std::size_t threadsBefore = CountEntries("/proc/self/task");
        const std::size_t fdsBefore = CountEntries("/proc/self/fd");

        JobServerConfig cfg;
        cfg.bindAddress = "127.0.0.1";
        // Port 0 lets the system pick a free port; clients must therefore ask server.port() once
        // Start has succeeded.
        cfg.port = 0;
        cfg.computerName = "bench";
        cfg.baseFolder = dir.string();
        cfg.stamp = [] { return StampTexts{"16.12.2026", "14:00:00"}; };
        std::atomic<long> stored{0}, refused{0};
        std::string error;
        {
            // The server lives in an inner block so that it is destroyed before threads and
            // descriptors are counted again.
            JobServer server(cfg, [&](const JobEvent& e) { (e.stored ? stored : refused)++; });
            if (!server.Start(&error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            // Idle clients: connected, greeted, silent. The server closes a
            // silent client after its four waits; the keeper opens it again,
            // so that the idle connections stay open all along.
            std::vector<int> idle;
            // A connection that fails is left out, so idle can hold fewer than idleCount sockets.
            for (int i = 0; i < idleCount; ++i)
                if (int fd = IdleConnection(server.port()); fd >= 0)
                    idle.push_back(fd);
            std::atomic<bool> keep{true};
            std::atomic<long> reopened{0};
            // The keeper holds references to the elements of idle and replaces them in place.
            // Until it is joined, no other thread may touch or resize the vector.
            std::thread keeper([&] {
                while (keep) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    for (int& fd : idle) {
                        char buf[512];
                        // MSG_DONTWAIT keeps one silent socket from holding up the round. Greeting
                        // bytes are read and dropped; EAGAIN means open but quiet, and 0 means the
                        // server has closed its end.
                        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
                        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                            ::close(fd);
                            // If reopening fails, -1 is stored. The next round's recv then fails
                            // with EBADF and it is tried again, so reopened counts attempts, not
                            // successes.
                            fd = IdleConnection(server.port());
                            ++reopened;
                        }
                    }
                }
            });

            std::mutex lock;
            std::vector<double> replyMs, totalMs;
            std::atomic<long> failed{0};
            const auto start = Clock::now();
            std::vector<std::thread> threads;
            for (int s = 0; s < senders; ++s)
                threads.emplace_back([&, s] {
                    // Samples are gathered per thread and merged once at the end, so that waiting
                    // for the lock never falls into a measured time.
                    std::vector<double> myReply, myTotal;
                    for (int j = 0; j < jobsEach; ++j) {
                        const auto t0 = Clock::now();
                        JobClient c;
                        std::string why;
                        // Sender and job number make each name unique, as in s3-7.rmp, which lets
                        // the check count distinct names.
                        const std::string job = "s" + std::to_string(s) + "-" + std::to_string(j) + ".rmp";
                        // The greeting has to be read before the request goes out, otherwise the
                        // ReadLine after sending would return it in place of the reply. The first
                        // step to fail skips the rest and counts the job as failed once.
                        if (!c.Connect("127.0.0.1", server.port(), 10000, &why) || !c.ReadLine(10000, &why) ||
                            !c.SendAll(EncodeJobRequest("s" + std::to_string(s), "Werkstatt", job, program), 10000,
                                       &why)) {
                            ++failed;
                            continue;
                        }
                        const auto sent = Clock::now();
                        auto reply = c.ReadLine(60000, &why);
                        const auto t1 = Clock::now();
                        if (!reply || *reply != cfg.okReply) {
                            ++failed;
                            continue;
                        }
                        // Only jobs answered with okReply give samples; the reply time starts
                        // after SendAll, the total before connecting.
                        myReply.push_back(std::chrono::duration<double, std::milli>(t1 - sent).count());
                        myTotal.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                    }
                    std::lock_guard<std::mutex> g(lock);
                    replyMs.insert(replyMs.end(), myReply.begin(), myReply.end());
                    totalMs.insert(totalMs.end(), myTotal.begin(), myTotal.end());
                });
            for (std::thread& t : threads)
                t.join();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            // Read while the keeper is still running, since afterwards nobody replaces the clients
            // that the server closes.
            const int idleStillOpen = server.connections();
            keep = false;
            // The join must come before the closing loop, as both work on idle.
            keeper.join();
            for (int fd : idle)
                if (fd >= 0)
                    ::close(fd);
            server.Stop();

            // The list: header, then Nr from 10,000 down to 1, each job once.
            const auto lines = ListLines(
                ruma::common::ReadWholeFile((dir / "Werkstatt" / "produktionsliste.lst").string(), 64 << 20).bytes);
            const long expected = static_cast<long>(senders) * jobsEach;
            long badLines = 0;
            std::set<std::string> names;
            for (std::size_t i = 1; i < lines.size(); ++i) {
                const std::string& l = lines[i];
                if (ruma::common::FieldAt(l, 1) != std::to_string(static_cast<long>(lines.size() - i)) ||
                    !l.ends_with(";neu;0;;"))
                    ++badLines;
                names.insert(ruma::common::FieldAt(l, 6));
            }
            // The header is not a job; the test for an empty list keeps the unsigned 0 - 1 from
            // wrapping.
            state.counters["jobs"] = static_cast<double>(lines.empty() ? 0 : lines.size() - 1);
            state.counters["expected"] = static_cast<double>(expected);
            state.counters["distinct"] = static_cast<double>(names.size());
            state.counters["bad_lines"] = static_cast<double>(badLines);
            state.counters["failed"] = static_cast<double>(failed.load());
            state.counters["jobs_per_s"] = static_cast<double>(expected) / seconds;
            // Percentile sorts its own copy. Of 10,000 samples, 0.99 picks index 9900, and 1.0
            // gives 10000, which is capped to 9999, the largest.
            state.counters["reply_p50_ms"] = Percentile(replyMs, 0.50);
            state.counters["reply_p99_ms"] = Percentile(replyMs, 0.99);
            state.counters["reply_max_ms"] = Percentile(replyMs, 1.0);
            state.counters["job_max_ms"] = Percentile(totalMs, 1.0);
            state.counters["idle_open"] = idleStillOpen;
            state.counters["idle_reopened"] = static_cast<double>(reopened.load());
            // Lines and names are both needed: one job lost and another doubled still gives 10,001
            // lines, but only 9,999 names.
            if (lines.size() != static_cast<std::size_t>(expected + 1) ||
                names.size() != static_cast<std::size_t>(expected) || badLines != 0 || failed != 0)
                state.SkipWithError("entries lost, doubled or torn");
        }
        // Give the kernel a moment to drop closed sockets from the table.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Converted to double before subtracting, because a drop in the count would wrap in
        // size_t.
        state.counters["threads_delta"] =
            static_cast<double>(CountEntries("/proc/self/task")) - static_cast<double>(threadsBefore);
        state.counters["fds_delta"] =
            static_cast<double>(CountEntries("/proc/self/fd")) - static_cast<double>(fdsBefore);
        fs::remove_all(dir);
    }
}
// The arguments are senders, jobs each and idle clients. Real time is used because the work
// happens in other threads, whose CPU time the main thread's clock does not see.
BENCHMARK(BM_JobServerLoad)->Args({200, 50, 300})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One group commit: a batch of jobs stored into a list of 5,000 entries
// (about 450 KB), job files and list flushed to disk.
void BM_StoreBatch(benchmark::State& state)
{
    const int batch = static_cast<int>(state.range(0));
    const fs::path dir = fs::temp_directory_path() / ("ruma-store-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "G");
    std::string list = std::string(kListHeader) + "\r\n";
    // Counts down because the list keeps its highest Nr directly below the header.
    for (int nr = 5000; nr >= 1; --nr)
        list +=
            NewEntry(nr, {"16.12.2026", "14:00:00"}, "sender", "G", (dir / "G" / "sender-job.rmp").string()) + "\r\n";
    ruma::common::WriteFileAtomically((dir / "G" / "produktionsliste.lst").string(), list);
    std::vector<JobToStore> jobs;
    for (int i = 0; i < batch; ++i)
        jobs.push_back({"u", "G", "u-" + std::to_string(i) + ".rmp", "gerade 100\r\nlinks 90\r\ngerade 50\r\n"});
    long jobsDone = 0;
    for (auto _ : state) {
        // Without the reset the list would grow by a batch per round, to 5,100 entries after the
        // first round of 100; the pause keeps the rewriting out of the figures.
        state.PauseTiming();
        // The same list length every time.
        ruma::common::WriteFileAtomically((dir / "G" / "produktionsliste.lst").string(), list);
        state.ResumeTiming();
        const auto r = StoreJobs(dir.string(), "produktionsliste.lst", jobs, {"16.12.2026", "14:00:00"});
        benchmark::DoNotOptimize(r);
        jobsDone += batch;
    }
    // Counting jobs, not batches, makes the rates for batches of 1, 10 and 100 comparable.
    state.SetItemsProcessed(jobsDone);
    fs::remove_all(dir);
}
BENCHMARK(BM_StoreBatch)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Written out instead of BENCHMARK_MAIN because the descriptor limit must be raised before a
// benchmark runs.
int main(int argc, char** argv)
{
    // 200 senders and 300 idle clients in one process, both ends of each.
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    // A process may raise its soft limit up to the hard one without privileges. The 500
    // connections alone take 1,000 descriptors, close to the common soft limit of 1,024.
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
