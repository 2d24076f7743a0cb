#pragma once
// The WebDAV row of the source-type table: the client of a file source's connection comes from
// the WebDAV store (fetched, decrypted, probed and cached), and a song's file is deleted on the
// server only on a connection of the signed-in user.

class WebdavSrcRow_c
{
public:
    static void install();
};
