#include "M6359.h"

#include "AnalogOutputIds.h"
#include "AsciiCommand.h"
#include "Clock.h"
#include "ModuleDialogs.h"
#include "Strings.h"

REGISTER_MODULE_DIALOG(CM6359)

namespace {

const SModuleDescriptor kDescriptor = {
    .nTemplate = IDD_M6359,
    .pBlock = &CMainFrame::m_strAnalogOutputParams,
    .pChanged = &CMainFrame::m_bAnalogOutputChanged,
    .eLink = ELinkKind::Ascii,
    .boxes = {IDC_AO_ADDRESS, IDC_AO_BAUD, IDC_AO_CHECKSUM, 0, IDC_AO_FORMAT, IDC_AO_PROTOCOL},
    .pRangeCodes = &kAoRangeCodes,
    .pFormatCodes = &kAoFormatCodes,
    .pszRangeField = "Output Range",
    .nFormatMask = 0x3,
    .bSetsDialogClosed = true,
    // What the operator asks for goes out once a value read is answered or given up; a
    // configuration waits for an answered read.
    .eQueueRule = EQueueRule::AfterReadSettled,
};
// The typed text "0" is refused at Setting, and the dialog closes; "00" is an address, but not with
// a new baud rate.
const SAddressZeroRule kZeroRule = {.bRefuse = true,
                                    .pszText = "地址不能为零!",
                                    .bCloseAfter = true,
                                    .bTextZeroOnly = true,
                                    .bNoNewBaudAtZero = true};

inline constexpr WORD kInitTimeout = 100;
inline constexpr WORD kPollTimeout = 200;
inline constexpr DWORD kPause = 150;
inline constexpr const char* kSwitchedToModbus = "Setting Modbus/RTU OK!";
inline constexpr size_t kRangeRowsLength = 2;
// A read-back: "+05.000" on the four-channel models, "05.000" on the others.
inline constexpr size_t kSignedValueLength = 7;
inline constexpr size_t kValueLength = 6;
inline constexpr size_t kHexValueLength = 4;

// Controls the two-channel models hide: the watchdog line and the four-channel range list.
const int kTwoChannelHidden[] = {IDC_AO_TIME_LABEL,    IDC_AO_HEX_LABEL,      IDC_AO_WATCHDOG,
                                 IDC_AO_WATCHDOG_TIME, IDC_AO_WATCHDOG_LABEL, IDC_AO_RESETTING,
                                 IDC_AO_RANGE4};
// The two-channel range and slew panel, hidden on the other models.
const int kTwoChannelPanel[] = {IDC_AO_RANGE_CH0,    IDC_AO_RANGE_CH1,    IDC_AO_SLEW_CH0,
                                IDC_AO_SLEW_CH1,     IDC_AO_CH0_LABEL,    IDC_AO_CH1_LABEL,
                                IDC_AO_RANGE_LABEL0, IDC_AO_RANGE_LABEL1, IDC_AO_SLEW_LABEL0,
                                IDC_AO_SLEW_LABEL1,  IDC_AO_CH0_SET,      IDC_AO_CH1_SET};

} // namespace

BEGIN_MESSAGE_MAP(CM6359, CAnalogOutputDlg)
ON_BN_CLICKED(IDC_AO_SETTING, OnSetting)
ON_BN_CLICKED(IDC_AO_CH0_SET, OnCh0)
ON_BN_CLICKED(IDC_AO_CH1_SET, OnCh1)
ON_AO_CHANNEL_CONTROLS()
END_MESSAGE_MAP()

// A two-channel model's range command carries the slew row the module reported with the range
// row chosen, or the other way round, and changes what the channel's range read reports. An
// output write changes the channel's read-back (on the two-channel models it carries the channel's
// range too: OnInitDialog). The block's data format (and on the one- and four-channel models its
// range) is what the search read of the module: no read of this dialog tells it again. A channel
// writes only once its read-back has brought a value in that format since the dialog opened.
CM6359::CM6359(CWnd*) : CAnalogOutputDlg(kDescriptor)
{
    for (int k = 0; k < 2; ++k)
        DeclareWrite(kCmdRangeCh0 + k, {kCmdReadRangeCh0 + k}, {kCmdReadRangeCh0 + k});
    for (int k = 0; k < 4; ++k) {
        DeclareWrite(kCmdWriteCh0 + k, {}, {kCmdReadBackCh0 + k});
        DeclareWriteAfter(kCmdWriteCh0 + k, {kCmdReadBackCh0 + k});
    }
}

// The module's range on the one- and four-channel models: the range list, the labels of every
// channel, the sliders the model has (and CH1's on the one-channel model) and the output kind.
void CM6359::ApplyModuleRange(const std::string& code, bool pageSize)
{
    const SAoRange* range = AoRangeOfCode(code);
    if (!range) return;
    bool one = m_eKind == EAoKind::One;
    GetDlgItemAs<CComboBox>(one ? IDC_AO_RANGE : IDC_AO_RANGE4)->SetCurSel(range->nRow);
    for (int k = 0; k < 4; ++k) ShowRangeLabels(*range, k);
    for (int k = 0; k <= (one ? 1 : 3); ++k) SetSliderRange(*range, k, pageSize);
    m_nOutputKind = range->nOutputKind;
}

// "$AA9i" at opening: the channel's range row and slew row. Asked again to the bound whatever the
// fault; after a refusal, or the last miss, the channel's lists keep no row and the dialog goes
// on (a lost read comes back by itself once polling runs).
void CM6359::ReadChannelRange(int channel)
{
    do {
        SendAscii(RangeRead(channel), kInitTimeout);
    } while (ReadAnswer(kCmdReadRangeCh0 + channel, RangeRows()) == EReadAnswer::AskAgain);
    ShowChannelRange(channel);
}

std::string CM6359::RangeRead(int channel)
{
    SetLastCommand(kCmdReadRangeCh0 + channel);
    return Request('$', Format("9%d", channel));
}

// The two rows after "!AA", whatever follows them.
std::optional<std::string> CM6359::RangeRows() const
{
    std::optional<std::string> data = ReplyData(Shaped('!', [](const std::string& data) {
        return HoldsAtPlaces(data, std::string(kRangeRowsLength, 'H'));
    }));
    if (!data) return std::nullopt;
    return data->substr(0, kRangeRowsLength);
}

// The channel's lists show the rows the module reported, no row while they are unknown, unless a
// range command of the operator's waits. The channel's scale follows the module's range either
// way; while it is unknown, its slider and Output edit take a value of any range.
void CM6359::ShowChannelRange(int channel)
{
    SRangeRows rows = ModuleRows(channel);
    if (!WritePending(kCmdRangeCh0 + channel)) ShowRangeRows(channel, rows);
    if (rows.nRange >= 0) {
        ApplyChannelRange(channel, rows.nRange);
        return;
    }
    SAoSpan span = AoSpanOfEveryRange();
    Slider(channel)->SetRange(span.nMin, span.nMax);
    Slider(channel)->SetPageSize(kAoPageSize);
}

// The slew row stands in one character: rows 10 to 15 as the hex digits A to F.
CM6359::SRangeRows CM6359::ModuleRows(int channel) const
{
    std::optional<std::string> rows = Reported(kCmdReadRangeCh0 + channel);
    if (!rows || rows->size() != kRangeRowsLength) return {};
    return {(*rows)[0] - '0', HexCharToValue((*rows)[1])};
}

void CM6359::ShowRangeRows(int channel, const SRangeRows& rows)
{
    GetDlgItemAs<CComboBox>(channel == 0 ? IDC_AO_RANGE_CH0 : IDC_AO_RANGE_CH1)
        ->SetCurSel(rows.nRange);
    GetDlgItemAs<CComboBox>(channel == 0 ? IDC_AO_SLEW_CH0 : IDC_AO_SLEW_CH1)
        ->SetCurSel(rows.nSlew);
}

// A two-channel model's range row on one channel's labels and slider.
void CM6359::ApplyChannelRange(int channel, int row)
{
    if (const SAoRange* range = AoRangeOfRow(row)) {
        ShowRangeLabels(*range, channel);
        SetSliderRange(*range, channel, true);
    }
}

BOOL CM6359::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetDlgItemAs<CComboBox>(IDC_AO_PROTOCOL)->SetCurSel(0);
    m_strModelText = Entry(kModule);
    InitFromBlock();
    TakeModelKind();
    // A two-channel model's outputs are values over the range the module reported for the
    // channel.
    if (m_eKind == EAoKind::Two) {
        for (int k = 0; k < 2; ++k)
            DeclareWrite(kCmdWriteCh0 + k, {kCmdReadRangeCh0 + k}, {kCmdReadBackCh0 + k});
    }
    bool one = m_eKind == EAoKind::One;
    GetDlgItem(IDC_AO_CAL_ZERO)->EnableWindow(!one);
    GetDlgItem(IDC_AO_CAL_SPAN)->EnableWindow(!one);

    GetDlgItemAs<CComboBox>(IDC_AO_CHANNEL)->SetCurSel(0);
    GetDlgItemAs<CComboBox>(IDC_AO_WATCHDOG)->SetCurSel(0);
    FillSettingsBoxes(true);
    // The INIT state answers at 9600 baud without checksum.
    DWORD baud = IsAddressZero() ? 9600 : BaudRateOfCode(Entry(kBrate));

    // The model decides which list holds the module's range; the two-channel models keep their
    // ranges per channel and have none to read back.
    if (m_eKind != EAoKind::Two) UseRangeBox(one ? IDC_AO_RANGE : IDC_AO_RANGE4, &kAoRangeCodes);
    if (m_eKind == EAoKind::Four) {
        GetDlgItem(IDC_AO_RANGE4)->ShowWindow(SW_SHOW);
        GetDlgItem(IDC_AO_RANGE)->ShowWindow(SW_HIDE);
        ApplyModuleRange(Entry(kScript), true);
    } else if (one) {
        GetDlgItem(IDC_AO_RANGE4)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_AO_RANGE)->ShowWindow(SW_SHOW);
        for (int k = 1; k < 4; ++k) EnableChannel(k, false);
        ApplyModuleRange(Entry(kScript), true);
    }
    SAoFormat format = AoFormatOfBlock(Entry(kCheck), Entry(kFormat));
    m_nDataFormat = format.nDataFormat;
    bool voltage = m_nOutputKind == kAoVoltage;
    GetDlgItem(IDC_AO_SLEW_V)->ShowWindow(voltage ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_AO_SLEW_MA)->ShowWindow(voltage ? SW_HIDE : SW_SHOW);
    GetDlgItemAs<CComboBox>(voltage ? IDC_AO_SLEW_V : IDC_AO_SLEW_MA)->SetCurSel(format.nSlew);

    if (!OpenLine(baud)) return TRUE;
    if (m_eKind == EAoKind::Two) {
        for (int id : kTwoChannelHidden) GetDlgItem(id)->ShowWindow(SW_HIDE);
        for (int id : {IDC_AO_RANGE, IDC_AO_SLEW_V, IDC_AO_SLEW_MA})
            GetDlgItem(id)->EnableWindow(FALSE);
        for (int k = 2; k < 4; ++k) EnableChannel(k, false, false);
        // A module that answers neither range read is not there: no polling then. One that
        // answers goes on; a range it did not tell is read again once polling runs.
        ReadChannelRange(0);
        ReadChannelRange(1);
        if (!SomethingCameSinceOpening()) return TRUE;
    } else {
        for (int id : kTwoChannelPanel) GetDlgItem(id)->ShowWindow(SW_HIDE);
    }
    GetDlgItem(IDC_AO_CAL_ZERO)->EnableWindow(FALSE);
    GetDlgItem(IDC_AO_CAL_SPAN)->EnableWindow(FALSE);
    SendAscii(ReadBackRequest(0), kInitTimeout);
    SetTimer(m_nTimerId, 300);
    return TRUE;
}

void CM6359::OnOK()
{
    GetDlgItem(IDCANCEL)->SetFocus();
}

int CM6359::OutputRead(int channel) const
{
    return kCmdReadBackCh0 + channel;
}

std::optional<std::string> CM6359::ModuleOutput(int channel) const
{
    return Reported(kCmdReadBackCh0 + channel);
}

// The one-channel models read channel 0 alone, with "$AA6".
std::string CM6359::ReadBackRequest(int channel)
{
    m_nReadChannel = channel;
    SetLastCommand(kCmdReadBackCh0 + channel);
    return Request('$', m_eKind == EAoKind::One ? "6" : Format("6%d", channel));
}

// Typed outputs and read-backs are in the data format of the module's configuration, over the
// channel's range.
SAoScale CM6359::OutputScale(int channel) const
{
    SAoScale scale = CAnalogOutputDlg::OutputScale(channel);
    scale.nDataFormat = m_nDataFormat;
    return scale;
}

// The four-channel models write a value with its sign.
std::string CM6359::SliderText(int channel, int position) const
{
    SAoScale scale = OutputScale(channel);
    return AoOutputText(AoOutputOfPosition(position, scale), scale.nDataFormat,
                        m_eKind == EAoKind::Four);
}

// "$AA9i" + range row + slew row; only with both rows chosen, so the module gets a command it
// can take.
void CM6359::QueueRangeCommand(int channel, int rangeBox, int slewBox)
{
    int range = GetDlgItemAs<CComboBox>(rangeBox)->GetCurSel();
    int slew = GetDlgItemAs<CComboBox>(slewBox)->GetCurSel();
    if (range < 0 || slew < 0) return;
    m_askedRows[static_cast<size_t>(channel)] = {range, slew};
    // Not while the module's rows are unknown: the lists show them again.
    if (!QueueWrite(kCmdRangeCh0 + channel)) ShowRangeRows(channel, ModuleRows(channel));
}

void CM6359::OnCh0()
{
    QueueRangeCommand(0, IDC_AO_RANGE_CH0, IDC_AO_SLEW_CH0);
}

void CM6359::OnCh1()
{
    QueueRangeCommand(1, IDC_AO_RANGE_CH1, IDC_AO_SLEW_CH1);
}

void CM6359::OnSetting()
{
    UpdateData(TRUE);
    std::optional<SSettingsChoice> choice = ReadSettings(kZeroRule, EModbusRow::SwitchesByDollar);
    if (!choice) return;
    std::string rangeCode = m_eKind == EAoKind::Two ? "3F" : choice->strRangeCode;
    int slewBox = m_nOutputKind == kAoCurrent ? IDC_AO_SLEW_MA : IDC_AO_SLEW_V;
    int slew = GetDlgItemAs<CComboBox>(slewBox)->GetCurSel();
    if (slew < 0) slew = AoFormatOfBlock(Entry(kCheck), Entry(kFormat)).nSlew;
    SAoFormatDigits digits =
        AoFormatDigits(Entry(kCheck), choice->bChecksumOn, slew, choice->nFormat);

    // To the address the module answers to now.
    SConfigurationFields fields = ConfigurationFieldsOf(m_strSettingAddress, *choice);
    fields.strType = rangeCode;
    fields.strCheck = digits.strHigh;
    fields.strFormat = digits.strLow;
    std::string request = choice->bModbus ? SettingOf(*choice, true).strRequest
                                          : SettingOf(*choice, fields).strRequest;
    QueueConfiguration(kCmdConfigure, AoConfiguration(request, *choice, rangeCode, digits,
                                                      m_eKind == EAoKind::Two, choice->bModbus));
    if (m_eKind != EAoKind::Two) ApplyModuleRange(rangeCode, false);
}

// An output write and a range command are each heard by their acknowledgement, as queued: "!AA"
// or ">" for an output, "!AA" for a range command.
bool CM6359::SettleLastWrite()
{
    if (IsOutputWrite(LastCommand())) {
        SettleOutputWrite(LastCommand());
    } else if (LastCommand() == kCmdRangeCh0 || LastCommand() == kCmdRangeCh1) {
        SettleRangeCommand(LastCommand() - kCmdRangeCh0);
    } else {
        return false;
    }
    SetLastCommand(kLastNone);
    return true;
}

// Heard, the channel works in the range it took: its scale and what may be typed follow. Refused,
// its lists show the module's rows again. Not heard, the command waits to go out again. Given up,
// the module may hold either range: the channel's range is read again.
void CM6359::SettleRangeCommand(int channel)
{
    int command = kCmdRangeCh0 + channel;
    EWriteAnswer answer = SettleWrite(command);
    if (answer == EWriteAnswer::NotHeard) return;
    bool heard = answer == EWriteAnswer::Heard;
    SetDlgItemText(IDC_AO_STATUS, Format("CH%d %s", channel, heard ? "Ready!" : "Error!"));
    if (heard) {
        const SRangeRows& rows = m_sentRows[static_cast<size_t>(channel)];
        Report(kCmdReadRangeCh0 + channel, Format("%d%X", rows.nRange, rows.nSlew));
        ApplyChannelRange(channel, rows.nRange);
        return;
    }
    if (answer == EWriteAnswer::GivenUp) QueueCommand(kCmdReadRangeCh0 + channel);
    if (!WritePending(command)) ShowChannelRange(channel);
}

void CM6359::EndConfiguration()
{
    ESettingOutcome outcome = ConfigurationOutcome();
    SettleConfiguration(outcome == ESettingOutcome::Accepted);
    ShowOutcome(outcome == ESettingOutcome::Accepted           ? kConfigurationOk
                : outcome == ESettingOutcome::SwitchedToModbus ? kSwitchedToModbus
                                                               : kConfigurationError);
}

// The output after "!AA", with its sign or without it, on every kind: the module writes it either
// way. The one-channel kind without the checksum shows the reply's last six characters: no sign.
// In two's complement hex it is four hex digits.
std::optional<std::string> CM6359::ReadBackValue() const
{
    if (m_nDataFormat == kAoHex)
        return ReplyData(Reading('!', kHexValueLength, EReadingSign::Unsigned));
    std::optional<std::string> value =
        ReplyData(Reading('!', kSignedValueLength, EReadingSign::Signed));
    if (!value) return ReplyData(Reading('!', kValueLength, EReadingSign::Unsigned));
    if (m_eKind == EAoKind::One && !m_bChecksum) return value->substr(1);
    return value;
}

std::string CM6359::OutputWrite(int channel) const
{
    std::string text = AoOutputText(m_nOutputValue[static_cast<size_t>(channel)], m_nDataFormat,
                                    m_eKind == EAoKind::Four);
    if (m_eKind == EAoKind::One) return Request('#', text);
    return Request('#', Format("%d", channel) + text);
}

void CM6359::PollStep()
{
    // After a write the reading starts again at channel 0, whatever came back.
    bool wrote = SettleLastWrite();
    if (LastCommand() == kLastConfigure) {
        EndConfiguration();
        return;
    }
    std::string request;
    if (wrote) {
        // The reading starts again at channel 0.
        SetCommand(kCmdReadBack);
        request = ReadBackRequest(0);
    } else if (IsRangeRead(LastCommand())) {
        request = AfterRangeRead();
    } else {
        request = AfterReadBack();
    }
    SendAscii(request, kPollTimeout);
    Sleep(kPause);
}

// A read-back whose reply brought no value of its shape starts the reading again at channel 0,
// and what the operator asked for meanwhile (a write the module did not hear too) waits for an
// answered read; whatever the fault, a channel is asked three times in a row at most, then the
// reading goes on without it. Once the module has answered, what waits goes out (a read lost
// before among it), and the reading goes on.
std::string CM6359::AfterReadBack()
{
    int channel = LastCommand() - kCmdReadBackCh0;
    std::optional<std::string> value = ReadBackValue();
    EReadAnswer answer = ReadAnswer(LastCommand(), value);
    SetCommand(kCmdReadBack);
    if (answer == EReadAnswer::AskAgain) return ReadBackRequest(0);
    ShowReadBack(channel);
    if (QueueMayGoOut(answer) && !ReadingGoesOnFirst(answer, m_nChannelCount > 1))
        ApplyQueuedCommand();
    if (Command() == kCmdReadBack) return ReadBackRequest((channel + 1) % m_nChannelCount);
    return NextRequest();
}

// The rows fill the channel's lists and scale, or, lost again, the lists show none. The reading
// goes on where it was.
std::string CM6359::AfterRangeRead()
{
    int channel = LastCommand() - kCmdReadRangeCh0;
    if (ReadAnswer(LastCommand(), RangeRows()) == EReadAnswer::AskAgain) return RangeRead(channel);
    ShowChannelRange(channel);
    SetCommand(kCmdReadBack);
    return ReadBackRequest((m_nReadChannel + 1) % m_nChannelCount);
}

std::string CM6359::NextRequest()
{
    int command = Command();
    switch (command) {
    case kCmdConfigure:
        SetCommand(kCmdFirstRead);
        SetLastCommand(kLastConfigure);
        return ConfigurationGoesOut();
    case kCmdRangeCh0:
    case kCmdRangeCh1: {
        int channel = command - kCmdRangeCh0;
        const SRangeRows& rows = m_sentRows[static_cast<size_t>(channel)] =
            m_askedRows[static_cast<size_t>(channel)];
        SetLastCommand(command);
        return Request('$', Format("9%d%d%d", channel, rows.nRange, rows.nSlew));
    }
    case kCmdReadRangeCh0:
    case kCmdReadRangeCh0 + 1:
        return RangeRead(command - kCmdReadRangeCh0);
    case kCmdReadBackCh0:
    case kCmdReadBackCh0 + 1:
    case kCmdReadBackCh0 + 2:
    case kCmdReadBackCh0 + 3:
        return ReadBackRequest(command - kCmdReadBackCh0);
    default:
        SetLastCommand(command);
        return OutputWrite(command - kCmdWriteCh0);
    }
}
