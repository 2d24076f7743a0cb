#pragma once
// One item of the list body, as a row (list and multi-column layouts) or as a tile (grid).
// Parts come from the body's hooks when the item is built; the selected look, the focus
// highlight and the gestures are taken again on every refresh of the item.

#include "core/stream.h"
#include "kit/tap_area.h"

#include <QPointer>

class MyListBase;
class MyBtn;

class MyListItemView : public MyAutoInkWell
{
    Q_OBJECT
public:
    enum class Form { Row, Tile };
    MyListItemView(MyListBase *body, int index, Form form, bool showDrop, QWidget *parent = nullptr);

    const int index;
    const Form form;
    bool isSelected() const { return m_selected; }
    bool isChecked() const { return m_checked; }
    bool isFocused() const;
    MyBtn *checkButton() const { return m_check; }
    MyBtn *menuButton() const { return m_menu; }
    QWidget *dragHandle() const { return m_handle; }
    QWidget *infoWidget() const { return m_info; }
    bool hasGestures() const { return m_gestures; }
    // Re-reads the selected look, focus and gestures (an update naming this index, a grown list).
    void refresh();
    void setDragging(bool on);
    bool isDragging() const { return m_dragging; }

    QSize sizeHint() const override;
    bool hasAction() const override { return m_gestures; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void buildRow(bool showDrop);
    void buildTile();
    void applyGestures();
    QRectF boxRect() const;

    QPointer<MyListBase> m_body;
    bool m_selected = false;
    bool m_checked = false;
    bool m_gestures = false;
    bool m_dragging = false;
    MyBtn *m_check = nullptr;
    MyBtn *m_menu = nullptr;
    QWidget *m_handle = nullptr;
    QWidget *m_info = nullptr;
    QWidget *m_bar = nullptr; // a tile's action bar
    StreamzqSubscription_c m_sub;
};

// The drag handle of reorderable rows: a "sort" icon button whose tap does nothing.
class MyBuildItemDargHandle : public QWidget
{
    Q_OBJECT
public:
    explicit MyBuildItemDargHandle(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
};
