#include "M6359Modbus.h"

#include "AnalogOutputIds.h"
#include "AsciiCommand.h"
#include "ModelName.h"
#include "ModuleDialogs.h"
#include "Strings.h"

#include <algorithm>
#include <utility>

REGISTER_MODULE_DIALOG(CM6359Modbus)

namespace {

const SModuleDescriptor kDescriptor = {
    .nTemplate = IDD_M6359_MODBUS,
    .pBlock = &CMainFrame::m_strAnalogOutputParams,
    .pChanged = &CMainFrame::m_bAnalogOutputChanged,
    .eLink = ELinkKind::Rtu,
    .boxes = {IDC_AO_ADDRESS, IDC_AO_BAUD, IDC_AO_CHECKSUM, IDC_AO_RANGE, IDC_AO_FORMAT,
              IDC_AO_PROTOCOL},
    .pRangeCodes = &kAoRangeCodes,
    .pFormatCodes = &kAoFormatCodes,
    .pszRangeField = "Output Range",
    .nFormatMask = 0x3,
    .bSetsDialogClosed = true,
    // What the operator asks for goes out once a value read is answered or given up; a
    // configuration waits for an answered read.
    .eQueueRule = EQueueRule::AfterReadSettled,
};

inline constexpr WORD kTimeout = 100;
inline constexpr int kCrcRow = 2;
inline constexpr int kModbusRow = 1;
inline constexpr int kRawMax = 65535;
// Writing 0 to the protocol register is what this dialog sends for ASCII. A write that moves the
// module (a new address, the switch) is taken by its echo, and by any other answer but the
// module's refusal (silence, an echo spoilt on the line or come late): the module may answer at
// its new address or protocol only. Only the address write has a text for a write refused.
constexpr SRtuSettingForm kSetting = {
    .nAsciiValue = 0,
    .eAddressVerdict = ERtuVerdict::EchoOrUnrefusedMove,
    .eSwitchVerdict = ERtuVerdict::EchoOrUnrefusedMove,
    .pszSwitchOk = "Setting ASSIC OK!",
    .pszSwitchRefused = nullptr,
};
// The four-channel models say the same for both; of a write refused, only the address's.
constexpr SRtuSettingForm kFourChannelSetting = {
    .nAsciiValue = 0,
    .eAddressVerdict = ERtuVerdict::EchoOrUnrefusedMove,
    .eSwitchVerdict = ERtuVerdict::EchoOrUnrefusedMove,
    .pszAddressOk = "Setting is OK!",
    .pszSwitchOk = "Setting is OK!",
    .pszSwitchRefused = nullptr,
};

} // namespace

BEGIN_MESSAGE_MAP(CM6359Modbus, CAnalogOutputDlg)
ON_BN_CLICKED(IDC_AO_SETTING, OnSetting)
ON_AO_CHANNEL_CONTROLS()
END_MESSAGE_MAP()

// The two-channel models' 64 registers from 0x00C8 are read once and not used: judged, never
// asked again.
CM6359Modbus::CM6359Modbus(CWnd*) : CAnalogOutputDlg(kDescriptor)
{
    DeclareCycleReads({kLastRegisters});
}

void CM6359Modbus::ApplyRangeCode(const std::string& code, int sliders)
{
    const SAoRange* range = AoRangeOfCode(code);
    if (!range) return;
    for (int id : {IDC_AO_RANGE, IDC_AO_RANGE4})
        GetDlgItemAs<CComboBox>(id)->SetCurSel(range->nRow);
    m_nOutputKind = range->nOutputKind;
    // The four-channel models read and write raw codes: their sliders keep the raw scale, so the
    // code a slider shows is the code the module gets.
    if (m_eKind == EAoKind::Four) return;
    for (int k = 0; k < 4; ++k) ShowRangeLabels(*range, k);
    for (int k = 0; k < sliders; ++k) SetSliderRange(*range, k, false);
}

// The four-channel models (and the two-channel ones until their range is known) show raw codes.
void CM6359Modbus::RawSetUp()
{
    for (int id : {IDC_AO_RANGE, IDC_AO_RANGE4, IDC_AO_CHECKSUM, IDC_AO_FORMAT, IDC_AO_BAUD,
                   IDC_AO_SLEW_MA_MODBUS, IDC_AO_SLEW_V})
        GetDlgItem(id)->EnableWindow(FALSE);
    for (const SAoChannelIds& ids : kAoChannels) {
        SetDlgItemText(ids.labels[0], "0");
        SetDlgItemText(ids.labels[1], "");
        SetDlgItemText(ids.labels[2], "FFFF");
        SetDlgItemText(ids.nUnit, "");
        GetDlgItemAs<CSliderCtrl>(ids.nSlider)->SetRange(0, kRawMax);
    }
}

BOOL CM6359Modbus::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_strModelText = Entry(kModule);
    InitFromBlock();
    TakeModelKind();
    // The one- and two-channel models' outputs are values over the channel's range as the module
    // reports it (CH1 of the two-channel models has its own); the four-channel models' raw codes
    // carry only the operator's. Each changes what the module reports of its output: the
    // four-channel models read all four in one.
    if (m_eKind == EAoKind::Four) {
        for (int k = 0; k < 4; ++k) DeclareWrite(kCmdWriteCh0 + k, {}, {kCmdReadValueCh0});
    } else {
        DeclareWrite(kCmdWriteCh0, {kCmdReadRange}, {kCmdReadValueCh0});
    }
    if (m_eKind == EAoKind::Two)
        DeclareWrite(kCmdWriteCh0 + 1, {kCmdReadCh1Range}, {kCmdReadValueCh0 + 1});
    m_strSettingAddress = Format("%02x", static_cast<unsigned>(StrToLong(Entry(kAddress), 16)));
    FillSettingsBoxes();
    GetDlgItemAs<CComboBox>(IDC_AO_PROTOCOL)->SetCurSel(kModbusRow);
    // Only the slave address and the protocol can be changed here; the checksum is the CRC.
    GetDlgItemAs<CComboBox>(IDC_AO_CHECKSUM)->SetCurSel(kCrcRow);
    for (int id : {IDC_AO_RANGE, IDC_AO_BAUD, IDC_AO_CHECKSUM, IDC_AO_FORMAT})
        GetDlgItem(id)->EnableWindow(FALSE);

    if (ModelHasAny(m_strModuleName, {"4359", "6359", "6355"})) RawSetUp();
    if (m_eKind != EAoKind::Four) {
        // Only the model's own channels stay live.
        for (int k = 1; k < 4; ++k) EnableChannel(k, m_eKind == EAoKind::Two && k == 1);
        if (m_eKind == EAoKind::One) {
            GetDlgItem(IDC_AO_RANGE4)->ShowWindow(SW_HIDE);
            GetDlgItem(IDC_AO_RANGE)->ShowWindow(SW_SHOW);
        }
        ApplyRangeCode(Entry(kScript), 2);
    }
    if (m_nOutputKind >= 0) {
        bool current = m_nOutputKind == kAoCurrent;
        GetDlgItem(IDC_AO_SLEW_MA_MODBUS)->ShowWindow(current ? SW_SHOW : SW_HIDE);
        GetDlgItem(IDC_AO_SLEW_V)->ShowWindow(current ? SW_HIDE : SW_SHOW);
    }

    // These modules talk without parity, whatever the search used.
    if (!OpenLine(BaudRateOfCode(Entry(kBrate)), 0)) return TRUE;
    SetCommand(kCmdRead);
    // An operator's request waits until the ranges are read.
    SetStartup(true);
    Send(RangeRead());
    // The code, or the module's refusal, lets the opening go on at once; anything else is judged
    // on the first tick, which asks again.
    std::optional<std::string> code = FirstRegisterCode();
    if (code || Refused()) {
        ReadAnswer(kCmdReadRange, code);
        if (code) ApplyRangeCode(*code, 4);
        Send(SecondRead());
    }
    SetTimer(m_nTimerId, 400);
    return TRUE;
}

std::string CM6359Modbus::RangeRead()
{
    SetLastCommand(kCmdReadRange);
    return m_strAddress + "0300C80001";
}

// 64 registers from 0x00C9: the first holds CH1's range.
std::string CM6359Modbus::Ch1RangeRead()
{
    SetLastCommand(kCmdReadCh1Range);
    return m_strAddress + "0300C90040";
}

// The low byte of the first register a read brought: a range code.
std::optional<std::string> CM6359Modbus::FirstRegisterCode() const
{
    std::optional<std::string> data = RtuData();
    if (!data) return std::nullopt;
    return Mid(*data, 2, 2);
}

// What follows the range read: the four-channel models read their values; the two-channel ones
// read 64 registers from 0x00C8 (not used), then CH1's range; the one-channel ones their value.
std::string CM6359Modbus::SecondRead()
{
    if (m_eKind == EAoKind::Two) {
        SetLastCommand(kLastRegisters);
        return m_strAddress + "0300C80040";
    }
    SetStartup(false);
    return ValueRead(0);
}

// Raw codes on the four-channel models, values as the read-back shows them otherwise.
std::string CM6359Modbus::SliderText(int, int position) const
{
    return m_eKind == EAoKind::Four ? Format("%04x", position) : SignedOutputValue(position);
}

void CM6359Modbus::OnSetting()
{
    UpdateData(TRUE);
    // Address 0 is refused only together with a new baud rate.
    std::optional<SSettingsChoice> choice = ReadSettings({.bNoNewBaudAtZero = true});
    if (!choice) return;
    std::string rangeCode = m_eKind == EAoKind::Two ? "3F" : choice->strRangeCode;
    int slewBox = m_nOutputKind == kAoVoltage ? IDC_AO_SLEW_V : IDC_AO_SLEW_MA_MODBUS;
    int slew = m_nOutputKind < 0 ? 0 : std::max(GetDlgItemAs<CComboBox>(slewBox)->GetCurSel(), 0);
    // The checksum box stands on "CRC": the Check digit keeps its checksum bit.
    SAoFormatDigits digits = AoFormatDigits(Entry(kCheck), std::nullopt, slew, choice->nFormat);

    // The switch goes to the address the module answers to now, not to the one typed.
    bool toAscii = !choice->bModbus;
    QueueConfiguration(kCmdConfigure,
                       SettingOf(kSetting, toAscii ? m_strAddress : m_strSettingAddress, toAscii,
                                 choice->strAddress, AoRowTexts(*choice, m_eKind != EAoKind::One),
                                 AoParams(*choice, rangeCode, digits)));
}

// The four registers, or the value of the channel.
std::string CM6359Modbus::ValueRead(int channel)
{
    if (m_eKind == EAoKind::Four) channel = 0;
    m_nReadChannel = channel;
    SetLastCommand(kCmdReadValueCh0 + channel);
    if (m_eKind == EAoKind::Four) return m_strAddress + "0300000004";
    return m_strAddress + Format("03000%d0001", channel);
}

std::string CM6359Modbus::OutputWrite(int channel) const
{
    int value = m_nOutputValue[static_cast<size_t>(channel)];
    // Four-channel codes as the slider gives them; values as four hex digits of thousandths.
    std::string data = m_eKind == EAoKind::Four ? Format("%04x", value) : Format("%04X", value);
    return m_strAddress + Format("06000%d", channel) + data;
}

// Each channel's code as the module reported it, blank while the read is unknown. After a refused,
// given-up or dropped write the slider and Output edit show the module's code again.
void CM6359Modbus::ShowFourValues()
{
    for (int k = 0; k < 4; ++k) {
        std::string code = ModuleOutput(k).value_or("");
        SetDlgItemText(kAoChannels[static_cast<size_t>(k)].nReadBack, code);
        std::optional<int> value = ParseRawOutputCode(code);
        if (value && code.size() == 4 && ModuleValueDue(k))
            ShowModuleValue(k, Format("%04x", *value), *value);
    }
}

void CM6359Modbus::ShowReadBack(int channel)
{
    if (m_eKind == EAoKind::Four)
        ShowFourValues();
    else
        CAnalogOutputDlg::ShowReadBack(channel);
}

int CM6359Modbus::OutputRead(int channel) const
{
    return kCmdReadValueCh0 + (m_eKind == EAoKind::Four ? 0 : channel);
}

// The four-channel models read all four codes in one, as four hex digits each; the others one
// value of a channel, as its ReadBack shows it.
std::optional<std::string> CM6359Modbus::ModuleOutput(int channel) const
{
    if (m_eKind != EAoKind::Four) return Reported(kCmdReadValueCh0 + channel);
    std::optional<std::string> codes = Reported(kCmdReadValueCh0);
    if (!codes) return std::nullopt;
    return Mid(*codes, 4 * channel, 4);
}

void CM6359Modbus::PollStep()
{
    std::optional<EWriteAnswer> written = SettleLastWrite();
    // The configuration's answer, whatever came: not heard, it is reported, not sent again. The
    // four-channel models judged it as it went out (Send).
    if (!written && LastCommand() == kLastConfigure) {
        if (m_eKind != EAoKind::Four && EndSetting()) return;
        // Not taken, and no word for it: the reply holds no value, and the reading starts again.
        Send(ValueRead(0));
        return;
    }
    Send(written ? AfterWrite(*written) : AfterRead());
}

bool CM6359Modbus::EndSetting()
{
    return EndRtuSetting(m_eKind == EAoKind::Four ? kFourChannelSetting : kSetting);
}

// Each reply is read as the answer to the request it came to.
std::string CM6359Modbus::AfterRead()
{
    switch (LastCommand()) {
    case kCmdReadRange:
        return AfterRangeRead();
    case kCmdReadCh1Range:
        return AfterCh1RangeRead();
    case kLastRegisters:
        // The two-channel models' 64 registers are not used: CH1's range follows.
        ReadAnswer(kLastRegisters, RtuData().has_value());
        return Ch1RangeRead();
    default:
        return AfterValueRead();
    }
}

// The range read, at opening or come back after it was lost: asked again after silence or a reply
// that brings no code (three sends in a row at most); after a refusal, or the last miss, the
// dialog goes on with the ranges it has. At opening the next opening read follows; later the
// reading goes on, and CH1 keeps a range of its own.
std::string CM6359Modbus::AfterRangeRead()
{
    std::optional<std::string> code = FirstRegisterCode();
    if (ReadAnswer(kCmdReadRange, code) == EReadAnswer::AskAgain) return RangeRead();
    if (code) ApplyRangeCode(*code, 4);
    if (InStartup()) return SecondRead();
    if (const SAoRange* range = code ? Ch1Range() : nullptr) ApplyCh1Range(*range);
    return ValueRead((m_nReadChannel + 1) % m_nChannelCount);
}

// CH1's range, read as the other ranges are; at opening the value cycle then starts at channel 0,
// later the reading goes on.
std::string CM6359Modbus::AfterCh1RangeRead()
{
    if (ReadAnswer(kCmdReadCh1Range, FirstRegisterCode()) == EReadAnswer::AskAgain)
        return Ch1RangeRead();
    if (const SAoRange* range = Ch1Range()) ApplyCh1Range(*range);
    if (!InStartup()) return ValueRead((m_nReadChannel + 1) % m_nChannelCount);
    SetStartup(false);
    return ValueRead(0);
}

// CH1's own range as the module reported it; nothing while it is unknown or no range of the
// table.
const SAoRange* CM6359Modbus::Ch1Range() const
{
    std::optional<std::string> code = Reported(kCmdReadCh1Range);
    return code ? AoRangeOfCode(*code) : nullptr;
}

void CM6359Modbus::ApplyCh1Range(const SAoRange& range)
{
    SetSliderRange(range, 1, false);
    ShowRangeLabels(range, 1);
}

// A value read whose reply brought no value starts the reading again at channel 0, and what the
// operator asked for meanwhile waits for an answered read; whatever the fault, a read is asked
// three times in a row at most, then the reading goes on without it. Once the module has
// answered, what waits goes out (a read lost before among it), and the reading goes on. The
// four-channel models read all channels at once.
std::string CM6359Modbus::AfterValueRead()
{
    std::optional<std::string> value = RtuData();
    if (value && m_eKind != EAoKind::Four) value = AoRegisterValueText(*value);
    if (value && value->empty()) value.reset();
    EReadAnswer answer = ReadAnswer(kCmdReadValueCh0 + m_nReadChannel, value);
    SetCommand(kCmdRead);
    if (answer == EReadAnswer::AskAgain) return ValueRead(0);
    ShowReadBack(m_nReadChannel);
    if (QueueMayGoOut(answer) && !ReadingGoesOnFirst(answer, m_nChannelCount == 2) &&
        ApplyQueuedCommand())
        return QueuedRequest();
    return ValueRead((m_nReadChannel + 1) % m_nChannelCount);
}

// What the operator asked for (the configuration, a channel's output), or a read lost before.
std::string CM6359Modbus::QueuedRequest()
{
    int command = Command();
    if (IsOutputWrite(command)) return OutputWrite(command - kCmdWriteCh0);
    if (command == kCmdConfigure) {
        // The four-channel models report its outcome at once (Send).
        if (m_eKind != EAoKind::Four) {
            SetCommand(kCmdRead);
            SetLastCommand(kLastConfigure);
        }
        return ConfigurationGoesOut();
    }
    SetCommand(kCmdRead);
    if (command == kCmdReadRange) return RangeRead();
    if (command == kCmdReadCh1Range) return Ch1RangeRead();
    return ValueRead(command - kCmdReadValueCh0);
}

// After a write the reading starts again at channel 0, unless the core lets what else the operator
// asked for go out first.
std::string CM6359Modbus::AfterWrite(EWriteAnswer answer)
{
    m_nReadChannel = 0;
    SetCommand(kCmdRead);
    if (QueueMayGoOut(answer) && ApplyQueuedCommand()) return QueuedRequest();
    return ValueRead(0);
}

// The echo is no reading.
std::optional<EWriteAnswer> CM6359Modbus::SettleLastWrite()
{
    std::optional<int> write = WriteSent();
    if (!write || !IsOutputWrite(*write)) return std::nullopt;
    return SettleOutputWrite(*write);
}

void CM6359Modbus::Send(const std::string& request)
{
    SendRtu(request, kTimeout);
    // A write's echo is read on the next tick (WriteSent), whatever the step then.
    if (IsOutputWrite(Command())) SetCommand(kCmdRead);
    if (Command() == kCmdConfigure) {
        // The four-channel configuration: its answer, whatever came, is the outcome; not taken,
        // it is reported, not sent again.
        SetCommand(kCmdRead);
        if (!EndSetting()) SetLastCommand(kLastConfigure); // its reply holds no values
    }
}
