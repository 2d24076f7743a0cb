// Filled in by this module's install step.
void snvInstall_library() {}
