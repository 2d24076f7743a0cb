#pragma once
// Controls that set a value: the rolling switch and its two forms (on/off, one of several texts),
// the adaptive text switch, the dropdown, the one-of-many selections, the duration picker and the
// three-state setting value. None keeps the value: the caller stores what a callback reports and
// rebuilds (or calls setCurrent).

#include "core/ability_state.h"
#include "kit/decoration.h"
#include "kit/tap_area.h"
#include "kit/text_style.h"

#include <QTime>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class MyScrollView;

// ---- rolling switch (values by position)

struct MySwitchRollingStyle_c
{
    QColor indicatorColor = QColor::fromRgba(0xFF66CCFF);
    QColor backgroundColor = Qt::transparent;
    QColor borderColor = Qt::transparent;
    std::optional<double> borderRadius;          // pixels; none: fully round
    std::optional<double> indicatorBorderRadius; // pixels; none: fully round
};

enum class MySwitchTransition_e { rolling, fading };

class MySwitchRollingBase : public QWidget
{
    Q_OBJECT
public:
    using SlotPainter = std::function<void(QPainter &, const QRectF &slot, int index, bool foreground)>;
    using StyleBuilder = std::function<MySwitchRollingStyle_c(int index)>;

    MySwitchRollingBase(int count, int current, QWidget *parent = nullptr);

    int count;
    SlotPainter slotPainter;
    StyleBuilder styleBuilder;
    std::function<void(int index)> onTapIndex;    // tap callback: the current index
    std::function<void(int index)> onChangeIndex; // change callback: the index moved to
    bool loading = false;
    std::optional<double> borderWidth; // pixels; default MyThemeSwitchDecoration_c::defBorderWidth
    MySwitchTransition_e transition = MySwitchTransition_e::rolling;
    double fixedHeight = 0, fixedWidth = 0; // 0 width: as wide as the space

    int current() const { return m_current; }
    // Moves the indicator (500 ms at level Medium and above, else at once).
    void setCurrent(int index);
    double indicatorPos() const { return m_pos.value(); }
    bool isAnimating() const { return m_pos.isRunning(); }
    MySwitchRollingStyle_c styleFor(int index) const;
    QRectF slotRect(int index) const;
    void paintTo(QPainter &p, const QRectF &rect) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    int m_current;
    MyAnimValue_c m_pos;
};

template<typename T>
class MySwitchRolling : public MySwitchRollingBase
{
public:
    MySwitchRolling(QList<T> values, T current, QWidget *parent = nullptr)
        : MySwitchRollingBase(int(values.size()), int(values.indexOf(current)), parent), values(std::move(values))
    {
    }
    QList<T> values;
    T currentValue() const { return values.value(current()); }
};

class MySwitchBool : public MySwitchRolling<bool>
{
public:
    // 190 x 100 units; a tap calls onTap with the current flag; onChange with the new flag.
    MySwitchBool(bool value, std::function<void(bool)> onTap = {}, std::function<void(bool)> onChange = {},
                 bool loading = false, QWidget *parent = nullptr);
    void setValue(bool v) { setCurrent(v ? 1 : 0); }
    bool value() const { return current() == 1; }
};

class MySwitchText : public MySwitchRollingBase
{
    Q_OBJECT
public:
    // 160 units high, as wide as its space; slot texts from `texts` by position.
    MySwitchText(QStringList texts, int currentIndex, std::function<void(int)> onChangeIndex, QWidget *parent = nullptr);
    QStringList texts;
};

// Dropdown button with a menu of entries (180 units each).
class MyDropdownButtonBase : public QWidget
{
    Q_OBJECT
public:
    MyDropdownButtonBase(QStringList texts, int current, std::optional<int> defaultIndex, std::optional<int> rWidth,
                         QWidget *parent = nullptr);
    QStringList entryTexts() const { return m_entries; } // with " (默认)" after the default value
    int current() const { return m_current; }
    void setCurrent(int i);
    std::function<void(int)> onChangeIndex;
    std::optional<int> rWidth;
    QWidget *customButton = nullptr;

    void openMenu();
    QWidget *menu() const { return m_menu; }
    void choose(int index); // as a tap on the menu entry
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QStringList m_entries;
    int m_current;
    QWidget *m_menu = nullptr;
};

template<typename T>
class MyDropdownButton : public MyDropdownButtonBase
{
public:
    MyDropdownButton(std::function<void(T)> onChange, T current, std::function<QString(const T &)> text, QList<T> values,
                     std::optional<T> defaultValue = std::nullopt, std::optional<int> rWidth = std::nullopt, QWidget *parent = nullptr)
        : MyDropdownButtonBase(texts(values, text), int(values.indexOf(current)),
                               defaultValue ? std::optional<int>(int(values.indexOf(*defaultValue))) : std::nullopt, rWidth, parent),
          values(values)
    {
        onChangeIndex = [onChange, values](int i) {
            if (i >= 0 && i < values.size())
                onChange(values[i]);
        };
    }
    QList<T> values;

private:
    static QStringList texts(const QList<T> &values, const std::function<QString(const T &)> &text)
    {
        QStringList out;
        for (const T &v : values)
            out << text(v);
        return out;
    }
};

// Picks the text switch or, when 3 x itemWidth exceeds its width, the dropdown.
class MyAdaptSwitchTextBase : public QWidget
{
    Q_OBJECT
public:
    MyAdaptSwitchTextBase(QStringList texts, int current, double itemWidth, std::function<void(int)> onChangeIndex,
                          QWidget *parent = nullptr);
    bool showsDropdown() const { return m_dropdown && m_dropdown->isVisibleTo(this); }
    QWidget *activeChild() const;
    double itemWidth;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    MySwitchText *m_switch;
    MyDropdownButtonBase *m_dropdown;
};

template<typename T>
class MyAdaptSwitchText : public MyAdaptSwitchTextBase
{
public:
    MyAdaptSwitchText(QList<T> values, std::function<QString(const T &)> text, std::function<void(T)> onChange, T current,
                      double itemWidth, QWidget *parent = nullptr)
        : MyAdaptSwitchTextBase(
              [&] {
                  QStringList t;
                  for (const T &v : values)
                      t << text(v);
                  return t;
              }(),
              int(values.indexOf(current)), itemWidth,
              [onChange, values](int i) {
                  if (i >= 0 && i < values.size())
                      onChange(values[i]);
              },
              parent)
    {
    }
};

// A tab-like line: 100 units high, the text and, when selected, an accent mark under it.
class MySelectTextLine : public MyAutoInkWell
{
    Q_OBJECT
public:
    MySelectTextLine(std::function<void()> onTap, QString text, bool selected, std::optional<bool> enableInk = std::nullopt,
                     QWidget *parent = nullptr);
    QString text;
    bool selected;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
};

// A card-like item 150 units high; the selected one is a card with a bar mark.
class MySelectTextItem : public MyAutoInkWell
{
    Q_OBJECT
public:
    MySelectTextItem(double itemWidth, QString text, bool selected, std::function<void()> onTap, bool isInContent = false,
                     QWidget *parent = nullptr);
    double itemWidth;
    QString text;
    bool selected;
    bool isInContent;
    QColor cardColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
};

class MySelectLists
{
public:
    // One MySelectTextLine per text in a centred horizontally scrolling row 100 units high.
    static QWidget *buildLineList(const QStringList &texts, int current, std::function<void(int)> onTapIndex,
                                  QWidget *parent = nullptr);
    // Lines (form true) or items (form false) of the texts.
    static QWidget *buildAdapt(bool lines, const QStringList &texts, int current, std::function<void(int)> onTapIndex,
                               double itemWidth, bool isInContent = false, QWidget *parent = nullptr);
};

template<typename T>
class MySelectTextLineList
{
public:
    static QWidget *build(QList<T> values, std::function<void(T)> onTap, T current, std::function<QString(const T &)> text,
                          QWidget *parent = nullptr)
    {
        QStringList t;
        for (const T &v : values)
            t << text(v);
        return MySelectLists::buildLineList(t, int(values.indexOf(current)), [values, onTap](int i) { onTap(values[i]); }, parent);
    }
};

template<typename T>
class MyAdaptSelectText
{
public:
    static QWidget *build(bool lines, QList<T> values, std::function<void(T)> onTap, T current,
                          std::function<QString(const T &)> text, double itemWidth, bool isInContent = false,
                          QWidget *parent = nullptr)
    {
        QStringList t;
        for (const T &v : values)
            t << text(v);
        return MySelectLists::buildAdapt(lines, t, int(values.indexOf(current)), [values, onTap](int i) { onTap(values[i]); },
                                         itemWidth, isInContent, parent);
    }
};

// Hours, minutes and seconds on three wheels (mouse wheel, arrow keys, clicks above/below);
// without seconds, hours and minutes on two.
class MyTimePicker : public QWidget
{
    Q_OBJECT
public:
    MyTimePicker(std::chrono::seconds initial, std::function<void(std::chrono::seconds)> onChange, QWidget *parent = nullptr,
                 bool withSeconds = true);
    std::chrono::seconds value() const;
    // Steps one wheel (0 hours, 1 minutes, 2 seconds) by `delta`, wrapping around.
    void stepWheel(int wheel, int delta);
    int wheels() const { return m_wheels; }
    int focusedWheel() const { return m_focus; }
    QSize sizeHint() const override;
    // Each wheel as wide as its chosen value with its unit, five rows of the chosen value's line.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void wheelEvent(QWheelEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    int wheelAt(double x) const;
    int m_parts[3];
    int m_wheels = 3;
    int m_focus = 0;
    std::function<void(std::chrono::seconds)> m_onChange;
};

