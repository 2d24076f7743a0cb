#pragma once
// MyIndexMediaIcon: the big round cover of the main tabs. The current cover (tap: the
// now-playing screen) sits in the progress rings and follows a drag along one axis: up past the
// bound opens the now-playing screen, down plays or pauses, left plays the next song and right
// the previous one; it springs back in every case.
//
//   auto *mini = new MyIndexMediaIcon(270);

#include <QPointF>
#include <QWidget>

#include <memory>
#include <optional>

class AudioIcon;
class CircleMediaProgress;
class IndexKeptPicture;
class MyDragOver;

class MyIndexMediaIcon : public QWidget
{
    Q_OBJECT
public:
    // size in design units.
    explicit MyIndexMediaIcon(int size, QWidget *parent = nullptr);
    ~MyIndexMediaIcon() override;

    // The drag bound in design units.
    static constexpr double bound = 140;

    AudioIcon *icon() const { return m_icon; }
    MyDragOver *dragOver() const { return m_drag; }
    CircleMediaProgress *rings() const { return m_rings; }
    QSize sizeHint() const override;

    // The drag actions.
    static void onUp();
    static void onDown();
    static void onLeft();
    static void onRight();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void applySize();
    int m_size;
    AudioIcon *m_icon = nullptr;
    MyDragOver *m_drag = nullptr;
    CircleMediaProgress *m_rings = nullptr;
    QWidget *m_front = nullptr;
    std::unique_ptr<IndexKeptPicture> m_disc; // the background disc, kept as a picture
    std::optional<QPointF> m_last;
    bool m_dragging = false;
};
