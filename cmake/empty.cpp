// Placeholder source for a target that compiles nothing of its own (a module folder without sources, a precompiled-header donor).
