#include "M6384Modbus.h"

#include "AiChannelTypes.h"
#include "AiModels.h"
#include "AnalogInputIds.h"
#include "AsciiCommand.h"
#include "ModuleDialogs.h"
#include "Strings.h"

REGISTER_MODULE_DIALOG(CM6384Modbus)

namespace {

inline constexpr int kCrcRow = 2;

const SModuleDescriptor kDescriptor = {
    .nTemplate = IDD_M6384_MODBUS,
    .pBlock = &CMainFrame::m_strAnalogInputParams,
    .pChanged = &CMainFrame::m_bAnalogInputChanged,
    .eLink = ELinkKind::Rtu,
    .boxes = {IDC_AI_ADDRESS, IDC_AI_BAUD, IDC_AI_CHECKSUM, IDC_AI_RANGE, IDC_AI_FORMAT,
              IDC_AI_PROTOCOL},
    .pRangeCodes = &kAiRangeCodes,
    .pFormatCodes = &FormatDigitTable,
    .bSetsDialogClosed = true,
    // The queue waits for an answered poll; a Setting made after a missed reply does not.
    .eQueueRule = EQueueRule::AfterAnsweredPoll,
};
inline constexpr int kModbusRow = 1;
inline constexpr WORD kTimeout = 100;

// Either write is taken when echoed, or unanswered where it moves the module; both write back.
constexpr SRtuSettingForm kSetting;

const int kAlarmGroup[] = {IDC_AI_ALARMH_LABEL, IDC_AI_ALARML_LABEL, IDC_AI_HIGH_LABEL,
                           IDC_AI_LOW_LABEL,    IDC_AI_HIGH_LIMIT,   IDC_AI_LOW_LIMIT,
                           IDC_AI_ALARM_VALUE,  IDC_AI_ALARM_TYPE,   IDC_AI_ALARM_CLEAR};

} // namespace

BEGIN_MESSAGE_MAP(CM6384Modbus, CEnableMaskDlg)
ON_BN_CLICKED(IDC_AI_SETTING, OnSetting)
ON_CHANNEL_BOXES(kAiCheckIds, OnToggleChannel)
END_MESSAGE_MAP()

// The dialog starts with every channel shown. A click writes the mask only while the module's own
// is known (a write of boxes never read would switch channels nobody touched); the module's
// refusal of the read reports no mask, as silence does.
CM6384Modbus::CM6384Modbus(CWnd*)
    : CEnableMaskDlg(kDescriptor, kCmdWriteMask,
                     {.checkIds = std::to_array(kAiCheckIds),
                      .nStatus = IDC_AI_STATUS,
                      .nReadCommand = kCmdReadMask},
                     {true, true, true, true, true, true, true, true})
{
    DeclareCycleReads({kCmdPoll});
}

void CM6384Modbus::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_AI_MODEL, m_strModelText);
    ExchangeMaskBoxes(pDX);
}

std::string CM6384Modbus::Poll() const
{
    return m_strAddress + "0300000008";
}

std::string CM6384Modbus::MaskRead()
{
    SetLastCommand(kLastMaskRead);
    return m_strAddress + "0300DC0001";
}

BOOL CM6384Modbus::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_strModelText = Entry(kModule);
    InitFromBlock();
    FillSettingsBoxes();
    // The module's checksum is its CRC here: the box shows that and cannot be changed.
    auto* checksumBox = GetDlgItemAs<CComboBox>(IDC_AI_CHECKSUM);
    checksumBox->SetCurSel(kCrcRow);
    checksumBox->EnableWindow(FALSE);
    GetDlgItemAs<CComboBox>(IDC_AI_PROTOCOL)->SetCurSel(kModbusRow);

    if (IsSingleChannelAi(m_strModuleName)) {
        for (int k = 1; k < 8; ++k) {
            GetDlgItem(kAiValueIds[k])->EnableWindow(FALSE);
            GetDlgItem(kAiCheckIds[k])->EnableWindow(FALSE);
        }
        GetDlgItemAs<CComboBox>(IDC_AI_ALARM_MODE)->SetCurSel(0);
    }
    if (IsEightChannelAi(m_strModuleName)) {
        for (int id : kAlarmGroup) GetDlgItem(id)->EnableWindow(FALSE);
        for (int id :
             {IDC_AI_RANGE, IDC_AI_FORMAT, IDC_AI_BAUD, IDC_AI_CHECKSUM, IDC_AI_ALARM_MODE}) {
            GetDlgItem(id)->EnableWindow(FALSE);
        }
    }
    if (HasFixedAiRange(m_strModuleName)) {
        GetDlgItem(IDC_AI_RANGE)->EnableWindow(FALSE);
    }

    if (!OpenLine(BaudRateOfCode(Entry(kBrate)), GetMainFrame()->m_nParity)) return TRUE;
    // The module's mask first: the operator's requests wait for it.
    SetStartup(true);
    SendRtu(MaskRead(), kTimeout);
    SetTimer(m_nTimerId, 200);
    return TRUE;
}

void CM6384Modbus::ShowChannelValue(int channel, int, const std::string& text)
{
    SetDlgItemText(kAiValueIds[channel], text);
}

// An exception carries no register and a short reply fewer than eight: a channel whose register
// did not come shows no value rather than a value the module never gave. A miss or two keep the
// readings the module gave last; refused, or missed a third time, they are unknown.
void CM6384Modbus::ShowReadings()
{
    std::string data = Reported(kCmdPoll).value_or("");
    // The single-channel models show their one register in CH0.
    int channels = IsEightChannelAi(m_strModuleName) ? 8 : 1;
    for (int k = 0; k < channels; ++k) {
        std::string digits = Mid(data, 4 * k, 4);
        std::string text = digits.size() == 4
                               ? Format("%02x", static_cast<unsigned>(StrToLong(digits, 16)))
                               : std::string();
        ShowChannelValue(k, 0, ChannelEnabled(k) ? text : "");
    }
}

void CM6384Modbus::ReadMask()
{
    bool again = ReadRtuMaskReply() == EReadAnswer::AskAgain;
    SetLastCommand(kLastNone);
    SetCommand(again ? kCmdReadMask : kCmdBackToPoll);
    if (!again) SetStartup(false);
}

void CM6384Modbus::OnSetting()
{
    UpdateData(TRUE);
    // Address 0 is refused only together with a new baud rate.
    std::optional<SSettingsChoice> choice = ReadSettings({.bNoNewBaudAtZero = true});
    if (!choice) return;
    // The polls keep going to the address the module answers to until the write has gone out.
    QueueConfiguration(kCmdConfigure,
                       SettingOf(kSetting, m_strSettingAddress, !choice->bModbus,
                                 choice->strAddress, RowTextsOf(m_strModuleName, *choice),
                                 ParamsOf(*choice)));
}

void CM6384Modbus::PollStep()
{
    if (LastCommand() == kLastConfigure) {
        EndRtuSetting(kSetting);
        return;
    }
    std::string request = Poll();
    // The mask write's and the mask read's own replies (the last exchange) settle them, whatever
    // came; after a poll the queue goes by the dialog's rule (the readings show when it was
    // answered: a Setting made after a missed reply goes out instead).
    bool queueGoes = true;
    if (LastCommand() == kLastMask) {
        SettleMaskWrite();
        SetLastCommand(kLastNone);
        SetCommand(kCmdBackToPoll);
    } else if (LastCommand() == kLastMaskRead) {
        ReadMask();
    } else {
        ReadAnswer(kCmdPoll, RtuData());
        ShowReadings();
        queueGoes = QueueMayGoOut();
    }
    if (queueGoes) {
        ApplyQueuedCommand();
        switch (Command()) {
        case kCmdReadMask:
            request = MaskRead();
            break;
        case kCmdWriteMask:
            request = m_strAddress + "0600DC00" + MaskWriteGoesOut();
            SetLastCommand(kLastMask);
            break;
        case kCmdBackToPoll:
            SetCommand(kCmdPoll);
            break;
        case kCmdConfigure:
            request = ConfigurationGoesOut();
            SetLastCommand(kLastConfigure);
            break;
        default:
            break;
        }
    }
    // A poll's reply with fewer registers than asked is the module's answer all the same.
    SendRtu(request, kTimeout, true);
}
