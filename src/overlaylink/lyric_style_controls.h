#pragma once
// The controls the lyric style pages share: titled blocks, the size stepper, the slider that
// reports at most every 300 ms while dragged, the alignment switch, colour and switch rows, the
// reset button, and a body that rebuilds itself whenever the theme store notifies.

#include "kit/setting_rows.h"
#include "overlay/lyric_style_json.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;
class MyPageContent;

namespace LyricStyleCtl {

QWidget *block(const QString &title, QWidget *control);
QWidget *tip(const QString &text, bool centred = false);
// "subtract", the value on a "textSize" button (a tap reports none), "addtion".
QWidget *stepper(double value, double step, std::function<void(std::optional<double>)> onChange, bool wholeNumber = false);
// A left-to-right bar showing `fraction`; reports the horizontal fraction of a tap at once and of
// a drag every 300 ms.
QWidget *slider(double fraction, std::function<void(double)> onFraction);
QWidget *alignSwitch(Qt::AlignmentFlag value, std::function<void(Qt::AlignmentFlag)> onChange);
MySettingListItemData_c colorRow(const QString &title, MyLyricColor value, QColor def, std::function<void(QColor)> onPick);
MySettingListItemData_c switchRow(const QString &title, bool value, std::function<void(bool)> onChange,
                                  std::optional<QString> info = std::nullopt);
QWidget *settingList(QList<MySettingListItemData_c> rows);
// "恢复默认样式": asks, then runs `reset` and goes back one page.
QWidget *resetButton(std::function<void()> reset);
// The slider's 300 ms reporting step (tests).
constexpr int sliderReportMs = 300;

} // namespace LyricStyleCtl

// A body whose views are built by `build` and built again on every theme store notification,
// scrolled where the old ones were, and not while a mouse button is held.
class LyricStyleLiveBody_c : public QWidget
{
    Q_OBJECT
public:
    explicit LyricStyleLiveBody_c(std::function<QList<QWidget *>()> build, QWidget *parent = nullptr);
    void rebuild();

private:
    std::function<QList<QWidget *>()> m_build;
    QVBoxLayout *m_layout;
    MyPageContent *m_content = nullptr;
    QTimer m_heldTimer; // waits for the held button to be let go
    std::shared_ptr<void> m_watch;
};
