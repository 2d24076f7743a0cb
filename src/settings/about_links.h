#pragma once
// The maker's addresses and notices that the about pages show and open: settings of the build,
// kept in one place. Tests may point them elsewhere. The user agreement and the privacy policy are
// the settings store's (SettingStore::userAgreementUrl, SettingStore::privacyPolicyUrl).

#include <QString>
#include <QUrl>

struct AboutLinks_c
{
    static inline QUrl webSite{QStringLiteral("https://sonvia.example/")};
    static inline QUrl downloadPage{QStringLiteral("https://sonvia.example/download/")};
    static inline QUrl projectsPage{QStringLiteral("https://sonvia.example/projects/")};
    static inline QUrl helpPage{QStringLiteral("https://sonvia.example/help/")};
    // The program's public code repository and those of its two published libraries.
    static inline QUrl codeRepository{QStringLiteral("https://sonvia.example/code/sonvia")};
    static inline QUrl lrcLibraryRepository{QStringLiteral("https://sonvia.example/code/rovur_ad")};
    static inline QUrl stringLibraryRepository{QStringLiteral("https://sonvia.example/code/ziruvi_rave_de")};
    // The chat group: its number and its join link.
    static inline QString chatGroupNumber{QStringLiteral("000000000")};
    static inline QUrl chatGroupJoin{QStringLiteral("https://sonvia.example/group/")};
    // The developer sheet.
    static inline QString developerName{QStringLiteral("Sonvia 开发团队")};
    static inline QString developerContacts{
        QStringLiteral("- 邮箱：dev@sonvia.example\n- 官网：https://sonvia.example/\n- 反馈：https://sonvia.example/feedback/")};
    // The footer: the registration filing line (a tap opens the filing authority's site) and the
    // ownership notice.
    static inline QString filingLine{QStringLiteral("备案号：示例ICP备00000000号")};
    static inline QUrl filingAuthority{QStringLiteral("https://sonvia.example/filing/")};
    static inline QString ownershipLine{QStringLiteral("Copyright © Sonvia. All Rights Reserved.")};
};
