/*
 * Shows the questions of a blocked start as modal message boxes and turns the clicked button back
 * into a choice. The texts and the order of the choices come from the BlockedStart handed in, so
 * only the buttons are decided here.
 */
#include "blockedstartdialog.h"

#include <QMessageBox>
#include <QPushButton>

BlockedStart::Choice BlockedStartDialog::choose(const BlockedStart &start)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tavrin"), start.situation());
    box.setInformativeText(start.choiceMeaning());
    // Links each button to its choice, since exec() does not return a usable code for buttons
    // added by text.
    QMap<QAbstractButton *, BlockedStart::Choice> meaning;
    QPushButton *quit = nullptr;
    for (const BlockedStart::Choice choice : start.choices()) {
        QPushButton *button = nullptr;
        switch (choice) {
        case BlockedStart::Choice::TryAgain:
            button = box.addButton(tr("&Try Again"), QMessageBox::AcceptRole);
            break;
        case BlockedStart::Choice::TakeOver:
            button = box.addButton(tr("&Take Over"), QMessageBox::DestructiveRole);
            break;
        case BlockedStart::Choice::Quit:
            button = quit = box.addButton(tr("&Quit"), QMessageBox::RejectRole);
            break;
        }
        meaning.insert(button, choice);
        // Holds for the first button only, so the first of choices() becomes the default.
        if (!box.defaultButton()) {
            box.setDefaultButton(button);
        }
    }
    box.setEscapeButton(quit);
    box.exec();
    // A click that matches no button counts as Quit, the choice that changes nothing.
    return meaning.value(box.clickedButton(), BlockedStart::Choice::Quit);
}

bool BlockedStartDialog::confirmTakeOver(const BlockedStart &start)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tavrin"), start.takeOverQuestion(),
                    QMessageBox::Cancel);
    QPushButton *takeOver = box.addButton(tr("&Take Over"), QMessageBox::DestructiveRole);
    // Enter and Escape both end at Cancel, so taking over needs a deliberate click or key.
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == takeOver;
}

void BlockedStartDialog::tellTakeOverFailed(const BlockedStart &start)
{
    QMessageBox::critical(nullptr, QStringLiteral("Tavrin"), start.takeOverFailure());
}
