#pragma once
// The message panel: running activities (sleep timer, uploads, LAN notices) as messages in a
// floating tab at the left or right edge above every page; one tap runs the only message's
// action or spreads the list of all messages. MyLifeHelp_c is the one-call supportive notice.

#include "kit/rx_controller.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

enum class PositionDirection_e { Left, Right };

struct MsgItem_c
{
    std::optional<QString> svgName;
    std::optional<QString> svgImg;
    QString subText;
    QString text;
    bool selected = false;
    bool canClose = false;
    std::function<void(int id, const MsgItem_c &item)> onTap;
};

class MsgPanelView;

class MsgStore : public MyRxControllerBase
{
public:
    static MsgStore &to();

    bool isInserted = false;
    double top = 300;  // logical pixels below the top of the safe area
    PositionDirection_e direction = PositionDirection_e::Left;
    bool isShow = true;
    bool isSpread = false;
    int nextId = 0;
    QMap<int, MsgItem_c> msgMap;  // ids grow, so the key order is the insertion order

    int insert(MsgItem_c item);
    bool remove(std::optional<int> id);
    std::optional<MsgItem_c> getItem(int id) const;
    void spreadOpen();
    void spreadClose();
    void show();
    void hide();
    // Removes every message the user may close.
    void clearClosable();
    // Puts the panel into the root overlay; without one, retries after the next whole-app rebuild.
    QCoro::Task<> initDo(bool doUpdate = true);
    // The tab dropped at `pos` (window coordinates): the side by the middle, the height kept inside.
    void onDragEnd(QPointF pos, double windowWidth, double windowHeight, double topInset);
    // The tab tapped: the only message's action, else the list.
    void onTabTap();
    MsgPanelView *view() const { return m_view; }

    // Tests: a fresh store.
    static void resetForTest();

private:
    QPointer<MsgPanelView> m_view;
    StreamzqSubscription_c m_retry;
};

// The panel drawn into the root overlay: nothing, the collapsed tab (a handle at the edge until
// the pointer is over it), or the spread list.
class MsgPanelView : public QWidget
{
    Q_OBJECT
public:
    explicit MsgPanelView(QWidget *parent = nullptr);
    void refresh();
    QRectF tabRect() const;
    QWidget *tab() const { return m_tab; }
    QWidget *spread() const { return m_spread; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *m_tab = nullptr;
    QWidget *m_spread = nullptr;
    StreamzqSubscription_c m_sub;
    QPointF m_pressAt;
    QPointF m_grab; // where the tab was grabbed, in the tab
    bool m_dragging = false;
};

class MyLifeHelp_c
{
public:
    static void showTip();
};
