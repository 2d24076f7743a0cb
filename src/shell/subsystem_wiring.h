#pragma once
// Connects the subsystems that exist to the shell's start-up and to each other (their hooks).

class ShellSubsystemWiring_c
{
public:
    // Fills the shell's service entries of the built subsystems and installs their hooks. Once.
    static void install();
};

// The settings store's offline-start option (false before the store exists).
bool shellOfflineInitApp();
