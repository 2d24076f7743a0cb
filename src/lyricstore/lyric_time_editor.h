#pragma once
// The lyric maker's time editor: a bottom sheet "修改时间" with a time picker (hours, minutes,
// seconds) and the milliseconds part, which "-100" and "+100" step without crossing a whole
// second and a tap on it types in; the confirm button hands the duration (ms) on.

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class MyText;
class MyTimePicker;
class MyBtn;
class QBoxLayout;
class QGridLayout;

class LyricTimeEditor : public QWidget
{
    Q_OBJECT
public:
    LyricTimeEditor(qint64 valueMs, std::function<void(qint64)> onConfirm, QWidget *parent = nullptr);

    static QCoro::Task<> showSelectLyricTime(qint64 valueMs, std::function<void(qint64)> onConfirm);

    qint64 value() const { return m_value; }
    void setValue(qint64 v);
    void stepDown();
    void stepUp();
    // The milliseconds typed in (the text input page "修改毫秒").
    QCoro::Task<> editMs();
    void confirm();
    MyTimePicker *picker() const { return m_picker; }
    // As narrow as the picker above the rest: the row is taken only where it fits.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    // Side by side in a row window wide enough for both halves, else the picker above the rest.
    void placeHalves();
    // -100, the milliseconds and +100 in one line, or the milliseconds over the two buttons.
    void placeSteps(bool oneLine);
    int stepsWidth(bool oneLine) const;
    QBoxLayout *m_root = nullptr;
    QGridLayout *m_steps = nullptr;
    QWidget *m_msBox = nullptr;
    MyBtn *m_minus = nullptr;
    MyBtn *m_plus = nullptr;
    bool m_stepsOneLine = true;
    qint64 m_value;
    std::function<void(qint64)> m_onConfirm;
    MyText *m_ms = nullptr;
    MyTimePicker *m_picker = nullptr;
};
