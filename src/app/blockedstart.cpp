/*
 * Words the messages for a start that found the settings file held, and runs the loop that settles
 * it. settle() wraps the current outcome and lock owner in a BlockedStart, whose texts and choices
 * the asker presents, and acts on the answer until the outcome is no longer NoAnswer or Unjudged
 * or the user stops. Without an asker it writes one message to the stream and gives the outcome
 * back. The texts split on the outcome: NoAnswer speaks of a running Tavrin, anything else of a
 * lock whose owner is in doubt.
 */
#include "blockedstart.h"

#include "consoleoutput.h"

#include <QDir>
#include <QLocale>

BlockedStart::BlockedStart(SingleInstance::Start start, const QString &settingsFile,
                           const SingleInstance::Owner &owner)
    : start(start)
    , settingsFile(settingsFile)
    , owner(owner)
{ }

QString BlockedStart::holder() const
{
    // A process number helps only on the computer it belongs to, so an owner elsewhere is named by
    // its host instead.
    if (owner.elsewhere) {
        return tr("%1 on the computer %2").arg(owner.application, owner.host);
    }
    return tr("%1 (process %2)").arg(owner.application).arg(owner.pid);
}

QString BlockedStart::situation() const
{
    const QString file = QDir::toNativeSeparators(settingsFile);
    const QString since = QLocale().toString(owner.since, QLocale::ShortFormat);
    if (start == SingleInstance::Start::NoAnswer) {
        QString text = tr("Tavrin is already running with %1, but it does not answer.").arg(file);
        // Without a positive process number the sentence on process and start time is left out,
        // and only the file is named.
        if (owner.pid > 0) {
            text += QLatin1Char(' ')
                    + tr("It is process %1, running since %2.").arg(owner.pid).arg(since);
        }
        return text;
    }
    if (owner.elsewhere) {
        return tr("The settings file %1 is in use by %2 (process %3) on another computer, %4, "
                  "since %5. Whether it still runs there cannot be told from here.")
                .arg(file, owner.application)
                .arg(owner.pid)
                .arg(owner.host, since);
    }
    return tr("The settings file %1 is in use by another program, %2 (process %3), since %4. It "
              "does not answer as Tavrin does, so whether it still uses the file cannot be told.")
            .arg(file, owner.application)
            .arg(owner.pid)
            .arg(since);
}

QString BlockedStart::choiceMeaning() const
{
    if (start == SingleInstance::Start::NoAnswer) {
        return tr("Try Again waits a few seconds more for its window to come forward. Quit leaves "
                  "it as it is: to start Tavrin anew, end the one that runs first.");
    }
    return tr("Two programs on one settings file overwrite each other's profiles. Take Over only "
              "if it no longer runs: this start then keeps the file, and whatever the other has "
              "not saved is lost. Quit leaves the file and its lock as they are.");
}

QString BlockedStart::advice() const
{
    if (start == SingleInstance::Start::NoAnswer) {
        return tr("Wait for it to answer, or end it and start Tavrin again.");
    }
    // Names the lock's own file, owner.file, and not the settings file, which must stay.
    return tr("If it no longer runs, remove %1 and start Tavrin again; started with a display, "
              "Tavrin offers to take the lock over.")
            .arg(QDir::toNativeSeparators(owner.file));
}

QList<BlockedStart::Choice> BlockedStart::choices() const
{
    // The order matters: the dialog makes the first entry its default button. Waiting again
    // changes nothing on disk, so it may come first here.
    if (start == SingleInstance::Start::NoAnswer) {
        return {Choice::TryAgain, Choice::Quit};
    }
    // Quit first: taking over is the choice that can lose profiles.
    return {Choice::Quit, Choice::TakeOver};
}

QString BlockedStart::takeOverQuestion() const
{
    return tr("Take the settings file over from %1? If it still runs, both write the file, and "
              "the profiles of one of them are lost.")
            .arg(holder());
}

QString BlockedStart::takeOverFailure() const
{
    return tr("The lock cannot be taken over: %1 still holds it.").arg(holder());
}

bool BlockedStart::hasDisplay(const QString &platformName)
{
    // The whole name has to match, in the same case: "offscreen" gives false, "xcb" or "windows"
    // true.
    return platformName != QLatin1String("offscreen") && platformName != QLatin1String("minimal");
}

SingleInstance::Start BlockedStart::settle(SingleInstance &instance, SingleInstance::Start start,
                                           const QString &settingsFile, Asker *asker,
                                           std::FILE *stream)
{
    while (start == SingleInstance::Start::NoAnswer || start == SingleInstance::Start::Unjudged) {
        // Built anew in each round, so that the texts fit the latest outcome: a retry may turn
        // NoAnswer into Unjudged, which offers other choices.
        const BlockedStart blocked(start, settingsFile, instance.owner());
        if (!asker) {
            ConsoleOutput::write(stream, blocked.situation() + QLatin1Char(' ') + blocked.advice()
                                                 + QLatin1Char('\n'));
            return start;
        }
        switch (asker->choose(blocked)) {
        case Choice::Quit:
            // The outcome goes back unsettled, NoAnswer or Unjudged, which tells the caller that
            // this start holds no lock.
            return start;
        case Choice::TryAgain:
            // The loop condition judges the new outcome: another NoAnswer asks again, while any
            // outcome but the two blocked ones ends the loop.
            start = instance.claim();
            break;
        case Choice::TakeOver:
            // Not confirmed: the question comes again.
            if (asker->confirmTakeOver(blocked)) {
                // A successful take-over counts as First, as if the lock had been free. After a
                // failed one the user is told and the start ends with its old outcome, without
                // another question.
                if (instance.takeOver()) {
                    return SingleInstance::Start::First;
                }
                asker->tellTakeOverFailed(blocked);
                return start;
            }
            break;
        }
    }
    return start;
}
