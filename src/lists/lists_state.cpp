#include "lists/lists_state.h"

QWidget *ListsState_c::buildMusicContent() { return nullptr; }
