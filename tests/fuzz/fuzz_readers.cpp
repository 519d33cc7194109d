// The fuzz driver: every reader of untrusted input gets an equal share of the
// time, in which it reads its seed files (real files from Debian packages)
// as they are and cut short, then mutated copies. A crash, a sanitizer
// report, an input that takes longer than kHangSeconds or one allocation
// over kAllocationLimit ends the run with a failure and names the input,
// which stays on disk.
//
//   fuzz_readers --seconds N --work DIR --modules DIR [--only READER] [--seed S]
//   fuzz_readers --replay FILE --only READER --modules DIR
//   fuzz_readers --list     (the readers' names, one a line)
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/mutator.h"
#include "tests/fuzz/readers.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr unsigned kHangSeconds = 60;
constexpr size_t kAllocationLimit = size_t(1100) << 20;  // above the largest image, 16384 x 16384 x 4
constexpr size_t kMaxSeedBytes = 4u << 20;
constexpr size_t kMaxSeeds = 400;

// What is being read now, for the messages of the fatal paths.
char currentInput[1024] = "(none)";

// While a reader runs, stderr goes to a file: anything a library writes
// there fails the run.
int realStderr = -1;
char capturePath[1024];

void say(const char* text) {
    (void)!write(realStderr >= 0 ? realStderr : STDERR_FILENO, text, std::strlen(text));
}

// Hands on what a reader wrote to stderr before dying.
void showCaptured() {
    const int fd = open(capturePath, O_RDONLY);
    if (fd < 0) return;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) (void)!write(realStderr, buffer, n);
    close(fd);
}

[[noreturn]] void failWith(const char* what) {
    showCaptured();
    say("fuzz_readers: ");
    say(what);
    say(" on input ");
    say(currentInput);
    say("\n");
    _exit(2);
}

void onAlarm(int) {
    failWith("HANG (no end within the time limit)");
}

#if !defined(__SANITIZE_ADDRESS__)
void onCrash(int sig) {
    say(sig == SIGABRT ? "fuzz_readers: ABORT" : "fuzz_readers: CRASH");
    failWith(" (fatal signal)");
}
#else
void onSanitizerDeath() {
    showCaptured();
    say("fuzz_readers: sanitizer report on input ");
    say(currentInput);
    say("\n");
}
#endif

void installHandlers() {
    signal(SIGALRM, onAlarm);
#if !defined(__SANITIZE_ADDRESS__)
    for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) signal(sig, onCrash);
#else
    __asan_set_death_callback(onSanitizerDeath);
#endif
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool wanted(const fs::path& file, const FuzzReader& reader) {
    const std::string name = lower(file.filename().string());
    for (const std::string& suffix : reader.extensions) {
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
    }
    return false;
}

// The reader's seed files, from its folders and `written`.
std::vector<std::string> seedsOf(const FuzzReader& reader, const std::string& written) {
    std::vector<std::string> folders = reader.seedFolders;
    if (!written.empty()) folders.push_back(written);
    std::vector<std::string> seeds;
    for (const std::string& folder : folders) {
        std::error_code error;
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            if (!it->is_regular_file() || !wanted(it->path(), reader)) continue;
            if (it->file_size() == 0 || it->file_size() > kMaxSeedBytes) continue;
            seeds.push_back(it->path().string());
        }
    }
    std::sort(seeds.begin(), seeds.end());
    if (seeds.size() > kMaxSeeds) seeds.resize(kMaxSeeds);
    return seeds;
}

// The seeds a reader writes for itself, in a folder under `root` that goes
// when the reader is done. A run that dies leaves them in the work folder,
// whose next run removes them.
class WrittenSeeds {
public:
    WrittenSeeds(const FuzzReader& reader, const fs::path& root) {
        if (!reader.writeSeeds) return;
        folder_ = root / reader.name;
        fs::create_directories(folder_);
        reader.writeSeeds(folder_.string());
    }
    ~WrittenSeeds() {
        std::error_code error;
        if (!folder_.empty()) fs::remove_all(folder_, error);
    }
    WrittenSeeds(const WrittenSeeds&) = delete;
    WrittenSeeds& operator=(const WrittenSeeds&) = delete;
    std::string folder() const { return folder_.string(); }

private:
    fs::path folder_;
};

// The extension that the input file keeps: some readers choose by it.
std::string extensionOf(const std::string& seed) {
    return fs::path(seed).extension().string();
}

void runOne(const FuzzReader& reader, const std::string& path, const std::vector<uint8_t>& bytes) {
    std::snprintf(currentInput, sizeof currentInput, "%s (reader %s)", path.c_str(), reader.name);
    const int capture = open(capturePath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(capture, STDERR_FILENO);
    close(capture);
    alarm(kHangSeconds);
    reader.read(path, bytes);
    alarm(0);
    fflush(stderr);
    dup2(realStderr, STDERR_FILENO);
    struct stat written{};
    if (stat(capturePath, &written) == 0 && written.st_size > 0) failWith("MESSAGE on stderr");
}

// The process's address space in MB: a reader that leaks shows here.
long addressSpaceMb() {
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    return static_cast<long>(int64_t(pages) * sysconf(_SC_PAGESIZE) / (1 << 20));
}

struct Options {
    double seconds = 60;
    std::string work = "fuzz-work";
    std::string modules;
    std::string only;
    std::string replay;
    uint64_t seed = 1;
};

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--seconds") o.seconds = std::atof(value.c_str());
        else if (key == "--work") o.work = value;
        else if (key == "--modules") o.modules = value;
        else if (key == "--only") o.only = value;
        else if (key == "--replay") o.replay = value;
        else if (key == "--seed") o.seed = std::strtoull(value.c_str(), nullptr, 10);
    }
    return o;
}

}  // namespace

#if !defined(__SANITIZE_ADDRESS__)
// One allocation over the limit fails the run (the sanitizer build sets its
// own limit through ASAN_OPTIONS).
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* malloc(size_t n) {
    if (n > kAllocationLimit) failWith("ALLOCATION over the limit");
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t count, size_t n) {
    if (n && count > kAllocationLimit / n) failWith("ALLOCATION over the limit");
    return __libc_calloc(count, n);
}
extern "C" void* realloc(void* p, size_t n) {
    if (n > kAllocationLimit) failWith("ALLOCATION over the limit");
    return __libc_realloc(p, n);
}
#endif

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const FuzzReader& reader : fuzzReaders("")) std::printf("%s\n", reader.name);
        return 0;
    }
    const Options options = parse(argc, argv);
    installHandlers();
    std::vector<FuzzReader> readers = fuzzReaders(options.modules);
    if (!options.only.empty())
        readers.erase(std::remove_if(readers.begin(), readers.end(),
                                     [&](const FuzzReader& r) { return options.only != r.name; }),
                      readers.end());
    if (readers.empty()) {
        std::fprintf(stderr, "fuzz_readers: no reader named %s\n", options.only.c_str());
        return 1;
    }
    if (!options.replay.empty()) {
        std::snprintf(capturePath, sizeof capturePath, "%s.stderr", options.replay.c_str());
        realStderr = dup(STDERR_FILENO);
        runOne(readers[0], options.replay, readFile(options.replay));
        std::printf("replayed %s: no fault\n", options.replay.c_str());
        return 0;
    }

    fs::create_directories(options.work);
    std::snprintf(capturePath, sizeof capturePath, "%s/stderr.txt", options.work.c_str());
    realStderr = dup(STDERR_FILENO);
    const fs::path seedRoot = fs::path(options.work) / "written-seeds";
    fs::remove_all(seedRoot);
    const auto share = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(options.seconds / readers.size()));
    int failures = 0;
    for (const FuzzReader& reader : readers) {
        const WrittenSeeds written(reader, seedRoot);
        const std::vector<std::string> seeds = seedsOf(reader, written.folder());
        if (seeds.empty()) {
            std::printf("%s: FAILED, no seed files (scripts/setup installs the packages that hold them)\n",
                        reader.name);
            ++failures;
            continue;
        }
        const auto start = Clock::now();
        std::vector<std::vector<uint8_t>> seedBytes;
        for (const std::string& seed : seeds) seedBytes.push_back(readFile(seed));
        int inputs = 0;
        auto feed = [&](size_t seed, const std::vector<uint8_t>& bytes) {
            const std::string input = options.work + "/" + reader.name + "-input" + extensionOf(seeds[seed]);
            writeFile(input, bytes);
            runOne(reader, input, bytes);
            ++inputs;
        };
        // The seeds, whole and then cut, get at most half of the share, and
        // the mutations the rest, whatever the seeds cost.
        const auto seedsUntil = start + share / 2, until = start + share;
        size_t whole = 0;
        for (; whole < seeds.size() && Clock::now() < seedsUntil; ++whole) feed(whole, seedBytes[whole]);
        // Small seeds cut at every length, the shortest cuts of each first.
        int cuts = 0;
        for (size_t length = 0; Clock::now() < seedsUntil; ++length) {
            const int before = cuts;
            for (size_t i = 0; i < whole && Clock::now() < seedsUntil; ++i) {
                if (seedBytes[i].size() > reader.prefixesUpTo || length >= seedBytes[i].size()) continue;
                feed(i, std::vector<uint8_t>(seedBytes[i].begin(), seedBytes[i].begin() + length));
                ++cuts;
            }
            if (cuts == before) break;
        }
        Mutator mutator(options.seed);
        while (Clock::now() < until && (!reader.maxInputs || inputs < reader.maxInputs)) {
            const uint32_t pick = mutator.below(static_cast<uint32_t>(seeds.size()));
            feed(pick, mutator.mutate(seedBytes[pick]));
        }
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf("%s: %zu of %zu seeds whole, %d cuts, %d inputs in %.0f s, no fault (address space %ld MB)\n",
                    reader.name, whole, seeds.size(), cuts, inputs, took, addressSpaceMb());
        std::fflush(stdout);
    }
    fs::remove_all(seedRoot);
    std::printf("%d passed, %d failed\n", static_cast<int>(readers.size()) - failures, failures);
    return failures ? 1 : 0;
}
