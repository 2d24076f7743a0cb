#pragma once
// Rows of the more page that fit the width they are given: their parts side by side where they
// fit, one under another otherwise (the page stands in half of a small window in the wide
// layout). The choice follows the row's width at every resize and when a label changes; the row
// never asks for more width than its parent gives.

#include <QWidget>

class QGridLayout;
class MyBtn;

class MoreFitRow : public QWidget
{
public:
    explicit MoreFitRow(QWidget *parent = nullptr);
    // Chooses the arrangement for the current width again (after a label changed).
    void rearrange();
    bool stacked() const { return m_stacked; }

protected:
    // Places the parts for `width` pixels; answers whether they are stacked.
    virtual bool arrange(int width) = 0;
    void resizeEvent(QResizeEvent *) override;
    // Takes every part out of the grid (before placing them again).
    void clearGrid();
    // The width a button of the page needs to show its label whole, its shadows included.
    static double buttonNeeds(const MyBtn *b);
    // Gives a button `width` pixels, its shadows included.
    static void setButtonWidth(MyBtn *b, double width);
    QGridLayout *m_grid;

private:
    bool m_stacked = false;
};

// Two buttons of the page: halves of the row, or one above the other at full width.
class MorePairRow : public MoreFitRow
{
public:
    MorePairRow(MyBtn *first, MyBtn *second, QWidget *parent = nullptr);

protected:
    bool arrange(int width) override;

private:
    MyBtn *m_first;
    MyBtn *m_second;
};

// The volume row: the mute button beside the volume bar and label, or above them.
class MoreVolumeRow : public MoreFitRow
{
public:
    MoreVolumeRow(QWidget *mute, QWidget *control, QWidget *parent = nullptr);

protected:
    bool arrange(int width) override;

private:
    QWidget *m_mute;
    QWidget *m_control;
};

// The seek-step row: back, the step label, forward; narrow, the label over the two arrows.
// With `expand` the label takes the row's free width, else its own and the row is centred.
class MoreShiftRow : public MoreFitRow
{
public:
    MoreShiftRow(QWidget *back, MyBtn *label, QWidget *forward, bool expand, QWidget *parent = nullptr);

protected:
    bool arrange(int width) override;

private:
    QWidget *m_back;
    MyBtn *m_label;
    QWidget *m_forward;
    bool m_expand;
};
