#pragma once
// TEMPORARY, until the playback and library modules install themselves: what the shell's old
// wiring did for them (their stores, their ready steps, their hook classes, the caching stream
// client). Delete this file and its .cpp when playback_module.cpp and library_module.cpp register
// their stores and steps.

void snvInstallShellInterimWiring();
