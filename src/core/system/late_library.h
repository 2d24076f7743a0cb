#pragma once
// Shared libraries that only a few features use (a WebDAV record's key, the names of a fatal
// error's stack frames, QR codes, GIF writing) are opened at their first use instead of by the
// loader at start: the process maps fewer libraries before its first frame. Each library is
// opened once, from whichever thread asks first, and stays open.
//
//   struct Gif_c { decltype(&::EGifOpen) open = SNV_LATE_FN(SnvLateLib_e::Gif, EGifOpen); };
//   if (!gif.open) ... // the library or the function is missing: the feature fails cleanly

enum class SnvLateLib_e { Crypto, Dw, QrEncode, Gif };

class SnvLateLibrary_c
{
public:
    // The file name the loader is asked for (the library's soname, fixed at configure time).
    static const char *soname(SnvLateLib_e lib);
    // The address of `name` in `lib`; nullptr when the library or the symbol cannot be found.
    static void *symbol(SnvLateLib_e lib, const char *name);
    // Whether every pointer given is set.
    template<typename... P>
    static bool allFound(P... p)
    {
        return (... && (p != nullptr));
    }
};

// The function `name` of `lib`, typed as its declaration in the library's header.
#define SNV_LATE_FN(lib, name) reinterpret_cast<decltype(&::name)>(SnvLateLibrary_c::symbol(lib, #name))
