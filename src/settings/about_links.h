#pragma once
// The maker's addresses and notices that the about pages show and open: settings of the build,
// kept in one place, empty until a deployment supplies them (a row without its address is not
// shown); the help page is the shipped one. Tests may point them elsewhere. The user agreement and the privacy policy are
// the settings store's (SettingStore::userAgreementUrl, SettingStore::privacyPolicyUrl).

#include <QString>
#include <QUrl>

struct AboutLinks_c
{
    static inline QUrl webSite;
    static inline QUrl downloadPage;
    static inline QUrl projectsPage;
    static inline QUrl helpPage{QStringLiteral("sonvia-doc:/index")};
    // The program's public code repository and those of its two published libraries.
    static inline QUrl codeRepository;
    static inline QUrl lrcLibraryRepository;
    static inline QUrl stringLibraryRepository;
    // The chat group: its number and its join link.
    static inline QString chatGroupNumber;
    static inline QUrl chatGroupJoin;
    // The developer sheet.
    static inline QString developerName{QStringLiteral("Sonvia 开发团队")};
    static inline QString developerContacts;
    // The footer: the registration filing line (a tap opens the filing authority's site) and the
    // ownership notice.
    static inline QString filingLine;
    static inline QUrl filingAuthority;
    static inline QString ownershipLine{QStringLiteral("© Sonvia developers · GPL-3.0-or-later")};
};
