#pragma once
// One search of the peers for a local copy of a source: decided by the first peer that holds one,
// by the last peer that does not, or by its time limit.

#include <QObject>
#include <QString>

#include <optional>

class LanPeerSearch_c : public QObject
{
    Q_OBJECT
public:
    explicit LanPeerSearch_c(int open) : m_open(open) {}

    std::optional<QString> result;
    bool decided = false;

    void win(const QString &url)
    {
        if (decided)
            return;
        result = url;
        decide();
    }
    void lose()
    {
        if (decided)
            return;
        if (--m_open <= 0)
            decide();
    }
    void decide()
    {
        if (decided)
            return;
        decided = true;
        emit done();
    }

Q_SIGNALS:
    void done();

private:
    int m_open = 0;
};
