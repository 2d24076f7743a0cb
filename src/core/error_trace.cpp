#include "core/error_trace.h"

#include "core/system/late_library.h"

#include <QFileInfo>
#include <QStringList>

#include <cxxabi.h>
#include <dlfcn.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <typeinfo>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFrames = 48;
constexpr size_t kKept = 64;

struct ThrowRecord_c
{
    const void *object = nullptr;
    std::array<void *, kFrames> frames{};
    int count = 0;
};

struct ThrowRing_c
{
    std::mutex lock;
    std::array<ThrowRecord_c, kKept> records;
    size_t next = 0;
};

ThrowRing_c &throwRing()
{
    // Never destroyed: a throw may come while the process exits.
    static auto *ring = new ThrowRing_c;
    return *ring;
}

// Keeps where `object` is being thrown from: the frames from `thrower` (the return address into
// the function that threw) out. Those of this function, of the throw and of whatever stands
// between (the address sanitizer's own backtrace) are left out.
__attribute__((noinline)) void recordThrow(const void *object, const void *thrower)
{
    constexpr int kOwnMost = 4;
    std::array<void *, kFrames + kOwnMost> frames{};
    const int n = backtrace(frames.data(), int(frames.size()));
    int skip = 0;
    while (skip < std::min(n, kOwnMost) && frames[skip] != thrower)
        ++skip;
    if (skip == std::min(n, kOwnMost))
        skip = std::min(n, 2); // this function and the throw
    ThrowRing_c &ring = throwRing();
    const std::lock_guard guard(ring.lock);
    ThrowRecord_c &rec = ring.records[ring.next++ % kKept];
    rec.object = object;
    rec.count = std::min(kFrames, n - skip);
    std::copy_n(frames.begin() + skip, rec.count, rec.frames.begin());
}

// A new exception object at `object`: a record of an older one there (freed since) no longer holds.
void forgetThrow(const void *object)
{
    ThrowRing_c &ring = throwRing();
    const std::lock_guard guard(ring.lock);
    for (ThrowRecord_c &rec : ring.records)
        if (rec.object == object)
            rec.object = nullptr;
}

// libstdc++'s exception_ptr holds the address of the thrown object, the one the throw was given.
const void *thrownObject(const std::exception_ptr &e)
{
    static_assert(sizeof(std::exception_ptr) == sizeof(void *));
    const void *object = nullptr;
    std::memcpy(&object, static_cast<const void *>(&e), sizeof object);
    return object;
}

QString demangled(const char *name)
{
    int status = 0;
    char *plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    QString out = QString::fromUtf8(status == 0 && plain ? plain : name);
    std::free(plain);
    return out;
}

// Only what the files on disk hold: no separate debug files are looked for (nor fetched).
int noSeparateDebugInfo(Dwfl_Module *, void **, const char *, Dwarf_Addr, const char *, const char *, GElf_Word, char **)
{
    return -1;
}

// The libdw functions that name frames, opened at the first trace written out.
struct DwLib_c
{
    static constexpr SnvLateLib_e lib = SnvLateLib_e::Dw;
    decltype(&::dwfl_linux_proc_find_elf) findElf = SNV_LATE_FN(lib, dwfl_linux_proc_find_elf);
    decltype(&::dwfl_begin) begin = SNV_LATE_FN(lib, dwfl_begin);
    decltype(&::dwfl_linux_proc_report) procReport = SNV_LATE_FN(lib, dwfl_linux_proc_report);
    decltype(&::dwfl_report_end) reportEnd = SNV_LATE_FN(lib, dwfl_report_end);
    decltype(&::dwfl_end) end = SNV_LATE_FN(lib, dwfl_end);
    decltype(&::dwfl_addrmodule) addrModule = SNV_LATE_FN(lib, dwfl_addrmodule);
    decltype(&::dwfl_module_info) moduleInfo = SNV_LATE_FN(lib, dwfl_module_info);
    decltype(&::dwfl_module_addrname) addrName = SNV_LATE_FN(lib, dwfl_module_addrname);
    decltype(&::dwfl_module_getsrc) getSrc = SNV_LATE_FN(lib, dwfl_module_getsrc);
    decltype(&::dwfl_lineinfo) lineInfo = SNV_LATE_FN(lib, dwfl_lineinfo);
    bool found = SnvLateLibrary_c::allFound(findElf, begin, procReport, reportEnd, end, addrModule, moduleInfo, addrName,
                                            getSrc, lineInfo);
};

// libdw's functions; nullptr without the library (the frames keep their addresses only).
const DwLib_c *dwLib()
{
    static const DwLib_c d;
    return d.found ? &d : nullptr;
}

QString frameLines(void *const *frames, int count)
{
    const DwLib_c *d = dwLib();
    char *debugPath = nullptr;
    // The session keeps a pointer to its callbacks until its end.
    const Dwfl_Callbacks callbacks{d ? d->findElf : nullptr, noSeparateDebugInfo, nullptr, &debugPath};
    Dwfl *dwfl = nullptr;
    if (d) {
        dwfl = d->begin(&callbacks);
        if (dwfl && (d->procReport(dwfl, getpid()) != 0 || d->reportEnd(dwfl, nullptr, nullptr) != 0)) {
            d->end(dwfl);
            dwfl = nullptr;
        }
    }
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        const auto at = Dwarf_Addr(reinterpret_cast<quintptr>(frames[i]));
        // A return address points after its call: the call is the byte before.
        const Dwarf_Addr pc = at > 0 ? at - 1 : at;
        Dwfl_Module *mod = dwfl ? d->addrModule(dwfl, pc) : nullptr;
        QString function = u"??"_s;
        QString module = u"?"_s;
        Dwarf_Addr start = 0;
        QString source;
        if (mod) {
            if (const char *name = d->moduleInfo(mod, nullptr, &start, nullptr, nullptr, nullptr, nullptr, nullptr))
                module = QFileInfo(QString::fromLocal8Bit(name)).fileName();
            if (const char *name = d->addrName(mod, pc))
                function = demangled(name);
            int line = 0;
            if (Dwfl_Line *l = d->getSrc(mod, pc))
                if (const char *file = d->lineInfo(l, nullptr, &line, nullptr, nullptr, nullptr))
                    source = u" at %1:%2"_s.arg(QString::fromLocal8Bit(file)).arg(line);
        }
        lines << u"#%1 %2 (%3+0x%4)%5"_s.arg(i).arg(function, module, QString::number(at - start, 16), source);
    }
    if (dwfl)
        d->end(dwfl);
    return lines.join(u'\n');
}

} // namespace

// Every throw of the process passes here first: this is the process's "__cxa_throw" (named so
// only for the linker: the compiler has a declaration of its own for that name), found before the
// C++ runtime's. Where the throw was raised is kept, then the runtime throws as always.
extern "C" [[noreturn]] void snvTraceThrow(void *object, std::type_info *type, void (*destroy)(void *)) __asm__("__cxa_throw");

void snvTraceThrow(void *object, std::type_info *type, void (*destroy)(void *))
{
    using Throw = void (*)(void *, std::type_info *, void (*)(void *));
    static const auto runtimeThrow = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
    if (!runtimeThrow)
        std::abort();
    recordThrow(object, __builtin_return_address(0));
    runtimeThrow(object, type, destroy);
    __builtin_unreachable();
}

// Every exception object is made here first ("__cxa_allocate_exception" for the linker, as
// above): a record of a freed object at the same address is dropped.
extern "C" void *snvTraceAllocate(size_t size) noexcept __asm__("__cxa_allocate_exception");

void *snvTraceAllocate(size_t size) noexcept
{
    using Allocate = void *(*)(size_t);
    static const auto runtimeAllocate = reinterpret_cast<Allocate>(dlsym(RTLD_NEXT, "__cxa_allocate_exception"));
    if (!runtimeAllocate)
        std::abort();
    void *object = runtimeAllocate(size);
    forgetThrow(object);
    return object;
}

QString SnvErrorTrace_c::ofThrow(const std::exception_ptr &e)
{
    const void *object = e ? thrownObject(e) : nullptr;
    if (!object)
        return {};
    ThrowRecord_c found;
    {
        ThrowRing_c &ring = throwRing();
        const std::lock_guard guard(ring.lock);
        for (size_t k = 1; k <= kKept && k <= ring.next; ++k) {
            const ThrowRecord_c &rec = ring.records[(ring.next - k) % kKept];
            if (rec.object == object) {
                found = rec;
                break;
            }
        }
    }
    return found.object ? frameLines(found.frames.data(), found.count) : QString();
}

QString SnvErrorTrace_c::here()
{
    std::array<void *, kFrames + 1> frames{};
    const int n = backtrace(frames.data(), int(frames.size()));
    return n > 1 ? frameLines(frames.data() + 1, n - 1) : QString();
}

QString SnvErrorTrace_c::of(const std::exception_ptr &e)
{
    const QString thrown = ofThrow(e);
    if (!thrown.isEmpty())
        return thrown;
    return u"(no trace of where it was thrown; where it was handled:)\n"_s + here();
}
