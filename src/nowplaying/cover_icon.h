#pragma once
// What every cover view shares: the picture file of the audio store's icon, the one-time cover
// extraction of the current song, and the turns and wave (cover_motion.h) started and settled by
// the player's state.

#include <QString>

class AudioIcon
{
public:
    // The file of the audio store's icon ("" when none or not a local picture).
    static QString iconPath();
    static bool isSquare();
    // Round covers turn (setting on and the animation level allows it).
    static bool rotates();
    // The cover waves show (setting on and the animation level allows it).
    static bool waves();
    // Starts or stops the rotation from the player's state.
    static void ctrlAnimation();
    // Extracts or finds the current song's cover, once per song.
    static void tryLoadIcon();
    // A new current song: the extraction may run again.
    static void resetTried();
    static bool tried();
};
