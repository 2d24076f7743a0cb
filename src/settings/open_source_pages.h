#pragma once
// The open-source pages: the maker's own published code ("/openSourceList") and the licence
// notices of the libraries the program uses ("/setting/openSourceLicense"), read from the
// packaged text file.

#include "core/stream.h"
#include "shell/page_frame.h"
#include "shell/page_views.h"

#include <QList>
#include <QString>

class MyMarkdown;
class MySettingListItemData_c;

class OpenSourceListPage : public MyPageBaseVH
{
    Q_OBJECT
public:
    explicit OpenSourceListPage(QWidget *parent = nullptr);
    static QWidget *buildPackages();
    static QList<MySettingListItemData_c> packageRows();
};

class OpenSourceLicensePage : public MyPageBase
{
    Q_OBJECT
public:
    // Reads `path` (the packaged notices unless given) into the text at once.
    explicit OpenSourceLicensePage(QString path = defaultPath(), QWidget *parent = nullptr);
    static QString defaultPath() { return QStringLiteral(":/settings/file/openSourceLicense.md"); }

    // The shown text: the placeholder until the file is read; a file that cannot be read leaves it.
    Streamzq_c<QString> text;
    void loadText(const QString &path);
    MyMarkdown *markdown() const { return m_markdown; }

private:
    MyMarkdown *m_markdown = nullptr;
    StreamzqSubscription_c m_textWatch;
};
