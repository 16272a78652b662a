#pragma once

#include "blockedstart.h"

#include <QCoreApplication>

// The questions of a start that cannot hand over, put in message boxes on the screen: the
// situation with what each choice means, and the confirmation before a take-over. Escape or
// the title bar's close button quits, and cancels a take-over.
class BlockedStartDialog : public BlockedStart::Asker
{
    Q_DECLARE_TR_FUNCTIONS(BlockedStartDialog)

public:
    BlockedStart::Choice choose(const BlockedStart &start) override;
    bool confirmTakeOver(const BlockedStart &start) override;
    void tellTakeOverFailed(const BlockedStart &start) override;
};
