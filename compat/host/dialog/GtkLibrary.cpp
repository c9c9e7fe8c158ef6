/*
 * Loads GTK 3 at run time with dlopen and fills a table of function pointers by symbol name.
 * openGtkLibrary does this at most once, even across threads, and returns the table or null;
 * gtkLibrary returns the same table afterwards.
 */
#include "compat/host/dialog/GtkLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace compat::host {

namespace {

GtkLibrary* table = nullptr;

// The library stays open for the rest of the process: GTK keeps threads and global state.
GtkLibrary* open()
{
    void* library = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (library == nullptr)
        return nullptr;
    auto* opened = new GtkLibrary;
    bool complete = true;
#define QUARRY_GTK_LOOKUP(name)                                                                                        \
    opened->name = reinterpret_cast<decltype(opened->name)>(dlsym(library, #name));                                    \
    complete = complete && opened->name != nullptr;
    QUARRY_GTK_FUNCTIONS(QUARRY_GTK_LOOKUP)
#undef QUARRY_GTK_LOOKUP
    if (!complete) {
        // If any function is missing, the table is discarded. Callers then get either every
        // function or none.
        delete opened;
        return nullptr;
    }
    return opened;
}

} // namespace

const GtkLibrary* openGtkLibrary()
{
    static std::once_flag once;
    // Even when open fails, later calls return the stored null at once rather than trying dlopen
    // again.
    std::call_once(once, [] { table = open(); });
    return table;
}

const GtkLibrary& gtkLibrary()
{
    // Dereferences the stored table without checking. A call before openGtkLibrary, or after it
    // returned null, dereferences null.
    return *table;
}

} // namespace compat::host
