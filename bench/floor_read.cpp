// floor_read: reads exactly the byte ranges listed in a file, with N threads, and prints the time.
// It is the benchmark's floor: the cost of reading the bytes that any duplicate finder must read.
//
//   floor_read [--threads N] LIST      LIST: records "HEAD_LEN\tTAIL_OFF\tTAIL_LEN\tPATH\0"
//   floor_read [--threads N] --walk DIR   lists and lstat()s every entry below DIR with N threads
//   floor_read [--threads N] --sha256 LIST   the same reads, each file's bytes hashed with SHA-256
//
// Each record reads HEAD_LEN bytes from offset 0, then TAIL_LEN bytes from TAIL_OFF. Parsing the
// list is not timed; opening, reading and closing are. Output: one line of key=value pairs.
#include <dirent.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Measures raw file access in two modes: replaying listed byte ranges, hashed on request, or
// walking a directory tree. For a replay, the whole list is parsed before the clock starts, and
// workers then claim records through one atomic index. For a walk, workers pop directory
// descriptors from a shared stack and push the subdirectories they find. In both modes the calling
// thread is one of the N workers, counts stay local to a worker until it ends, and the totals are
// read only after the joins.
struct ReadJob {
    uint64_t headLen = 0;
    uint64_t tailOff = 0;
    uint64_t tailLen = 0;
    std::string path;
};

// At most 1 MiB per pread, so a full range of 2.5 MiB takes at least three calls. Each worker has
// its own buffer.
constexpr size_t kBufferSize = 1 << 20;

bool ParseJobs(const std::string& text, std::vector<ReadJob>& jobs) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\0', pos);
        // The last record may lack its NUL. It then runs to the end of the text, and pos lands one
        // past it, which ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string record = text.substr(pos, end - pos);
        pos = end + 1;
        if (record.empty()) continue;
        ReadJob job;
        size_t t1 = record.find('\t');
        // A missing tab passes npos on to the later searches, so the single test of t3 covers all
        // three tabs.
        size_t t2 = t1 == std::string::npos ? t1 : record.find('\t', t1 + 1);
        size_t t3 = t2 == std::string::npos ? t2 : record.find('\t', t2 + 1);
        if (t3 == std::string::npos) return false;
        job.headLen = std::strtoull(record.c_str(), nullptr, 10);
        job.tailOff = std::strtoull(record.c_str() + t1 + 1, nullptr, 10);
        job.tailLen = std::strtoull(record.c_str() + t2 + 1, nullptr, 10);
        // Everything after the third tab is the path, so a path may itself contain tabs or
        // newlines.
        job.path = record.substr(t3 + 1);
        jobs.push_back(std::move(job));
    }
    return true;
}

// Reads len bytes from off; returns the bytes read, stops early at end of file or on an error.
uint64_t ReadRange(int fd, uint64_t off, uint64_t len, std::vector<char>& buffer, bool& failed,
                   EVP_MD_CTX* digest) {
    uint64_t done = 0;
    while (done < len) {
        size_t want = static_cast<size_t>(std::min<uint64_t>(len - done, buffer.size()));
        // A short read is continued at off + done: after 300,000 bytes of a range at offset 4096,
        // the next call reads from 304,096.
        ssize_t got = pread(fd, buffer.data(), want, static_cast<off_t>(off + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Set but never cleared here, so the caller can pass one flag through both ranges of a
            // file.
            failed = true;
            break;
        }
        // A range reaching past the end is no error: with len 4096 on a 1000-byte file, the calls
        // give 1000 and then 0, and 1000 is returned.
        if (got == 0) break;
        if (digest) EVP_DigestUpdate(digest, buffer.data(), static_cast<size_t>(got));
        done += static_cast<uint64_t>(got);
    }
    return done;
}

int RunReads(const char* listPath, unsigned threads, bool hash) {
    std::ifstream in(listPath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "floor_read: cannot open %s\n", listPath);
        return 2;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<ReadJob> jobs;
    if (!ParseJobs(text, jobs)) {
        std::fprintf(stderr, "floor_read: malformed list %s\n", listPath);
        return 2;
    }

    std::atomic<size_t> next{0};
    std::atomic<uint64_t> totalBytes{0};
    std::atomic<uint64_t> errors{0};
    auto worker = [&]() {
        std::vector<char> buffer(kBufferSize);
        EVP_MD_CTX* digest = hash ? EVP_MD_CTX_new() : nullptr;
        unsigned char sum[EVP_MAX_MD_SIZE];
        uint64_t bytes = 0;
        uint64_t failures = 0;
        // fetch_add gives each index to one worker. Each worker also draws one index past the end
        // to stop: with 3 jobs and 2 threads, next finishes at 5.
        for (size_t i = next.fetch_add(1); i < jobs.size(); i = next.fetch_add(1)) {
            const ReadJob& job = jobs[i];
            int fd = open(job.path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                ++failures;
                continue;
            }
            // One flag per file, so a file whose head and tail both fail counts as one error.
            bool failed = false;
            // Restarts the context for each file, so one digest covers the head followed by the
            // tail.
            if (digest) EVP_DigestInit_ex(digest, EVP_sha256(), nullptr);
            bytes += ReadRange(fd, 0, job.headLen, buffer, failed, digest);
            if (job.tailLen > 0) bytes += ReadRange(fd, job.tailOff, job.tailLen, buffer, failed, digest);
            // The sum is discarded; only the time spent computing it matters.
            if (digest) EVP_DigestFinal_ex(digest, sum, nullptr);
            close(fd);
            if (failed) ++failures;
        }
        EVP_MD_CTX_free(digest);
        totalBytes += bytes;
        errors += failures;
    };

    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    // Joining before the clock is read makes the time that of the slowest worker, and completes
    // the totals.
    for (auto& th : pool)
        th.join();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("files=%zu bytes=%" PRIu64 " seconds=%.6f threads=%u errors=%" PRIu64 "\n", jobs.size(),
                totalBytes.load(), seconds, threads, errors.load());
    return errors.load() == 0 ? 0 : 1;
}

// Walk with openat/fstatat, never following symbolic links. Threads share one stack of open
// directories; the walk ends when the stack is empty and no thread is still listing one.
class ParallelWalk {
public:
    // Takes over dirFd, which List closes later. One new directory gives work to one thread, so
    // one wake-up is enough.
    void Push(int dirFd) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stack.push_back(dirFd);
        m_wake.notify_one();
    }

    void Run() {
        uint64_t entries = 0;
        uint64_t errors = 0;
        for (int fd = Pop(); fd >= 0; fd = Pop()) {
            List(fd, entries, errors);
            Done();
        }
        m_entries += entries;
        m_errors += errors;
    }

    uint64_t Entries() const { return m_entries.load(); }
    uint64_t Errors() const { return m_errors.load(); }

private:
    int Pop() {
        std::unique_lock<std::mutex> lock(m_mutex);
        // An empty stack is not the end while another thread is listing, as it may still push.
        // With 4 threads and only the root, one pops it and three wait until children arrive or
        // m_busy falls to 0.
        m_wake.wait(lock, [this] { return !m_stack.empty() || m_busy == 0; });
        if (m_stack.empty()) return -1;
        int fd = m_stack.back();
        m_stack.pop_back();
        // Raised under the same lock as the pop; otherwise another thread could see an empty stack
        // and no busy thread, and leave too early.
        ++m_busy;
        return fd;
    }

    void Done() {
        std::lock_guard<std::mutex> lock(m_mutex);
        // List has pushed its children before Done runs, so this state is final. Every waiting
        // thread must be woken, since no further Push will come.
        if (--m_busy == 0 && m_stack.empty()) m_wake.notify_all();
    }

    void List(int dirFd, uint64_t& entries, uint64_t& errors) {
        DIR* dir = fdopendir(dirFd);
        if (!dir) {
            // fdopendir takes over the descriptor only on success, when closedir releases it;
            // after a failure it must be closed here.
            close(dirFd);
            ++errors;
            return;
        }
        while (dirent* e = readdir(dir)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
            struct stat st;
            ++entries;
            // A link to a directory is examined as a link, so it is counted but not entered.
            if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                ++errors;
                continue;
            }
            if (!S_ISDIR(st.st_mode)) continue;
            int child = openat(dirfd(dir), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) {
                ++errors;
                continue;
            }
            Push(child);
        }
        closedir(dir);
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<int> m_stack;
    unsigned m_busy = 0;
    std::atomic<uint64_t> m_entries{0};
    std::atomic<uint64_t> m_errors{0};
};

int RunWalk(const char* root, unsigned threads) {
    auto start = std::chrono::steady_clock::now();
    int fd = open(root, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "floor_read: cannot open directory %s\n", root);
        return 2;
    }
    ParallelWalk walk;
    // The root must be on the stack before a thread runs, or Pop would find it empty with m_busy 0
    // and return -1 at once.
    walk.Push(fd);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back([&walk] { walk.Run(); });
    walk.Run();
    for (auto& th : pool)
        th.join();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("entries=%" PRIu64 " seconds=%.6f threads=%u errors=%" PRIu64 "\n", walk.Entries(), seconds,
                threads, walk.Errors());
    return walk.Errors() == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    unsigned threads = 1;
    int i = 1;
    if (i + 1 < argc && std::strcmp(argv[i], "--threads") == 0) {
        threads = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        // Zero, or text without a leading number, becomes one thread.
        if (threads == 0) threads = 1;
        i += 2;
    }
    if (i + 2 == argc && std::strcmp(argv[i], "--walk") == 0) return RunWalk(argv[i + 1], threads);
    const bool hash = i + 2 == argc && std::strcmp(argv[i], "--sha256") == 0;
    if (hash) ++i;
    if (i + 1 != argc) {
        std::fprintf(
            stderr,
            "usage: floor_read [--threads N] [--sha256] LIST | floor_read [--threads N] --walk DIR\n");
        return 2;
    }
    return RunReads(argv[i], threads, hash);
}
