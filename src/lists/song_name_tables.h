/*
 * Declares the word lists and key-to-value rows from which the analysers fill their sets, maps and
 * searchers; an empty value there means the key itself is used.
 */
#pragma once
// The data tables of the song title analysis.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

const QStringList &songNameStopPhrases();
const QStringList &songNameIgnoredTags();
const QStringList &lyricSearchIgnoredTags();
const QList<QPair<QString, QString>> &songNameTagWords();
const QList<QPair<QString, QString>> &songNameOwnTagWords();
const QList<QPair<QString, QString>> &lyricSearchTagWords();
const QList<QPair<QString, QString>> &songNameArtistCombinaRows();
const QList<QPair<QString, QString>> &songNameArtistTagOwnRows();
