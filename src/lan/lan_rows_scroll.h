#pragma once
// The device lists' body: a see-through vertical scroll area whose rows are stacked without gaps.

class QVBoxLayout;

// Adds the scroll area to `outer` and answers the layout its rows go into.
QVBoxLayout *lanAddRowsScroll(QVBoxLayout *outer);
