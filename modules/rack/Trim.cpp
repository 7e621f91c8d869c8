#include "Trim.h"

#include "RackIds.h"

#include <QWidget>

#include <initializer_list>

namespace {

constexpr UINT kPollPeriod = 200;

} // namespace

BEGIN_MESSAGE_MAP(CTrim, CRackDlg)
ON_BN_CLICKED(rack_trim::IDC_DOWN10, OnStep<kDown10>)
ON_BN_CLICKED(rack_trim::IDC_DOWN1, OnStep<kDown1>)
ON_BN_CLICKED(rack_trim::IDC_UP1, OnStep<kUp1>)
ON_BN_CLICKED(rack_trim::IDC_UP10, OnStep<kUp10>)
ON_BN_CLICKED(rack_trim::IDC_SAVE, OnStep<kSave>)
END_MESSAGE_MAP()

CTrim::CTrim(const STrimVariant& variant)
    : CRackDlg(variant.nTemplate, &CMainFrame::m_strSlotAoParams), m_variant(variant)
{
}

BOOL CTrim::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitRackContext();
    m_strChannel = SlotBlock()[kSlotModule];
    // A button with the focus is pressed by Return: none takes it, from the mouse or the keyboard.
    for (int id : std::initializer_list<int>{rack_trim::IDC_DOWN10, rack_trim::IDC_DOWN1,
                                             rack_trim::IDC_UP1, rack_trim::IDC_UP10,
                                             rack_trim::IDC_SAVE, static_cast<int>(IDCANCEL)})
        GetDlgItem(id)->GetWidget()->setFocusPolicy(Qt::NoFocus);
    SetTimer(m_nTimerId, kPollPeriod);
    return TRUE;
}

void CTrim::Choose(int step)
{
    // The newer button takes the place of a step still under way: the answer of one in flight
    // settles nothing. A save's answer is still read.
    DropQueuedCommand();
    for (int each : {kDown10, kDown1, kUp1, kUp10}) DropWrite(each);
    // Each send of a step moves the output once more: it goes out once per click.
    QueueWrite(step, step == kSave ? EWriteRepeat::OncePerAnsweredPoll : EWriteRepeat::Once);
}

bool CTrim::ReadReply(int step)
{
    // A step another button has taken the place of: its answer tells nothing.
    if (!WritePending(step)) {
        SetCommand(kNone);
        return true;
    }
    SetCommand(kNone);
    if (step != kSave) {
        // Heard, refused or not heard, a step is done; one not heard may have moved the output,
        // so it is not sent again: the operator sees it failed and reads the meter.
        if (WriteFailed(SettleWrite(step)))
            TickMessageBox(m_variant.pszFailed, "Setting", MB_ICONEXCLAMATION,
                           ETickBox::BehindPolling);
        return true;
    }
    bool saved = SettleClosingWrite(step);
    TickMessageBox(saved ? m_variant.pszSaved : m_variant.pszFailed, "Setting", MB_ICONEXCLAMATION);
    OnCancel();
    return false;
}

std::string CTrim::StepRequest()
{
    if (Command() < kDown10 || Command() > kSave) return {};
    std::string body =
        Command() == kSave ? m_variant.pszSaveBody : kTrimStepBodies[Command() - kDown10];
    return SlotRequest('$', "C" + m_strChannel + body);
}
