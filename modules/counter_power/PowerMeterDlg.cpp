#include "PowerMeterDlg.h"

#include "CounterPowerIds.h"
#include "ModelName.h"
#include "PowerMeterReadings.h"
#include "Resource.h"

#include <algorithm>

CPowerMeterDlg::CPowerMeterDlg(const SModuleDescriptor& descriptor, WORD pollTimeout,
                               std::vector<SPmSettingCommand> settings)
    : CModuleDlg(descriptor), m_nPollTimeout(pollTimeout), m_settings(std::move(settings))
{
}

void CPowerMeterDlg::PollStep()
{
    if (AwaitsSettingReply()) {
        ReadSettingReply();
        return;
    }
    // A write or a read outside the cycle is settled by its own reply, whether one came or not;
    // the cycle starts again after it.
    if (SettleLastWrite() || ReadLastReply()) {
        SetLastCommand(kLastCycle);
        SetCommand(kCmdRestartCycle);
    }
    std::string request;
    if (!NothingCame()) {
        // Whatever came, the meter is there: what is queued goes out, or the cycle goes on. The
        // cycle's reply is read first: a poll the meter answered lets a write it did not hear go
        // out again.
        if (LastCommand() == kLastCycle && Command() == kCmdCycle) ReadCycleReply();
        ApplyQueuedCommand();
        request = RunCommand();
    } else if (std::optional<int> queued = QueuedCommand(); queued && SettingCommandOf(*queued)) {
        // A Setting made after a missed reply still goes out on the next tick.
        ApplyQueuedCommand();
        request = RunCommand();
    } else {
        // Silence: the cycle starts again; any other pending request waits for a reply.
        request = RestartCycle();
    }
    SendPoll(request);
}

std::string CPowerMeterDlg::RunCommand()
{
    if (const SPmSettingCommand* setting = SettingCommandOf(Command())) {
        SetLastCommand(setting->nLastCommand);
        SetCommand(kCmdRestartCycle);
        return ConfigurationGoesOut();
    }
    if (Command() == kCmdRestartCycle) return RestartCycle();
    return RunOtherCommand();
}

void CPowerMeterDlg::ReadCycleReply()
{
    // A reply that does not fit its step (a refusal, an exception, one cut short or of another
    // request) shows nothing: the boxes keep what they show, as after silence, and the cycle goes
    // on to its next step all the same. A reply not taken that is whole and fits the group before
    // says the meter may answer one request late: then the next reply may be the late one of this
    // step, and where both steps read as many registers it cannot be told from its own, so it is
    // not taken either. Any other misfit (a refusal, a reply cut short, noise) says nothing of it.
    int step = m_nPollStep;
    bool late = m_nUntakenStep && GroupRegisters(*m_nUntakenStep) == GroupRegisters(step);
    bool taken = CycleReplyFits() && !late;
    if (taken) ShowCycleReply();
    int before = step - 1;
    bool mayBeLate = !taken && GroupRegisters(before) > 0 && ReplyAnswersGroup(before);
    m_nUntakenStep = mayBeLate ? std::optional<int>(step) : std::nullopt;
}

std::string CPowerMeterDlg::RestartCycle()
{
    SetCommand(kCmdCycle);
    return CycleFromStart();
}

std::string CPowerMeterDlg::CycleFromStart()
{
    // Only group 0 reads as many registers as group 0: no reply before this request can pass for
    // its own but its own late one, which carries the same.
    m_nPollStep = 0;
    m_nUntakenStep.reset();
    return GroupRequest(0);
}

std::string CPowerMeterDlg::GroupRequest(int group) const
{
    const SPmGroup& request = kPmGroups[static_cast<size_t>(group)];
    if (Descriptor().eLink == ELinkKind::Rtu) return m_strAddress + request.pszRtu;
    return Request('#', request.pszAscii);
}

void CPowerMeterDlg::SendPoll(const std::string& request)
{
    if (Descriptor().eLink == ELinkKind::Rtu)
        SendRtu(request, m_nPollTimeout);
    else
        SendAscii(request, m_nPollTimeout);
}

const SPmSettingCommand* CPowerMeterDlg::SettingCommandOf(int nCommand) const
{
    auto found = std::ranges::find(m_settings, nCommand, &SPmSettingCommand::nCommand);
    return found == m_settings.end() ? nullptr : &*found;
}

bool CPowerMeterDlg::AwaitsSettingReply() const
{
    return std::ranges::find(m_settings, LastCommand(), &SPmSettingCommand::nLastCommand) !=
           m_settings.end();
}

void CPowerMeterDlg::ShowReadingGroup(const std::string& group, const std::string& data)
{
    for (const SPmBoxText& box : ParseReadingGroup(group, data))
        SetDlgItemText(box.nBox, box.strText);
}

void CPowerMeterDlg::ShowDioState(const std::string& data)
{
    SPmDioState state = DecodeDioState(data);
    if (state.bInputLit) {
        GetDlgItemAs<CStatic>(IDC_PM_INPUT)->SetIcon(*state.bInputLit ? IDI_LAMP_ON : IDI_LAMP_OFF);
    }
    if (state.outputs) {
        m_reportedOutputs = *state.outputs;
        ShowReportedOutputs();
    }
}

void CPowerMeterDlg::ShowReportedOutputs()
{
    if (!OutputsPending()) {
        if (!m_reportedOutputs) return;
        m_bDoState = *m_reportedOutputs;
    }
    ShowOutputLamps();
}

bool CPowerMeterDlg::Is6539() const
{
    return ModelHas(m_strModuleName, "6539");
}

void CPowerMeterDlg::DisableCalibrationSteps()
{
    for (int id : kPmStepIds) GetDlgItem(id)->EnableWindow(FALSE);
}

void CPowerMeterDlg::InitLamps(bool bDigitalIo)
{
    for (int id : kPmLampIds) {
        if (bDigitalIo)
            GetDlgItemAs<CStatic>(id)->SetIcon(IDI_LAMP_UNUSED);
        else
            GetDlgItem(id)->EnableWindow(FALSE);
    }
    if (bDigitalIo) m_outputLamps.Attach(*this, {IDC_PM_OUTPUT0, IDC_PM_OUTPUT1});
}

void CPowerMeterDlg::ShowOutputLamps()
{
    for (int bit = 0; bit < 2; ++bit) m_outputLamps.Show(bit, m_bDoState[static_cast<size_t>(bit)]);
}
