#include "PowerMeterDlg.h"

#include "CounterPowerIds.h"
#include "ModelName.h"
#include "PowerMeterReadings.h"
#include "Resource.h"

#include <algorithm>
#include <utility>

CPowerMeterDlg::CPowerMeterDlg(const SModuleDescriptor& descriptor, WORD pollTimeout,
                               std::vector<SPmSettingCommand> settings)
    : CModuleDlg(descriptor), m_bRtu(descriptor.eLink == ELinkKind::Rtu),
      m_nPollTimeout(pollTimeout), m_settings(std::move(settings))
{
}

void CPowerMeterDlg::PollStep()
{
    if (AwaitsSettingReply()) {
        ReadSettingReply();
        return;
    }
    // A write or a read outside the cycle is settled by its own reply, whether one came or not;
    // the cycle starts again after it. The cycle's reply is read before what is queued takes the
    // tick: a poll the meter answered lets a write it did not hear go out again.
    if (SettleLastWrite() || ReadLastReply()) {
        SetLastCommand(kLastCycle);
        SetCommand(kCmdRestartCycle);
        m_nStepBefore = -1;
    } else if (LastCommand() == kLastCycle && Command() == kCmdCycle) {
        ReadCycleReply();
    }
    ApplyQueuedCommand();
    SendPoll(RunCommand());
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
    int step = m_nPollStep;
    int before = std::exchange(m_nStepBefore, step);
    // Silence: this step's reply may yet come, late, to the next request. The cycle goes on all
    // the same (a group the meter leaves unanswered keeps none of the others from being read), and
    // the next reply is not taken where it may be that late one.
    if (NothingCame()) {
        m_nUntakenStep = step;
        return;
    }
    // A reply that does not fit its step (a refusal, an exception, one cut, of another shape or
    // request) shows nothing: the boxes keep what they show, as after silence, and the cycle goes
    // on to its next step all the same. A reply not taken that is whole and fits the group before
    // says the meter may answer one request late: then the next reply may be the late one of this
    // step, and where both steps read as many registers it cannot be told from its own, so it is
    // not taken either. For the same reason a reply with fewer registers than its group reads is
    // not taken where it is whole for the group whose request went out just before. Any other
    // misfit (a refusal, a reply cut short, noise) says nothing of it.
    bool late = m_nUntakenStep && GroupRegisters(*m_nUntakenStep) == GroupRegisters(step);
    bool answersBefore = GroupRegisters(before) > 0 && ReplyAnswersGroup(before);
    bool shortAsBefore = answersBefore && GroupRegisters(before) < GroupRegisters(step);
    bool taken = CycleReplyFits() && !late && !shortAsBefore;
    if (taken) ShowCycleReply();
    m_nUntakenStep = !taken && answersBefore ? std::optional<int>(step) : std::nullopt;
}

std::string CPowerMeterDlg::RestartCycle()
{
    SetCommand(kCmdCycle);
    return CycleFromStart();
}

std::string CPowerMeterDlg::CycleFromStart()
{
    m_nPollStep = 0;
    m_nUntakenStep.reset();
    return GroupRequest(0);
}

std::string CPowerMeterDlg::GroupRequest(int group) const
{
    const SPmGroup& request = kPmGroups[static_cast<size_t>(group)];
    if (m_bRtu) return m_strAddress + request.pszRtu;
    return Request('#', request.pszAscii);
}

void CPowerMeterDlg::SendPoll(const std::string& request)
{
    // A register read answered with fewer registers than asked brings the readings it carries.
    if (m_bRtu)
        SendRtu(request, m_nPollTimeout, true);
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
