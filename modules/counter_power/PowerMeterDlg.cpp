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
    // The cycle reads every group again at its pace; what one reported holds until the meter
    // refuses it or misses it three times in a row.
    for (int step = 0; step < kCycleSteps; ++step) DeclareCycleReads({kReadCycle0 + step});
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
    } else if (LastCommand() == kLastCycle && Command() == kCmdCycle) {
        ReadCycleReply();
    }
    bool outputsPending = OutputsPending();
    ApplyQueuedCommand();
    if (outputsPending && !OutputsPending()) OutputsDropped();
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

// A reply that does not fit its step (silence, a refusal, an exception, one cut or of another
// shape) shows nothing: the boxes keep what they show until the meter refuses the group or misses
// it three times in a row, and the cycle goes on to its next step all the same, so a group the
// meter leaves unanswered keeps none of the others from being read.
void CPowerMeterDlg::ReadCycleReply()
{
    int step = m_nPollStep;
    ReadAnswer(CycleRead(step), CycleReplyData());
    ShowCycleRead(step);
}

void CPowerMeterDlg::ShowCycleRead(int step)
{
    if (step > kLastGroup) return;
    if (std::optional<std::string> data = Reported(CycleRead(step))) {
        ShowReadingGroup(std::to_string(step), *data);
        return;
    }
    for (const SPmField& field : kPmGroups[static_cast<size_t>(step)].fields)
        SetDlgItemText(field.nBox, "");
}

std::string CPowerMeterDlg::RestartCycle()
{
    SetCommand(kCmdCycle);
    return CycleFromStart();
}

std::string CPowerMeterDlg::CycleFromStart()
{
    m_nPollStep = 0;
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

void CPowerMeterDlg::ShowDioState(const std::optional<std::string>& data)
{
    auto* input = GetDlgItemAs<CStatic>(IDC_PM_INPUT);
    SPmDioState state = data ? DecodeDioState(*data) : SPmDioState{};
    if (!data) input->SetIcon(IDI_LAMP_UNUSED);
    if (state.bInputLit) input->SetIcon(*state.bInputLit ? IDI_LAMP_ON : IDI_LAMP_OFF);
    if (OutputsPending()) {
        m_bDoState = m_askedOutputs.Over(state.outputs.value_or(m_bDoState));
    } else if (state.outputs) {
        m_bDoState = *state.outputs;
    } else {
        // A digit outside the table leaves the lamps as they are.
        if (!data) {
            for (int bit = 0; bit < 2; ++bit) m_outputLamps.ShowIcon(bit, IDI_LAMP_UNUSED);
        }
        return;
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
