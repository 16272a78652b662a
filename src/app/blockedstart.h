#pragma once

#include "singleinstance.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

// A start that cannot hand over to the Tavrin that holds the settings file's lock: what the
// user is told, what they may choose, and where they are asked. A running Tavrin that does not
// answer can be waited for again; a lock whose owner cannot be judged from here (another
// computer, another program) can be taken over, once the user has confirmed it, since two
// Tavrins on one file would overwrite each other's profiles. Without a display the same text
// goes to standard error and the start ends.
class BlockedStart
{
    Q_DECLARE_TR_FUNCTIONS(BlockedStart)

public:
    enum class Choice { Quit, TryAgain, TakeOver };

    // Puts the question where the user looks; a dialog, or a script in the tests.
    class Asker
    {
    public:
        virtual ~Asker() = default;
        // One of the start's choices(), or Quit when the question is closed.
        virtual Choice choose(const BlockedStart &start) = 0;
        // Whether the user confirms the take-over.
        virtual bool confirmTakeOver(const BlockedStart &start) = 0;
        // Tells that the lock could not be taken over.
        virtual void tellTakeOverFailed(const BlockedStart &start) = 0;
    };

    BlockedStart(SingleInstance::Start start, const QString &settingsFile,
                 const SingleInstance::Owner &owner);

    // What is the matter, in one paragraph.
    QString situation() const;
    // What each choice of the dialog means.
    QString choiceMeaning() const;
    // What a user without a dialog can do.
    QString advice() const;
    // The choices offered, the one to default to first.
    QList<Choice> choices() const;
    // The question before the lock is taken over.
    QString takeOverQuestion() const;
    QString takeOverFailure() const;

    // Whether the platform shows windows to a user: offscreen and minimal show none.
    static bool hasDisplay(const QString &platformName);

    // Settles a claim that neither ran nor handed over, asking the asker (none: tell the
    // stream) until this start runs, hands over or quits; the claim's outcome then.
    static SingleInstance::Start settle(SingleInstance &instance, SingleInstance::Start start,
                                        const QString &settingsFile, Asker *asker,
                                        std::FILE *stream = stderr);

private:
    QString holder() const;

    SingleInstance::Start start;
    QString settingsFile;
    SingleInstance::Owner owner;
};
