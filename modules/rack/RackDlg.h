// The exchange context every ASCII rack dialog shares: the main unit's address and checksum
// setting from the rack block, the port, and for a slot dialog its slot. Slot requests go to the
// main unit's address with "S" (or, for the main unit's own functions for one slot, "XS") and the
// slot digit before the body. The main unit's dialog owns the line; a slot dialog, and a trim
// dialog opened from one, uses it and never closes it.
#pragma once

#include "ModuleDlg.h"

#include <optional>
#include <string>
#include <string_view>

// Entries of the slot blocks the main unit writes before it runs a slot dialog.
enum SlotEntry { kSlotAddress = 0, kSlotAnalogModule = 1, kSlotNumber = 2, kSlotModule = 5 };

// How far a rack reply may run past the places its reader reads: a module's longer form of it.
inline constexpr size_t kReplyWiderBy = 4;

class CRackDlg : public CModuleDlg {
public:
    // slotBlock: the slot block the main unit wrote for this dialog, whose line it borrows; null
    // for the main unit, which owns the line.
    CRackDlg(UINT nIDTemplate, ModuleParamBlock CMainFrame::*slotBlock);

    // The step of Command() and LastCommand() that stands for none: no reply awaited, nothing
    // to send. Each dialog numbers its other steps.
    enum : int { kNone = 0 };

    // One tick: the reply of the last exchange is read by the rule of the step that awaits it (it
    // chooses the next send step and may end the tick), an operator's queued request takes the
    // send step's place, then the request of the send step, if it has one, goes out and its step
    // awaits the reply.
    void PollStep() final;

    // Time-outs: the request sent while the dialog opens, and every request of a tick.
    static constexpr WORD kOpenTimeout = 100;
    static constexpr WORD kTickTimeout = 200;

protected:
    // The frame, address, checksum setting and port; the slot from the slot block.
    void InitRackContext();
    // The slot block this dialog was opened with (the main unit has none).
    const ModuleParamBlock& SlotBlock() const { return GetMainFrame()->*m_pSlotBlock; }
    bool OwnsLine() const { return m_pSlotBlock == nullptr; }

    // lead + address + "S" + slot + body, framed; "$" + address + "XS" + slot + body, framed.
    std::string SlotRequest(char lead, const std::string& body) const;
    std::string SlotFunctionRequest(const std::string& body) const;
    // The rule of the step whose reply has come (the step already cleared); false ends the tick.
    virtual bool ReadReply(int nStep) = 0;
    // The request of the send step Command(), framed; empty for a step that has none.
    virtual std::string StepRequest() = 0;

    // The data of a reply with this lead (and the address for "!") that reaches the places a
    // reader reads: at least length characters, and at most kReplyWiderBy more (a module's longer
    // form of the reply); nothing for a reply that stops short of them, runs far past them (another
    // text run on) or has another head.
    std::optional<std::string> DataReaching(char lead, size_t length) const;
    // The same for a reader whose places must each hold their kind (HoldsAtPlaces): a reply with
    // another character at a place read is none of the read's.
    std::optional<std::string> DataHolding(char lead, std::string_view places) const;
    // An operator's write, acknowledged by ack (declined by declined, where given: QueueWrite),
    // that goes out at the next tick: the rule of a read in flight reads its reply, but its pacing
    // does not hold the write back. False, and nothing asked, while a read the write carries a
    // value of is unknown.
    bool AskWrite(int step, EWriteRepeat repeat = EWriteRepeat::OncePerAnsweredPoll,
                  SReplyShape ack = Ack(), std::optional<SReplyShape> declined = std::nullopt);
    // A click that asks for the next request at once: the rule of a read in flight reads its reply
    // and chooses the request, but its pacing does not hold it back.
    void AskAtOnce() { m_bAskedAtOnce = true; }
    // The watchdog write's outcome, in a box; the dialog ends.
    void EndWatchdogWrite(bool heard);
    // Settles a write whose answer ends the dialog (its outcome box, then the close): it goes out
    // no more, so one not heard has failed. True when the unit heard it.
    bool SettleClosingWrite(int step);

    // The step that follows the answer to a read the dialog needs (ReadAnswer, the core's rule:
    // asked again within its bound, then the dialog goes on without it, and a read lost so comes
    // back later): the read again, or, for a lost read the core asked again in place of the step
    // the cycle had chosen, that step, or else next.
    int StepAfterRead(int step, EReadAnswer answer, int next) const;

    std::string m_strSlot;

private:
    ModuleParamBlock CMainFrame::*m_pSlotBlock;

    bool m_bAskedAtOnce = false;
};
