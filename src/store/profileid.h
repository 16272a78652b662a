#pragma once

#include <QDate>
#include <QString>

// The identifier a profile keeps in the settings file, whatever its title or place among the
// tabs, so that what is made of it elsewhere (an event in the user's calendar) can be found
// again. Older files hold none, and releases that do not know the key ignore it.
class ProfileId
{
public:
    ProfileId() = delete;

    // A new profile's: random, so that no two are alike.
    static QString create();

    // A profile's that the file holds without one, or with one it cannot use: made from what the
    // file holds of it, so that every reading of the same file gives the same one, before and
    // after the save that keeps it. attempt makes another one where the first is taken already.
    static QString derived(int index, const QString &title, const QDate &initialDate,
                           int attempt = 0);

    // Whether the text is an identifier this program could have written.
    static bool isWellFormed(const QString &text);
};
