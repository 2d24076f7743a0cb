#pragma once
// The music cloud's account page ("/plugins/cloud/info", titled "云盘信息"), opened by a tap on the
// space block of the music-cloud page: the space block, which follows the account record that
// the route's middleware refreshes when the page opens, and the cloud picture.

#include <QVariant>

class QWidget;

class MusicCloudInfoPage
{
public:
    static QWidget *build(const QVariant &arguments = {});
};
