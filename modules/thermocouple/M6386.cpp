#include "M6386.h"

#include "AsciiCommand.h"
#include "Clock.h"
#include "ModelName.h"
#include "ModuleDialogs.h"
#include "MvTcRanges.h"
#include "Strings.h"
#include "TcCalibration.h"
#include "ThermocoupleIds.h"

#include <initializer_list>

REGISTER_MODULE_DIALOG(CM6386)

namespace {

inline constexpr WORD kFirstTimeout = 100;
inline constexpr WORD kPollTimeout = 300;
inline constexpr DWORD kPause = 150;
inline constexpr DWORD kSettingPause = 200;
inline constexpr UINT kPeriod = 500;
inline constexpr int kChannels = 8;
// The fewest readings an eight-channel poll reply carries.
inline constexpr size_t kFewestReadings = 2;
// The width of a decimal reading in any data format ("+04.567", "+0300.0").
inline constexpr size_t kReadingWidth = 7;
inline constexpr const char* kModbusOk = "Setting MODBUS/RTU OK!";
inline constexpr const char* kReadFailed = "ERROR!!";
// A zero or span reply counts only this long after the click: the module needs the time.
inline constexpr DWORD kCalibrationSettle = 100;
inline constexpr const char* kNoteCaption = "Note";
inline constexpr const char* kCoefficientRange = "The number is 0 ~ 50000!";
inline constexpr const char* kOffsetRange =
    "The offset must be a sign and 0 ~ 589.81, eg.(+00.02)!";
inline constexpr const char* kRawOffsetForm =
    "The offset must be a sign and 4 hex digits, eg.(+0000)!";

// The Data Format digits are those of every thermocouple dialog (FormatDigitTable); only on the
// 4386A is bit 2 of the digit the protocol, and bits 0 and 1 the format.
inline constexpr int kProtocolBit = 0x4;
inline constexpr int kPerChannelFormatBits = 0x3;

const SModuleDescriptor kDescriptor = {
    .nTemplate = IDD_M6386,
    .pBlock = &CMainFrame::m_strThermocoupleInputParams,
    .pChanged = &CMainFrame::m_bThermocoupleInputChanged,
    .eLink = ELinkKind::Ascii,
    .boxes = {IDC_TC_ADDRESS, IDC_TC_BAUD, IDC_TC_CHECKSUM, IDC_TC_RANGE, IDC_TC_FORMAT,
              IDC_TC_PROTOCOL},
    .pRangeCodes = &MvTcRanges().codes,
    .pFormatCodes = &FormatDigitTable,
};

// The typed text "0" is refused and polling goes on; "00" is an address, but not with a new baud
// rate.
const SAddressZeroRule kAddressZero = {
    .bRefuse = true,
    .pszText = "重新设置时地址不能为0!",
    .pszCaption = "",
    .bCloseAfter = false,
    .nType = MB_ICONEXCLAMATION,
    .bTextZeroOnly = true,
    .bNoNewBaudAtZero = true,
};

const std::initializer_list<int> kChannelTypeControls = {
    IDC_TC_CH_NUMBER, IDC_TC_CH_TYPE, IDC_TC_CH_READ, IDC_TC_CH_CONF, IDC_TC_FOLLOW_CH0};
const std::initializer_list<int> kAlarmControls = {IDC_TC_HIGH_LIMIT,     IDC_TC_LOW_LIMIT,
                                                   IDC_TC_ALARMH_SETTING, IDC_TC_ALARML_SETTING,
                                                   IDC_TC_CLEAR_ALARM,    IDC_TC_ALARM_TYPE};
const std::initializer_list<int> kAlarmModeControls = {IDC_TC_ALARM_MODE, IDC_TC_ALARMH_LABEL,
                                                       IDC_TC_ALARML_LABEL, IDC_TC_HIGH_LAMP_LABEL,
                                                       IDC_TC_LOW_LAMP_LABEL};
const std::initializer_list<int> kColdJunctionControls = {
    IDC_TC_CJC_ZERO_VALUE,    IDC_TC_COEFFICIENT_VALUE, IDC_TC_COEFFICIENT_READ, IDC_TC_CJC_ZERO,
    IDC_TC_COEFFICIENT_WRITE, IDC_TC_TEMPERATURE,       IDC_TC_READ_CJC};

// Requests whose reply only shows an outcome in a status field: the success text (or the reply
// itself where there is none) for the module's own reply of the lead and shape awaited; else the
// failure text. A write (no shape) is settled by its acknowledgement, "!" and the address: only a
// write heard shows success, and only one refused or given up its failure.
struct SOneShot {
    int nCommand;
    int nStatus;
    char cLead;
    bool (*pShape)(const std::string& data);
    const char* pszOk;
    const char* pszFailed;
};
// The cold-junction temperature ("$AA3"): one signed reading in engineering units.
bool IsTemperature(const std::string& data)
{
    return IsReading(data, EReadingForm::Decimal);
}
const SOneShot kOneShots[] = {
    {CM6386::kCmdCjcZero, IDC_TC_CJC_STATUS, '!', nullptr, "Ready.", "Error!"},
    {CM6386::kCmdCoefficientWrite, IDC_TC_CJC_STATUS, '!', nullptr, "Ready.", "Error!"},
    {CM6386::kCmdTemperature, IDC_TC_CJC_STATUS, '>', IsTemperature, nullptr, "Error!"},
    {CM6386::kCmdReadCjc, IDC_TC_CJC_STATUS, '!', IsRawCjcOffset, nullptr, "Error!"},
    {CM6386::kCmdCoefficientRead, IDC_TC_CJC_STATUS, '!', IsCoefficientHex, nullptr, "Error!"},
};

// A mask write shows its outcome beside the cold junction; a limit has a button of its own; the
// follow chain waits at a refused channel.
const SAlarmInputSetup kAlarmSetup = {
    .checkIds = kTcCheckIds,
    .nAddressBox = IDC_TC_ADDRESS,
    .nMaskStatus = IDC_TC_CJC_STATUS,
    .nChannelNumber = IDC_TC_CH_NUMBER,
    .nChannelType = IDC_TC_CH_TYPE,
    .pTypeCodes = &TcChannelTypes().codes,
    .nHighLimit = IDC_TC_HIGH_LIMIT,
    .nLowLimit = IDC_TC_LOW_LIMIT,
    .nAlarmMode = IDC_TC_ALARM_MODE,
    .nStatus = IDC_TC_STATUS,
    .lampIds = {IDC_TC_LOW_LAMP, IDC_TC_HIGH_LAMP},
    .bChannelWithoutRowIsCh0 = true,
    .eFollowRefusal = EFollowRefusal::Waits,
    .eLimitWrite = ELimitWrite::EachAlone,
    .eModeRead = EModeRead::UntilAcknowledged,
    .eClearReply = EClearReply::ShowsOutcome,
    .bOtherOutputsDarkenLamps = false,
};

} // namespace

BEGIN_MESSAGE_MAP(CM6386, CAlarmInputDlg)
ON_BN_CLICKED(IDC_TC_SETTING, OnSetting)
ON_CHANNEL_BOXES(kTcCheckIds, OnToggleChannel)
ON_BN_CLICKED(IDC_TC_CALIBRATE, OnCalibrate)
ON_BN_CLICKED(IDC_TC_ZERO, OnZeroCalibration)
ON_BN_CLICKED(IDC_TC_SPAN, OnSpanCalibration)
ON_BN_CLICKED(IDC_TC_CJC_ZERO, OnCjcZero)
ON_BN_CLICKED(IDC_TC_COEFFICIENT_WRITE, OnCoefficientWrite)
ON_BN_CLICKED(IDC_TC_TEMPERATURE, OnTemperature)
ON_BN_CLICKED(IDC_TC_READ_CJC, OnReadCjc)
ON_BN_CLICKED(IDC_TC_COEFFICIENT_READ, OnCoefficientRead)
ON_BN_CLICKED(IDC_TC_READ, OnReadCjcTemperature)
ON_BN_CLICKED(IDC_TC_CH_READ, OnChannelRead)
ON_BN_CLICKED(IDC_TC_CH_CONF, OnChannelConfigure)
ON_BN_CLICKED(IDC_TC_FOLLOW_CH0, OnFollowChannel0)
ON_BN_CLICKED(IDC_TC_ALARMH_SETTING, OnAlarmHighSetting)
ON_BN_CLICKED(IDC_TC_ALARML_SETTING, OnAlarmLowSetting)
ON_BN_CLICKED(IDC_TC_ALARM_TYPE, OnAlarmTypeSetting)
ON_BN_CLICKED(IDC_TC_CLEAR_ALARM, OnAlarmClear)
END_MESSAGE_MAP()

// The 4386A's cold-junction temperature is read after every poll: what it showed is gone once the
// module refuses the read or misses it three times in a row. The reads the operator asks for once
// (the temperature, the offset, the coefficient) go to the core alike, which never asks them again.
CM6386::CM6386(CWnd*) : CAlarmInputDlg(kDescriptor, kAlarmSetup)
{
    DeclareCycleReads({kCmdCjcTemperatureRead, kCmdTemperature, kCmdReadCjc, kCmdCoefficientRead});
}

void CM6386::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_TC_MODEL, m_strModelText);
    CAlarmInputDlg::DoDataExchange(pDX);
}

bool CM6386::IsEightChannel() const
{
    return ModelHasAny(m_strModuleName, {"4386", "6386"});
}

bool CM6386::IsPerChannelModel() const
{
    return ModelHas(m_strModuleName, "4386A");
}

bool CM6386::IsSingleChannel() const
{
    return ModelHasAny(m_strModuleName, {"4388", "6388"});
}

BOOL CM6386::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_strModelText = Entry(kModule);
    InitFromBlock();
    GetDlgItemAs<CComboBox>(IDC_TC_PROTOCOL)->SetCurSel(0);
    SetControlStates();
    DWORD baud = SelectSettings();
    AttachLamps();
    SetDlgItemText(IDC_TC_CJC_ZERO_VALUE, m_strCjcZero);
    SetDlgItemText(IDC_TC_COEFFICIENT_VALUE, Format("%d", 10000));

    // A press before the alarm mode (single channel) or the channel mask is read waits for it.
    SetStartup(true);
    OpenLine(baud);
    if (IsSingleChannel()) {
        SetCommand(kCmdReadAlarmMode);
        SendAscii(Request('#', ""), kFirstTimeout);
    } else {
        SendOpeningMaskRead(kFirstTimeout, kCmdPoll);
    }
    SetTimer(m_nTimerId, kPeriod);
    return TRUE;
}

void CM6386::SetControlStates()
{
    auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids) GetDlgItem(id)->EnableWindow(on ? TRUE : FALSE);
    };
    if (IsEightChannel()) {
        enable({IDC_TC_RANGE}, true);
        enable({IDC_TC_PROTOCOL}, !IsAddressZero());
        enable(kChannelTypeControls, false);
        enable({IDC_TC_ZERO, IDC_TC_SPAN}, false);
        enable(kAlarmControls, false);
        enable(kAlarmModeControls, false);
    }
    if (IsPerChannelModel()) {
        enable({IDC_TC_RANGE}, false);
        enable({IDC_TC_PROTOCOL}, true);
        enable(kChannelTypeControls, true);
        GetDlgItemAs<CComboBox>(IDC_TC_CH_NUMBER)->SelectString(-1, "CH0");
        enable({IDC_TC_ZERO, IDC_TC_SPAN, IDC_TC_CALIBRATE, IDC_TC_STATUS, IDC_TC_READ}, true);
        enable(kColdJunctionControls, false);
        enable({IDC_TC_CJC_TEMP, IDC_TC_CJC_OFFSET}, true);
        SetDlgItemText(IDC_TC_CJC_OFFSET, "+00.00");
    }
    if (IsSingleChannel()) {
        for (int id : kTcCheckIds) GetDlgItem(id)->EnableWindow(FALSE);
        for (int k = 1; k < kChannels; ++k) GetDlgItem(kTcValueIds[k])->EnableWindow(FALSE);
        enable({IDC_TC_ZERO, IDC_TC_SPAN}, false);
        enable(kAlarmControls, true);
    }
}

// Selects the rows of the block's codes and gives the rate to open the line at.
DWORD CM6386::SelectSettings()
{
    FillSettingsBoxes(true);
    if (IsPerChannelModel()) {
        GetDlgItemAs<CComboBox>(IDC_TC_RANGE)->SetCurSel(MvTcRangeRow(Entry(kScript), true));
        int digit = HexDigitOrZero(CharAt(Entry(kFormat), 0));
        if (!Entry(kFormat).empty()) {
            GetDlgItemAs<CComboBox>(IDC_TC_PROTOCOL)->SetCurSel(digit & kProtocolBit ? 1 : 0);
            GetDlgItemAs<CComboBox>(IDC_TC_FORMAT)
                ->SetCurSel(
                    RowOfCode(FormatDigitTable, ValueToHexChar(digit & kPerChannelFormatBits)));
        }
    }
    // A module whose baud code is none of the table's is tried at 9600, as in its INIT state.
    return BaudRateOfCode(Entry(kBrate), 9600);
}

void CM6386::ShowChannelValue(int channel, int kind, const std::string& text)
{
    if (kind == 0 && channel >= 0 && channel < kChannels)
        SetDlgItemText(kTcValueIds[channel], text);
}

// A reply of another shape is a missed exchange: the fields show what silence shows, "ERROR!!" in
// a single channel's field, every field of eight channels empty. Eight channels show the readings
// the reply carries, a channel it carries none for nothing; one reading alone is the form of the
// module's one-value replies (the cold-junction temperature), which a late one of must not be
// taken for CH0's.
std::optional<std::vector<std::string>> CM6386::Readings() const
{
    if (IsSingleChannel()) return PollReadings(1);
    // The reply's own form decides how it is cut, whatever format the row lists; a decimal
    // reading has the width every data format gives it.
    std::optional<std::string> data = ReplyData(Lead('>'));
    EReadingForm form = EReadingForm::AsData;
    std::optional<std::vector<std::string>> fields =
        data ? ReadingsCarried(*data, kChannels, form, kReadingWidth) : std::nullopt;
    // Signs past the eighth stay inside the eighth field.
    if (data && !fields) fields = ReadingsRunOn(*data, kChannels, form);
    if (fields && fields->size() < kFewestReadings) fields.reset();
    return fields;
}

void CM6386::ShowReadings()
{
    std::optional<std::vector<std::string>> fields = Readings();
    if (IsSingleChannel()) {
        ShowChannelValue(0, 0, fields ? fields->front() : kReadFailed);
        return;
    }
    for (int k = 0; k < kChannels; ++k) {
        auto i = static_cast<size_t>(k);
        bool carried = fields && i < fields->size();
        ShowChannelValue(k, 0, ChannelEnabled(k) && carried ? (*fields)[i] : "");
    }
}

bool CM6386::EvaluateReply()
{
    bool maskRead = LastCommand() == kCmdReadMask;
    if (ReadSharedReply()) {
        // The opening mask read is done once it goes out no more. The reading field shows only
        // its poll's outcome: an alarm read's miss says nothing of the reading.
        if (maskRead && Command() != kCmdReadMask) SetStartup(false);
        return true;
    }
    int last = LastCommand();
    SetLastCommand(kLastNone);
    switch (last) {
    case kLastConfigure: {
        // The switch may go out twice: a refusal of either is the module's.
        ESettingOutcome outcome = ConfigurationOutcome();
        SettleConfiguration(outcome != ESettingOutcome::Refused);
        ShowSettingOutcome(outcome, kModbusOk);
        OnCancel();
        return false;
    }
    case kCmdCalibrate:
    case kCmdZeroCalibration:
    case kCmdSpanCalibration:
        ReadCalibrationReply(last);
        break;
    case kCmdCjcTemperatureRead:
        // One value: a late reply of the readings is none. The field shows what the module
        // reports, kept over a missed read or two.
        ReadAnswer(kCmdCjcTemperatureRead, ReplyData(Shaped('>', IsTemperature)));
        SetDlgItemText(IDC_TC_CJC_TEMP, Reported(kCmdCjcTemperatureRead).value_or(""));
        SetCommand(kCmdBackToPoll);
        break;
    default:
        if (ShowOneShotOutcome(last)) SetCommand(kCmdBackToPoll);
        break;
    }
    return true;
}

bool CM6386::ShowOneShotOutcome(int last)
{
    for (const SOneShot& shot : kOneShots) {
        if (shot.nCommand != last) continue;
        bool ok = false;
        if (shot.pShape) {
            // A read the operator asked for once: it goes to the core as the cycle's reads do,
            // and is not asked again.
            std::optional<std::string> data = ReplyData(Shaped(shot.cLead, shot.pShape));
            ReadAnswer(last, data);
            ok = data.has_value();
        } else {
            EWriteAnswer answer = SettleWrite(last);
            // A write not heard yet is still pending: it shows neither outcome.
            if (answer == EWriteAnswer::NotHeard) return true;
            ok = answer == EWriteAnswer::Heard;
        }
        std::string reply = ReplyData(Whole(shot.cLead)).value_or("");
        SetDlgItemText(shot.nStatus, ok ? (shot.pszOk ? shot.pszOk : reply) : shot.pszFailed);
        return true;
    }
    return false;
}

// The calibration writes: "Ready." once heard (zero and span only a while after the click),
// "Error!" once refused or given up, nothing while pending. The offset is sent again at once while
// nothing answers; once heard, zero and span are usable.
void CM6386::ReadCalibrationReply(int last)
{
    EWriteAnswer answer = SettleWrite(last);
    SetCommand(kCmdBackToPoll);
    if (answer == EWriteAnswer::NotHeard) return;
    bool heard = answer == EWriteAnswer::Heard;
    if (last == kCmdCalibrate) {
        SetDlgItemText(IDC_TC_STATUS, heard ? "Ready." : "Error!");
        for (int id : {IDC_TC_ZERO, IDC_TC_SPAN})
            GetDlgItem(id)->EnableWindow(heard ? TRUE : FALSE);
        return;
    }
    bool settled = GetTickCount() - m_dwCalibrationTick >= kCalibrationSettle;
    SetDlgItemText(IDC_TC_STATUS, heard && settled ? "Ready." : "Error!");
}

// After the readings: the 4386A reads its channel type (again between the polls while a read of it
// has tries left), then its cold-junction temperature after every poll; the single-channel models
// read their limits once, then their outputs.
std::string CM6386::PollOrAutomaticRequest()
{
    if (IsPerChannelModel()) {
        if (!m_bChannelTypeAsked || ChannelTypeMissing()) {
            m_bChannelTypeAsked = true;
            ReadSelectedChannel();
            return SharedRequest();
        }
        SetCommand(kCmdCjcTemperatureRead);
        SetLastCommand(kCmdCjcTemperatureRead);
        return Request('$', "3");
    }
    if (IsSingleChannel()) {
        ChooseAlarmRead();
        return SharedRequest();
    }
    return Request('#', "");
}

std::string CM6386::NextRequest()
{
    if (Command() == kCmdPoll) return PollOrAutomaticRequest();
    std::string request = SharedRequest();
    if (!request.empty()) return request;
    request = OneShotRequest();
    if (!request.empty()) {
        SetLastCommand(Command());
        return request;
    }
    SetCommand(kCmdPoll);
    return Request('#', "");
}

std::string CM6386::OneShotRequest()
{
    switch (Command()) {
    case kCmdCalibrate:
        return Request('$', "9" + m_strCjcSign + m_strCjcOffsetHex);
    case kCmdZeroCalibration:
        return Request('$', "1");
    case kCmdSpanCalibration:
        return Request('$', "0");
    case kCmdCjcZero:
        return Request('$', "9" + m_strCjcZero);
    case kCmdCoefficientWrite:
        return Request('~', "L" + m_strCoefficientHex);
    case kCmdTemperature:
    case kCmdCjcTemperatureRead:
        return Request('$', "3");
    case kCmdReadCjc:
        return Request('$', "J");
    case kCmdCoefficientRead:
        return Request('$', "L");
    default:
        return "";
    }
}

void CM6386::SendConfiguration()
{
    SetLastCommand(kLastConfigure);
    bool answered = SendAscii(ConfigurationGoesOut(), kPollTimeout);
    Sleep(kPause);
    if (!answered || !SwitchWentOut()) return;
    // The switch once more without checksum digits, to the address the module answers at now: it
    // may have dropped its checksum.
    std::string again = FrameAsciiCommand("$" + m_strAddress + "R1", false);
    if (SendConfigurationAgain(again, kPollTimeout)) Sleep(kPause);
}

void CM6386::PollStep()
{
    JudgePoll(Readings().has_value());
    if (!EvaluateReply()) return;
    // The poll's reply is read before the operator's request takes the tick: a write the module
    // did not hear goes out again once it has answered a poll.
    if (Command() == kCmdPoll) ShowReadings();
    // The operator's request goes out now; an alarm read it interrupts is asked again later.
    ApplyQueuedCommand();
    if (Command() == kCmdConfigure) {
        SendConfiguration();
        return;
    }
    if (!SendAscii(NextRequest(), kPollTimeout)) Sleep(kPause);
}

void CM6386::OnSetting()
{
    UpdateData(TRUE);
    bool perChannel = IsPerChannelModel();
    std::optional<SSettingsChoice> choice = ReadSettings(
        kAddressZero, perChannel ? EModbusRow::Configures : EModbusRow::SwitchesByDollar);
    if (!choice) return;
    bool modbus = choice->bModbus;
    if (perChannel) {
        // One type per channel; the protocol rides in bit 2 of the format digit.
        choice->strRangeCode = kPerChannelRangeCode;
        choice->strRangeText = SelectedText(*this, IDC_TC_RANGE);
        choice->strFormatDigit =
            Format("%d", (choice->nFormat & kPerChannelFormatBits) | (modbus ? kProtocolBit : 0));
    }
    bool dollarSwitch = modbus && !perChannel;
    Sleep(kSettingPause);
    QueueConfiguration(kCmdConfigure, SettingOf(*choice, dollarSwitch));
}

void CM6386::OnCalibrate()
{
    std::optional<SCjcOffsetCode> code = CjcOffsetCode(GetDlgItemText(IDC_TC_CJC_OFFSET));
    if (!code) {
        MessageBox(kOffsetRange, kNoteCaption, MB_ICONEXCLAMATION);
        return;
    }
    m_strCjcSign = code->strSign;
    m_strCjcOffsetHex = code->strHex;
    // The module's own repeat: sent again at once while nothing answers.
    QueueWrite(kCmdCalibrate, EWriteRepeat::UntilAcknowledged);
}

void CM6386::OnZeroCalibration()
{
    m_dwCalibrationTick = GetTickCount();
    QueueWrite(kCmdZeroCalibration);
}

void CM6386::OnSpanCalibration()
{
    m_dwCalibrationTick = GetTickCount();
    QueueWrite(kCmdSpanCalibration);
}

// Takes its own field only: an address typed but not yet set stays out of the requests.
void CM6386::OnCjcZero()
{
    std::string text = GetDlgItemText(IDC_TC_CJC_ZERO_VALUE);
    if (!IsRawCjcOffset(text)) {
        MessageBox(kRawOffsetForm, kNoteCaption, MB_ICONEXCLAMATION);
        return;
    }
    m_strCjcZero = text;
    QueueWrite(kCmdCjcZero);
}

void CM6386::OnCoefficientWrite()
{
    std::optional<std::string> code = CoefficientCode(GetDlgItemText(IDC_TC_COEFFICIENT_VALUE));
    if (!code) {
        MessageBox(kCoefficientRange, kNoteCaption, MB_ICONEXCLAMATION);
        return;
    }
    m_strCoefficientHex = *code;
    QueueWrite(kCmdCoefficientWrite);
}

void CM6386::OnTemperature()
{
    QueueCommand(kCmdTemperature);
}

void CM6386::OnReadCjc()
{
    QueueCommand(kCmdReadCjc);
}

void CM6386::OnCoefficientRead()
{
    QueueCommand(kCmdCoefficientRead);
}

void CM6386::OnReadCjcTemperature()
{
    QueueCommand(kCmdCjcTemperatureRead);
}
