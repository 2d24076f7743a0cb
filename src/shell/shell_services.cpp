/*
 * Holds one lazily created hook set; clear() assigns over it, keeping references valid.
 */
#include "shell/shell_services.h"

namespace {
ShellServices_c &instance()
{
    static ShellServices_c s;
    return s;
}
} // namespace

ShellServices_c &ShellServices_c::get() { return instance(); }
void ShellServices_c::clear() { instance() = ShellServices_c{}; }
