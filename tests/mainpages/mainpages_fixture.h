#pragma once
// The main pages' fixture: renders under <build>/renders/mainpages/.

#include "support/page_song_views.h"
#include "support/shell_page_fixture.h"

class MainPagesFixture : public sonvia::test::ShellPageFixture
{
protected:
    MainPagesFixture() : ShellPageFixture(QStringLiteral("mainpages")) {}
    // The pages' player bars show the current song as in the program.
    const sonvia::test::PageSongViews songViews;
};
