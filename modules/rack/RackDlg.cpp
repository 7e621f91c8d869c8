#include "RackDlg.h"

#include "ReadingFields.h"
#include "Strings.h"

#include <utility>

namespace {

SModuleDescriptor RackDescriptor(UINT nIDTemplate, ModuleParamBlock CMainFrame::*slotBlock)
{
    SModuleDescriptor descriptor;
    descriptor.nTemplate = nIDTemplate;
    descriptor.pBlock = slotBlock;
    descriptor.eLine = slotBlock ? ELineOwnership::Borrowed : ELineOwnership::Own;
    return descriptor;
}

} // namespace

CRackDlg::CRackDlg(UINT nIDTemplate, ModuleParamBlock CMainFrame::*slotBlock)
    : CModuleDlg(RackDescriptor(nIDTemplate, slotBlock)), m_pSlotBlock(slotBlock)
{
}

void CRackDlg::InitRackContext()
{
    g_bDialogClosed = 0;
    const RackParamBlock& rack = GetMainFrame()->m_strRackParams;
    m_strAddress = rack[kAddress];
    m_bChecksum = ChecksumOn(rack[kCheck]);
    if (!OwnsLine()) m_strSlot = SlotBlock()[kSlotNumber];
}

std::string CRackDlg::SlotRequest(char lead, const std::string& body) const
{
    return Request(lead, "S" + m_strSlot + body);
}

std::string CRackDlg::SlotFunctionRequest(const std::string& body) const
{
    return Request('$', "XS" + m_strSlot + body);
}

std::optional<std::string> CRackDlg::DataReaching(char lead, size_t length) const
{
    return ReplyData(Shaped(lead, [length](const std::string& data) {
        return data.size() >= length && data.size() <= length + kReplyWiderBy;
    }));
}

std::optional<std::string> CRackDlg::DataHolding(char lead, std::string_view places) const
{
    return ReplyData(Shaped(lead, [places](const std::string& data) {
        return data.size() <= places.size() + kReplyWiderBy && HoldsAtPlaces(data, places);
    }));
}

bool CRackDlg::AskWrite(int step, EWriteRepeat repeat, SReplyShape ack,
                        std::optional<SReplyShape> declined)
{
    AskAtOnce();
    return QueueWrite(step, repeat, std::move(ack), std::move(declined));
}

void CRackDlg::PollStep()
{
    int step = LastCommand();
    SetLastCommand(kNone);
    bool askedAtOnce = std::exchange(m_bAskedAtOnce, false);
    // A read's rule may end the tick to pace the polls; a request the operator asked for at once
    // while the read was under way goes out in it all the same.
    bool read = !WritePending(step);
    bool goOn = step == kNone || ReadReply(step) || (read && askedAtOnce);
    if (!goOn) return;
    // The operator's request, or a lost read come back, where one waits, goes out in place of the
    // one the reply chose.
    ApplyQueuedCommand();
    std::string request = StepRequest();
    // A queued step that sends nothing (the wait after an edit) gives way to a request asked later.
    while (request.empty() && ApplyQueuedCommand()) request = StepRequest();
    if (request.empty()) return;
    SetLastCommand(Command());
    SendAscii(request, kTickTimeout);
}

int CRackDlg::StepAfterRead(int step, EReadAnswer answer, int next) const
{
    if (answer == EReadAnswer::AskAgain) return step;
    return StepDisplacedByLostRead().value_or(next);
}

bool CRackDlg::SettleClosingWrite(int step)
{
    EWriteAnswer answer = SettleWrite(step);
    DropWrite(step);
    return answer == EWriteAnswer::Heard;
}

void CRackDlg::EndWatchdogWrite(bool heard)
{
    TickMessageBox(heard ? "Update WDT Setting OK!" : "Update WDT Setting Fail!", "Setting",
                   MB_ICONEXCLAMATION);
    OnCancel();
}
