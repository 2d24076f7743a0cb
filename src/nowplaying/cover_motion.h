#pragma once
// The turns and the wave of the cover views, values read at paint time from the kit's one
// ticker: the round cover's turn (15 s), the wave (5 s) and the square outline's turn (15 s).
// Playing loops them; a pause settles them: the round cover completes its turn past a half (else
// turns back) in 2 s with a bounce, the outline goes back in 700 ms, the wave in 650 ms. Every
// cover view shares the three values.

#include <QEasingCurve>
#include <QtGlobal>

class QWidget;

class CoverLoop_c
{
public:
    explicit CoverLoop_c(int periodMs) : m_period(periodMs) {}

    // The value now (0..1; a full turn is 0 again).
    double value() const;
    void play();
    void settle(double to, int ms, QEasingCurve curve);
    bool looping() const { return m_loop; }
    // The ticker time the settle ends (0 when none runs).
    qint64 settleEnd() const;
    int periodMs() const { return m_period; }
    void reset();

private:
    int m_period;
    bool m_loop = false;
    double m_base = 0;
    qint64 m_start = 0;
    double m_from = 0;
    double m_to = 0;
    int m_ms = 0;
    QEasingCurve m_curve{QEasingCurve::Linear};
};

class CoverMotion_c
{
public:
    static CoverLoop_c &rotation();
    static CoverLoop_c &wave();
    static CoverLoop_c &rectRotation();
    // Loops everything while playing, settles everything otherwise.
    static void ctrl(bool playing);
    // Keeps `host` repainted on the ticker while something it draws moves.
    static void drive(QWidget *host, bool visible);
    static void resetForTest();
};
