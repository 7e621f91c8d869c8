#include "M6384.h"

#include "AiChannelTypes.h"
#include "AiModels.h"
#include "AnalogInputIds.h"
#include "AsciiCommand.h"
#include "Clock.h"
#include "ModelName.h"
#include "ModuleDialogs.h"
#include "Resource.h"
#include "Resources.h"
#include "SettingRequest.h"
#include "Strings.h"

#include <utility>

REGISTER_MODULE_DIALOG(CM6384)

namespace {

// Input Range rows; the blank last row stands for one type per channel.
const CodeTable kRangeCodes = {"08", "09", "0A", "0B", "0C", "0D", "07", "FF"};
// The protocol bit of the Format digit: set when a 4384A speaks Modbus RTU.
inline constexpr int kModbusFormatBit = 0x4;

const SModuleDescriptor kDescriptor = {
    .nTemplate = IDD_M6384,
    .pBlock = &CMainFrame::m_strAnalogInputParams,
    .pChanged = &CMainFrame::m_bAnalogInputChanged,
    .eLink = ELinkKind::Ascii,
    .boxes = {IDC_AI_ADDRESS, IDC_AI_BAUD, IDC_AI_CHECKSUM, IDC_AI_RANGE, IDC_AI_FORMAT,
              IDC_AI_PROTOCOL},
    .pRangeCodes = &kRangeCodes,
    .pFormatCodes = &FormatDigitTable,
    .nFormatMask = 0x3,
    .bSetsDialogClosed = true,
};

const int kAlarmControls[] = {IDC_AI_HIGH_LIMIT,   IDC_AI_LOW_LIMIT,   IDC_AI_ALARMH_LABEL,
                              IDC_AI_ALARML_LABEL, IDC_AI_HIGH_LABEL,  IDC_AI_LOW_LABEL,
                              IDC_AI_ALARM_VALUE,  IDC_AI_ALARM_CLEAR, IDC_AI_ALARM_TYPE};
const int kChannelTypeControls[] = {IDC_AI_CH_NUMBER, IDC_AI_CH_TYPE, IDC_AI_CH_READ,
                                    IDC_AI_CH_CONF, IDC_AI_FOLLOW_CH0};

// One button writes both limits; lamp 0 stands beside "Low Limit".
const SAlarmInputSetup kAlarmSetup = {
    .checkIds = kAiCheckIds,
    .nAddressBox = IDC_AI_ADDRESS,
    .nMaskStatus = IDC_AI_STATUS,
    .nChannelNumber = IDC_AI_CH_NUMBER,
    .nChannelType = IDC_AI_CH_TYPE,
    .pTypeCodes = &kAiTypeCodes,
    .nHighLimit = IDC_AI_HIGH_LIMIT,
    .nLowLimit = IDC_AI_LOW_LIMIT,
    .nAlarmMode = IDC_AI_ALARM_MODE,
    .nStatus = IDC_AI_STATUS,
    .lampIds = {IDC_AI_LAMP0, IDC_AI_LAMP1},
    .bChannelWithoutRowIsCh0 = false,
    .eFollowRefusal = EFollowRefusal::Stops,
    .eLimitWrite = ELimitWrite::BothInTurn,
    .eModeRead = EModeRead::OnceWithOutputs,
    .eClearReply = EClearReply::RereadsLowLimitOnRefusal,
    .bOtherOutputsDarkenLamps = true,
};

inline constexpr WORD kPollTimeout = 300;
inline constexpr DWORD kPause = 150;
// "$AA2" answers "!AA" with the type, baud code and format byte, two digits each. The format
// byte's high digit holds the checksum bit and the conversion mode, its low digit the data format
// (and a 4384A's protocol bit).
inline constexpr size_t kConfigurationLength = 6;
inline constexpr size_t kFormatHighDigit = 4;
inline constexpr size_t kFormatLowDigit = 5;
inline constexpr int kChecksumBit = 0x4;
inline constexpr int kFastBit = 0x2;
// Normal mode keeps only this bit of the high digit.
inline constexpr int kNormalKeptBits = 0x8;
inline constexpr int kDataFormatBits = 0x3;
// Setting pressed while the module's configuration is unknown: nothing is sent.
inline constexpr const char* kModeNotRead = "Mode not read yet!";
inline constexpr const char* kConfigurationNotRead = "Configuration not read yet!";
// The rows of the CheckSum and Mode boxes.
inline constexpr int kChecksumOnRow = 0;
inline constexpr int kChecksumOffRow = 1;
inline constexpr int kFastRow = 1;

} // namespace

BEGIN_MESSAGE_MAP(CM6384, CAlarmInputDlg)
ON_BN_CLICKED(IDC_AI_SETTING, OnSetting)
ON_CHANNEL_BOXES(kAiCheckIds, OnToggleChannel)
ON_BN_CLICKED(IDC_AI_CH_READ, OnChannelRead)
ON_BN_CLICKED(IDC_AI_CH_CONF, OnChannelConfigure)
ON_BN_CLICKED(IDC_AI_FOLLOW_CH0, OnFollowChannel0)
ON_BN_CLICKED(IDC_AI_ALARM_VALUE, OnAlarmValueSetting)
ON_BN_CLICKED(IDC_AI_ALARM_TYPE, OnAlarmTypeSetting)
ON_BN_CLICKED(IDC_AI_ALARM_CLEAR, OnAlarmClear)
ON_CBN_SELCHANGE(IDC_AI_RANGE, OnBoxChosen<IDC_AI_RANGE>)
ON_CBN_SELCHANGE(IDC_AI_FORMAT, OnBoxChosen<IDC_AI_FORMAT>)
ON_CBN_SELCHANGE(IDC_AI_CHECKSUM, OnBoxChosen<IDC_AI_CHECKSUM>)
ON_CBN_SELCHANGE(IDC_AI_MODE, OnBoxChosen<IDC_AI_MODE>)
ON_CBN_SELCHANGE(IDC_AI_PROTOCOL, OnBoxChosen<IDC_AI_PROTOCOL>)
END_MESSAGE_MAP()

CM6384::CM6384(CWnd*) : CAlarmInputDlg(kDescriptor, kAlarmSetup) {}

void CM6384::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_AI_MODEL, m_strModelText);
    CAlarmInputDlg::DoDataExchange(pDX);
}

BOOL CM6384::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_strModelText = Entry(kModule);
    InitFromBlock();
    GetDlgItem(IDC_AI_ZERO)->EnableWindow(FALSE);
    GetDlgItem(IDC_AI_SPAN)->EnableWindow(FALSE);

    FillSettingsBoxes(true);
    DWORD baud = BaudRateOfCode(Entry(kBrate));
    GetDlgItemAs<CComboBox>(IDC_AI_PROTOCOL)->SetCurSel(0);

    if (ModelHas(m_strModuleName, "4384A")) {
        bool modbus = HexDigitOrZero(CharAt(Entry(kFormat), 0)) & kModbusFormatBit;
        GetDlgItemAs<CComboBox>(IDC_AI_PROTOCOL)->SetCurSel(modbus ? 1 : 0);
        GetDlgItemAs<CComboBox>(IDC_AI_CH_NUMBER)->SelectString(-1, "CH0");
        for (int id : kChannelTypeControls) GetDlgItem(id)->EnableWindow(TRUE);
        GetDlgItem(IDC_AI_RANGE)->EnableWindow(FALSE);
    }
    if (IsAddressZero()) baud = 9600; // the INIT state answers at 9600 without checksum
    AttachLamps();
    if (IsSingleChannelAi(m_strModuleName)) {
        for (int k = 1; k < 8; ++k) GetDlgItem(kAiValueIds[k])->EnableWindow(FALSE);
        for (int id : kAiCheckIds) GetDlgItem(id)->EnableWindow(FALSE);
        for (int id : kAlarmControls) GetDlgItem(id)->EnableWindow(TRUE);
        GetDlgItem(IDC_AI_ALARM_MODE)->EnableWindow(TRUE);
        SetCommand(kCmdReadAlarmMode);
    }
    if (HasConversionMode(m_strModuleName)) {
        GetDlgItem(IDC_AI_MODE)->EnableWindow(TRUE);
        GetDlgItem(IDC_AI_MODE_LABEL)->EnableWindow(TRUE);
    }
    if (IsEightChannelAi(m_strModuleName)) {
        // The setting carries the module's configuration as "$AA2" reported it.
        DeclareWrite(kCmdConfigure, {kCmdReadConfiguration});
        for (int id : kAlarmControls) GetDlgItem(id)->EnableWindow(FALSE);
        if (!ModelHas(m_strModuleName, "4384A")) {
            for (int id : kChannelTypeControls) GetDlgItem(id)->EnableWindow(FALSE);
            GetDlgItem(IDC_AI_RANGE)->EnableWindow(TRUE);
        }
        if (HasFixedAiRange(m_strModuleName)) {
            GetDlgItem(IDC_AI_RANGE)->EnableWindow(FALSE);
        }
    }

    // The polls after a missed exchange go out with the checksum the line opened with.
    if (OpenLine(baud)) m_bOpenChecksum = m_bChecksum;
    // What the operator asks for before the start-up reads are done waits for them.
    SetStartup(true);
    if (IsSingleChannelAi(m_strModuleName)) {
        SendAscii(Request('#', ""), 100); // its reply is not read
    } else {
        SendOpeningMaskRead(100, kCmdReadConfiguration);
    }
    SetTimer(m_nTimerId, 500);
    return TRUE;
}

void CM6384::ShowChannelValue(int channel, const std::string& text)
{
    SetDlgItemText(kAiValueIds[channel], text);
}

void CM6384::SetStatus(const std::string& text)
{
    SetDlgItemText(IDC_AI_STATUS, text);
}

void CM6384::OnSetting()
{
    UpdateData(TRUE);
    bool perChannel = ModelHas(m_strModuleName, "4384A");
    std::optional<SSettingsChoice> choice = ReadSettings(
        {.bRefuse = true}, perChannel ? EModbusRow::Configures : EModbusRow::SwitchesByDollar);
    if (!choice) return;
    // The per-channel model takes the protocol in its format digit; the others switch by "$AAR1",
    // which tells the module nothing else and goes to the address it answers to now.
    if (choice->bModbus && !perChannel) {
        SConfiguration configuration = SettingOf(*choice, true);
        configuration.rowTexts = RowTextsOf(m_strModuleName, *choice);
        configuration.params = ParamsOf(*choice);
        configuration.rowTexts[kAddressText] = std::nullopt;
        configuration.params[kAddress] = std::nullopt;
        QueueConfiguration(kCmdConfigure, std::move(configuration));
        return;
    }
    // What was never read is never written: an eight-channel model's configuration goes out only
    // as "$AA2" reported it, with the operator's choices.
    if (!WriteGrounded(kCmdConfigure)) {
        SetStatus(HasConversionMode(m_strModuleName) ? kModeNotRead : kConfigurationNotRead);
        return;
    }
    QueueConfiguration(kCmdConfigure, ConfigurationOf(*choice));
}

SConfiguration CM6384::ConfigurationOf(SSettingsChoice choice) const
{
    bool perChannel = ModelHas(m_strModuleName, "4384A");
    int format = choice.nFormat | (perChannel && choice.bModbus ? kModbusFormatBit : 0);
    int check = HexDigitOrZero(CharAt(choice.strCheckDigit, 0));
    // The module's configuration, where the dialog read it: the bits no box shows go out as the
    // module reported them, and so does its type where the operator left the list alone. A dialog
    // that reads none sends the row's.
    std::optional<std::string> reported = Reported(kCmdReadConfiguration);
    int high = HexDigitOrZero(CharAt(reported.value_or(""), kFormatHighDigit));
    if (reported) {
        int low = HexDigitOrZero(CharAt(*reported, kFormatLowDigit));
        int shown = kDataFormatBits | (perChannel ? kModbusFormatBit : 0);
        format = (low & ~shown) | format;
        check = (high & ~kChecksumBit) | (choice.bChecksumOn ? kChecksumBit : 0);
        if (!perChannel && !m_touchedBoxes.contains(IDC_AI_RANGE)) {
            choice.strRangeCode = reported->substr(0, 2);
            auto* range = GetDlgItemAs<CComboBox>(IDC_AI_RANGE);
            int row = RowOfCode(kRangeCodes, choice.strRangeCode);
            choice.strRangeText = row >= 0 ? range->GetLBText(row) : std::string();
        }
    }
    // The conversion mode takes the checksum digit's place, with the other bits of the format
    // byte's high digit as "$AA2" reported them.
    if (HasConversionMode(m_strModuleName)) {
        bool fast = GetDlgItemAs<CComboBox>(IDC_AI_MODE)->GetCurSel() == kFastRow;
        check = fast ? (high | kFastBit) : (high & kNormalKeptBits);
    }
    // The row takes the checksum and format that go out.
    bool checksumOn = (check & kChecksumBit) != 0;
    choice.bChecksumOn = checksumOn;
    choice.strCheckDigit = ChecksumDigit(Entry(kCheck), checksumOn);
    choice.strChecksumText = GetDlgItemAs<CComboBox>(IDC_AI_CHECKSUM)
                                 ->GetLBText(checksumOn ? kChecksumOnRow : kChecksumOffRow);
    choice.strFormatDigit = ValueToHexChar(format);
    SConfigurationFields fields = ConfigurationFieldsOf(m_strSettingAddress, choice);
    fields.strCheck = ValueToHexChar(check);
    if (perChannel) fields.strType = "FF";
    SConfiguration configuration = SettingOf(choice, fields);
    configuration.params[kScript] = fields.strType;
    return configuration;
}

void CM6384::ShowFailureTexts()
{
    for (int k = 0; k < 8; ++k) ShowChannelValue(k, ChannelEnabled(k) ? "ERROR!!" : "");
}

void CM6384::ShowReadings()
{
    bool single = IsSingleChannelAi(m_strModuleName);
    std::optional<std::vector<std::string>> values = PollReadings(single ? 1 : 8);
    // A reply of another shape is a missed exchange: the fields show what silence shows.
    if (!values) {
        ShowFailureTexts();
    } else {
        for (size_t k = 0; k < values->size(); ++k) {
            // The single channel's field shows its reading whatever the enable marks say.
            bool shown = single || ChannelEnabled(static_cast<int>(k));
            ShowChannelValue(static_cast<int>(k), shown ? (*values)[k] : "");
        }
    }
}

void CM6384::ChooseAfterPoll()
{
    if (IsSingleChannelAi(m_strModuleName)) {
        ChooseAlarmRead();
        return;
    }
    // One type read after the first readings, for the channel the CH Number box shows. The
    // 4384A's, lost, is asked again after the next ones, within the bound; the others' names no
    // channel (the box has no row), so nothing is missed without it.
    bool askAgain = ModelHas(m_strModuleName, "4384A") && ChannelTypeMissing();
    if (!m_bTypeRead || askAgain) {
        m_bTypeRead = true;
        ReadSelectedChannel();
    }
}

void CM6384::ShowModuleConfiguration()
{
    std::optional<std::string> reported = Reported(kCmdReadConfiguration);
    int high = HexDigitOrZero(CharAt(reported.value_or(""), kFormatHighDigit));
    int low = HexDigitOrZero(CharAt(reported.value_or(""), kFormatLowDigit));
    // The Mode box shows Normal while the mode is not known.
    ShowUnlessChosen(IDC_AI_MODE, high & kFastBit ? kFastRow : 0);
    if (!reported) return;
    ShowUnlessChosen(IDC_AI_RANGE, RowOfCode(kRangeCodes, reported->substr(0, 2)));
    ShowUnlessChosen(IDC_AI_FORMAT,
                     RowOfCode(FormatDigitTable, ValueToHexChar(low & kDataFormatBits)));
    ShowUnlessChosen(IDC_AI_CHECKSUM, high & kChecksumBit ? kChecksumOnRow : kChecksumOffRow);
    if (ModelHas(m_strModuleName, "4384A"))
        ShowUnlessChosen(IDC_AI_PROTOCOL, low & kModbusFormatBit ? 1 : 0);
}

void CM6384::ShowUnlessChosen(int nBox, int row)
{
    if (!m_touchedBoxes.contains(nBox)) GetDlgItemAs<CComboBox>(nBox)->SetCurSel(row);
}

bool CM6384::ReadLastCommand()
{
    if (ReadSharedReply()) return true;
    int last = LastCommand();
    if (last == kLastConfigure) {
        ESettingOutcome outcome = ConfigurationOutcome();
        SettleConfiguration(outcome != ESettingOutcome::Refused);
        ShowSettingOutcome(outcome, "Setting MODBUS/RTU OK!");
        OnCancel();
        return false;
    }
    if (last == kCmdReadConfiguration) {
        SetLastCommand(kLastNone);
        SetCommand(kCmdBackToPoll);
        bool opening = InStartup();
        SetStartup(false);
        std::optional<std::string> configuration = ReplyData(Exactly('!', kConfigurationLength));
        bool read = configuration.has_value();
        // Not answered, it goes out again between the polls while tries are left; lost or
        // refused, it comes back by itself. The core keeps its fields, which the setting carries
        // and the boxes show.
        ReadAnswer(kCmdReadConfiguration, configuration);
        ShowModuleConfiguration();
        if (read || opening) SetStatus(read ? "Ready!" : "Error!");
    }
    return true;
}

std::string CM6384::NextRequest(const std::string& poll)
{
    switch (Command()) {
    case kCmdConfigure:
        SetLastCommand(kLastConfigure);
        return ConfigurationGoesOut();
    case kCmdReadConfiguration:
        return ConfigurationRead();
    default:
        break;
    }
    std::string request = SharedRequest();
    if (request.empty() && ReadAskedAgain(kCmdReadConfiguration)) request = ConfigurationRead();
    return request.empty() ? poll : request;
}

std::string CM6384::ConfigurationRead()
{
    SetLastCommand(kCmdReadConfiguration);
    return Request('$', "2");
}

void CM6384::PollStep()
{
    // Only the module's own reply answers: noise is a miss as silence is. After a miss the poll is
    // framed as the line was opened.
    std::string poll = Request('#', "", ModuleAnswered() ? m_bChecksum : m_bOpenChecksum);
    bool opening = InStartup();
    JudgePoll(PollReadings(IsSingleChannelAi(m_strModuleName) ? 1 : 8).has_value());
    if (!ReadLastCommand()) return;
    // The poll's reply is read before the operator's request takes the tick: a write the module
    // did not hear goes out again once it has answered a poll. The fields show the poll's outcome
    // alone: another read that met silence or a refusal says nothing of the readings.
    bool atPoll = Command() == kCmdPoll;
    if (atPoll) ShowReadings();
    // The operator's request goes out now.
    if (!ApplyQueuedCommand() && atPoll) ChooseAfterPoll();
    // The opening reads end with the poll: the mask read, lost among them, comes back after it.
    if (opening && !InStartup() && Command() == kCmdReadMask) {
        QueueCommand(kCmdReadMask);
        SetCommand(kCmdBackToPoll);
    }
    SendAscii(NextRequest(poll), kPollTimeout);
    Sleep(kPause);
}
