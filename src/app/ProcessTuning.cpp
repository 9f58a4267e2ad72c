#include "app/ProcessTuning.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <signal.h>

#if defined(__linux__) && defined(__GLIBC__)
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#endif

namespace rtfqdoc {

#if defined(RTFQDOC_LARGE_PAGES) && defined(__linux__) && defined(__GLIBC__) && defined(MADV_HUGEPAGE)

namespace {
constexpr std::size_t kLargePage = std::size_t{2} << 20;
// Address space only: pages are backed when first touched. 256 MiB holds
// the working set of a 100 MB document; beyond it the heap grows as usual.
constexpr std::size_t kRegion = std::size_t{256} << 20;
// glibc's defaults, restored once the region is reserved, so that later
// growth asks for no more than it needs (a large pad could make an
// allocation fail on a machine with little memory).
constexpr int kDefaultTopPad = 128 * 1024;

// Whether the kernel backs advised memory with large pages: its setting reads
// "always [madvise] never" with the one in force in brackets. Where it says
// never (or cannot be read) the tuning only costs: decoding 10 MB measured
// a tenth slower with it there, for no gain. Read with plain system calls,
// before the heap is touched.
bool kernelOffersLargePages() {
    const int fd = open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char setting[128];
    const ssize_t length = read(fd, setting, sizeof setting - 1);
    close(fd);
    if (length <= 0) return false;
    setting[length] = '\0';
    return std::strstr(setting, "[always]") || std::strstr(setting, "[madvise]");
}
}  // namespace

void preferLargePages() {
    if (!kernelOffersLargePages()) return;
    // One arena and no separate mappings: every buffer, those of worker
    // threads included, comes from the advised region, and freed buffers are
    // reused rather than unmapped and faulted in afresh. The largest
    // threshold glibc accepts is 32 MiB; larger blocks still get mappings.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kRegion));
    mallopt(M_TOP_PAD, static_cast<int>(kRegion));

    const auto start = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Larger than the heap's free top, so the heap grows by the pad. The
    // allocator writes a header at the probe's end: a large page must begin
    // above it, since a 4 KiB page already in place keeps its whole 2 MiB
    // range on small pages. The volatile keeps the compiler from dropping
    // the pair as unused.
    constexpr std::size_t kProbe = 512 * 1024;
    void* volatile probe = std::malloc(kProbe);
    const auto touched = reinterpret_cast<std::uintptr_t>(probe) + kProbe + 4096;
    std::free(probe);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    mallopt(M_TOP_PAD, kDefaultTopPad);

    const std::uintptr_t first = (std::max(start, touched) + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = end & ~(kLargePage - 1);
    // A failure (no large pages, heap not where expected) changes nothing.
    if (!probe || start == static_cast<std::uintptr_t>(-1) || last <= first) return;
    if (madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) != 0) return;

    // The heap's free top begins below the first large page: fill that gap
    // with blocks that are never freed, so that buffers start in the
    // advised part. Only the blocks' headers are ever touched.
    void* next = std::malloc(64);
    auto at = reinterpret_cast<std::uintptr_t>(next);
    std::free(next);
    void* volatile spacer = nullptr;
    if (at < first && first - at > 4096) spacer = std::malloc(first - at - 2048);
    (void)spacer;
}

#else

void preferLargePages() {}

#endif

std::unique_ptr<WorkerPool> startWorkersForInput(int descriptor) {
    // Below a few dozen records the workers would sit idle; starting them
    // costs about as much as compressing a record. A pipe's size is unknown
    // in advance: its records are worked on without the head start.
    constexpr off_t kWorthWorkers = 128 * 1024;
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < kWorthWorkers) return nullptr;
    // Threads inherit the mask of the thread that starts them.
    sigset_t held;
    sigset_t previous;
    sigemptyset(&held);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &previous);
    struct Restore {
        const sigset_t& mask;
        ~Restore() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
    } restore{previous};
    return std::make_unique<WorkerPool>();
}

}  // namespace rtfqdoc
