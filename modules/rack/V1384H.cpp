#include "V1384H.h"

#include "AsciiCommand.h"
#include "ModuleDialogs.h"
#include "RackIds.h"
#include "SlotAi.h"
#include "Strings.h"

REGISTER_MODULE_DIALOG(CV1384H)

namespace {

constexpr UINT kPollPeriod = 100;
constexpr int kChannels = 8;
constexpr int kSpeedRangeRows = 12;
// Channel 1's value edit shows no more of the value text than this.
constexpr int kChannel1ValueChars = 7;
// What is read after "!AA", whatever follows it: a channel's range code (after a "0"), the
// configuration's format digit (after "FF0").
constexpr size_t kRangeAt = 1;
constexpr const char* kRangePlaces = "?H";
constexpr size_t kFormatAt = 3;

const SAlarmSteps kAlarmSteps = {
    .nReadMask = CV1384H::kReadMask,
    .nRead = {CV1384H::kReadHighType, CV1384H::kReadHighLimit, CV1384H::kReadLowType,
              CV1384H::kReadLowLimit},
    .eRead = {SAlarmSteps::ERead::HighType, SAlarmSteps::ERead::HighLimit,
              SAlarmSteps::ERead::LowType, SAlarmSteps::ERead::LowLimit},
    .nAfterRead = CV1384H::kValue0,
    .nRestart = CV1384H::kReadConfiguration,
    .nWait = CV1384H::kWait,
    .nEnableHigh = CV1384H::kEnableHigh,
    .nSetHighType = CV1384H::kSetHighType,
    .nEnableLow = CV1384H::kEnableLow,
    .nSetLowType = CV1384H::kSetLowType,
    .nSetHighLimit = CV1384H::kSetHighLimit,
    .nSetLowLimit = CV1384H::kSetLowLimit,
    .nClearHigh = CV1384H::kClearHigh,
    .nClearLow = CV1384H::kClearLow,
    .nAfterClear = CV1384H::kNone,
    .nAfterMaskEdit = CV1384H::kMaskEdited,
    .nWriteMask = CV1384H::kWriteMask,
    .bCloseAfterAlarmOk = true,
    .nFirstStatus = CV1384H::kStatus0,
    .nStatusStride = 2,
};

} // namespace

BEGIN_MESSAGE_MAP(CV1384H, CAnalogSlotDlg)
ON_CBN_SELCHANGE(rack_analog::kChannelIds[0].nSpeedRange, OnRangeChange<0>)
ON_CBN_SELCHANGE(rack_analog::kChannelIds[1].nSpeedRange, OnRangeChange<1>)
ON_CBN_SELCHANGE(rack_analog::kChannelIds[2].nSpeedRange, OnRangeChange<2>)
ON_CBN_SELCHANGE(rack_analog::kChannelIds[3].nSpeedRange, OnRangeChange<3>)
ON_CBN_SELCHANGE(rack_analog::kChannelIds[4].nSpeedRange, OnRangeChange<4>)
ON_CBN_SELCHANGE(rack_analog::kChannelIds[5].nSpeedRange, OnRangeChange<5>)
ON_CBN_SELCHANGE(rack_analog::kChannelIds[6].nSpeedRange, OnRangeChange<6>)
ON_CBN_SELCHANGE(rack_analog::kChannelIds[7].nSpeedRange, OnRangeChange<7>)
ON_BN_CLICKED(rack_speed::IDC_UPDATE_SETTING, OnUpdateSetting)
ON_BN_CLICKED(rack_analog::IDC_UPDATE_ENABLE, OnUpdateEnable)
END_MESSAGE_MAP()

CV1384H::CV1384H(CWnd*) : CAnalogSlotDlg(IDD_RACK_SPEED, kAlarmSteps)
{
    // The poll cycle reads each channel's value and lamps again at its pace.
    DeclareCycleReads({kValue0, kValue0 + 2, kValue0 + 4, kValue0 + 6, kValue0 + 8, kValue0 + 10,
                       kValue0 + 12, kValue0 + 14, kStatus0, kStatus0 + 2, kStatus0 + 4,
                       kStatus0 + 6, kStatus0 + 8, kStatus0 + 10, kStatus0 + 12, kStatus0 + 14});
    // A channel's range write changes what its range read reported: the read after it tells.
    for (int ch = 0; ch < kChannels; ++ch) DeclareWrite(kWriteRange0 + ch, {}, {kReadRange0 + ch});
}

int CV1384H::RangeRow(int channel) const
{
    return GetDlgItemAs<CComboBox>(rack_analog::kChannelIds[channel].nSpeedRange)->GetCurSel();
}

BOOL CV1384H::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nTypeReads = 0;
    GetDlgItemAs<CComboBox>(rack_speed::IDC_INTEGRATION)->SetCurSel(0);
    InitAnalogSlot(kChannels);
    if (m_strAddress == "00") {
        for (int id :
             {rack_speed::IDC_FORMAT, rack_speed::IDC_INTEGRATION, rack_speed::IDC_UPDATE_SETTING})
            GetDlgItem(id)->EnableWindow(TRUE);
    }
    SetLastCommand(kReadConfiguration);
    SendAscii(SlotRequest('$', "B"), kOpenTimeout);
    SetTimer(m_nTimerId, kPollPeriod);
    return TRUE;
}

void CV1384H::ShowRange(int channel)
{
    std::optional<std::string> range = Reported(kReadRange0 + channel);
    int row = range ? HexCharToValue(CharAt(*range, kRangeAt)) : -1;
    // While the operator's range waits to be written, the list keeps it; a code of no row leaves
    // it as it is, and an unknown range shows none.
    if ((row < kSpeedRangeRows || !range) && !WritePending(kWriteRange0 + channel))
        GetDlgItemAs<CComboBox>(rack_analog::kChannelIds[channel].nSpeedRange)->SetCurSel(row);
    SetUnit(channel, SpeedUnit(RangeRow(channel)));
}

int CV1384H::NextRead(int step, EReadAnswer answer)
{
    int next =
        step == kReadConfiguration || step == kReadRange0 + kChannels - 1 ? kReadMask : step + 1;
    return StepAfterRead(step, answer, next);
}

void CV1384H::ShowFormatRead()
{
    std::optional<std::string> configuration = Reported(kReadConfiguration);
    int row =
        configuration ? RowOfCode(kSpeedFormatReadDigits, configuration->substr(kFormatAt, 1)) : -1;
    // A digit of no row leaves the list as it is.
    if (row >= 0 || !configuration) GetDlgItemAs<CComboBox>(rack_speed::IDC_FORMAT)->SetCurSel(row);
}

bool CV1384H::ReadReply(int step)
{
    if (auto alarm = ReadAlarmReply(step)) return *alarm;
    if (step >= kReadRange0 && step < kReadRange0 + kChannels) {
        int channel = step - kReadRange0;
        EReadAnswer answer = ReadAnswer(step, DataHolding('!', kRangePlaces));
        ShowRange(channel);
        SetCommand(NextRead(step, answer));
        return true;
    }
    if (step >= kValue0 && step < kValue0 + 2 * kChannels && (step - kValue0) % 2 == 0) {
        int channel = (step - kValue0) / 2;
        ShowValue(step, channel, channel == 1 ? kChannel1ValueChars : -1);
        SetCommand(step + 1);
        return true;
    }
    if (step >= kWriteRange0 && step < kWriteRange0 + kChannels) {
        // Whatever the answer, the range read that follows shows what the module holds; a write
        // not heard goes out again once the module has answered it.
        SettleWrite(step);
        SetCommand(kReadRange0 + step - kWriteRange0);
        return true;
    }
    switch (step) {
    case kReadConfiguration: {
        std::optional<std::string> configuration = DataReaching('!', kFormatAt + 1);
        EReadAnswer answer = ReadAnswer(step, configuration);
        // While the operator's format waits to be written, the list keeps it.
        if (!WritePending(kWriteFormat)) ShowFormatRead();
        SetCommand(NextRead(step, answer));
        return true;
    }
    case kReadMask: {
        // Asked again until the module gives it, within the core's bound; the ranges follow until
        // each has been asked, then the alarm reads, unless a link of the alarm Update still waits
        // to go out again: then the values, whose answer lets it.
        bool ranges = m_nTypeReads < kChannels;
        int next = ranges ? kReadRange0 : AlarmChainPending() ? kValue0 : kReadHighType;
        SetCommand(StepAfterRead(step, ReadEnableMask(), next));
        return true;
    }
    case kWriteFormat:
        return ReadFormatWrite();
    case kWriteMask: {
        SetCommand(kNone);
        bool heard = SettleClosingWrite(step);
        TickMessageBox(heard ? "Update WDT Succeeded!" : "Update WDT Error!", "Setting",
                       MB_ICONEXCLAMATION);
        OnCancel();
        return false;
    }
    default:
        return true;
    }
}

bool CV1384H::ReadFormatWrite()
{
    EWriteAnswer answer = SettleWrite(kWriteFormat);
    // Not heard, the values are read meanwhile, and once the module has answered one the format
    // goes out again.
    if (answer == EWriteAnswer::NotHeard) {
        SetCommand(kValue0);
        return true;
    }
    SetCommand(kNone);
    // Refused or given up, the list shows the module's format again.
    if (WriteFailed(answer)) ShowFormatRead();
    TickMessageBox(WriteFailed(answer) ? "Update Setting Error!" : "Update Setting Succeeded!",
                   "Setting", MB_ICONEXCLAMATION, ETickBox::BehindPolling);
    return true;
}

void CV1384H::WriteDropped(int nCommand)
{
    if (nCommand == kWriteFormat) {
        ShowFormatRead();
        TickMessageBox("Update Setting Error!", "Setting", MB_ICONEXCLAMATION,
                       ETickBox::BehindPolling);
    } else if (nCommand >= kWriteRange0 && nCommand < kWriteRange0 + kChannels) {
        QueueCommand(kReadRange0 + nCommand - kWriteRange0);
    } else {
        CAnalogSlotDlg::WriteDropped(nCommand);
    }
}

int CV1384H::NextAfterStatus(int channel)
{
    return channel < kChannels - 1 ? kStatus0 + 2 * channel + 1 : kValue0;
}

std::string CV1384H::StepRequest()
{
    if (auto alarm = AlarmRequest()) return *alarm;
    int step = Command();
    if (step >= kReadRange0 && step < kReadRange0 + kChannels) {
        ++m_nTypeReads;
        return SlotRequest('$', Format("C%dB", step - kReadRange0));
    }
    if (step >= kValue0 && step < kValue0 + 2 * kChannels && (step - kValue0) % 2 == 0)
        return SlotRequest('#', Format("C%d", (step - kValue0) / 2));
    if (step >= kWriteRange0 && step < kWriteRange0 + kChannels) {
        int channel = step - kWriteRange0;
        return SlotRequest('$',
                           Format("C%dA0", channel) + ValueToHexChar(RangeRow(channel)) + "FF");
    }
    switch (step) {
    case kReadConfiguration:
        return SlotRequest('$', "B");
    case kReadMask:
        return SlotRequest('$', "6");
    case kWriteFormat: {
        int row = GetDlgItemAs<CComboBox>(rack_speed::IDC_FORMAT)->GetCurSel();
        std::string code = CodeOfRow(kSpeedFormatWriteCodes, row);
        return code.empty() ? std::string() : SlotRequest('$', "AFF" + code);
    }
    case kWriteMask:
        return SlotRequest('$', MaskWrite());
    default:
        return {};
    }
}

void CV1384H::RangeChange(int channel)
{
    // Only a row chosen from the list is written.
    if (RangeRow(channel) < 0) return;
    AskWrite(kWriteRange0 + channel);
}

void CV1384H::OnUpdateSetting()
{
    if (!ListsChosen(*this, {{rack_speed::IDC_FORMAT, "Data Format"}})) return;
    AskWrite(kWriteFormat);
}

void CV1384H::OnUpdateEnable()
{
    // The write carries the module's mask: while it is unknown nothing goes out, and the mask
    // write's own failure says so.
    if (!AskWrite(kWriteMask)) MessageBox("Update WDT Error!", "Setting", MB_ICONEXCLAMATION);
}
