#include "V1333E.h"

#include "AsciiCommand.h"
#include "ModuleDialogs.h"
#include "RackIds.h"
#include "ReadingFields.h"
#include "Strings.h"

#include <algorithm>
#include <iterator>
#include <utility>

REGISTER_MODULE_DIALOG(CV1333E)

namespace {

constexpr UINT kPollPeriod = 300;
constexpr DWORD kBaudWithoutCode = 9600;

const int kConfigurationControls[] = {rack_main::IDC_BAUD, rack_main::IDC_CHECKSUM,
                                      rack_main::IDC_UPDATE, rack_main::IDC_PROTOCOL,
                                      rack_main::IDC_MODBUS_PARITY};

// The dialog a slot row opens and the block it is handed in. The analog-input kinds get the row's
// model in entry 1; the others the address in entry 0, an empty entry 1 and the model in entry 5.
struct SSlotDialog {
    ESlotKind eKind;
    ModuleParamBlock CMainFrame::*pBlock;
    const char* pszClass;
    bool bAnalogInput;
};

const SSlotDialog kSlotDialogs[] = {
    {ESlotKind::Digital, &CMainFrame::m_strSlotDioParams, "CV1327", false},
    {ESlotKind::AnalogOutput, &CMainFrame::m_strSlotAoParams, "CV1359", false},
    {ESlotKind::AnalogInput, &CMainFrame::m_strSlotAiParams, "CV1300", true},
    {ESlotKind::SpeedInput, &CMainFrame::m_strSlotAiParams, "CV1384H", true},
};

enum Column { kColModule = 0, kColSlot = 1, kColDescription = 2 };

// The opening reads in the order they go out.
constexpr int kOpeningReads[] = {CV1333E::kReadSlots, CV1333E::kReadConfiguration,
                                 CV1333E::kReadParity, CV1333E::kReadWdtTimeout,
                                 CV1333E::kReadWdtEnables};

// The read after step in the opening sequence; the idle step after the last.
int ReadAfter(int step)
{
    const int* at = std::ranges::find(kOpeningReads, step);
    return at + 1 < std::end(kOpeningReads) ? *(at + 1) : CV1333E::kIdle;
}

// What the unit's replies carry after "!AA": the slot codes, the time-out's digits (shown as they
// come, three or four) and the two slot enable digits, nothing more. The others are read at their
// places, whatever follows: the configuration's checksum digit (bit 2: on) and protocol digit, and
// after ">" the address and the Modbus parity code, whose last two characters are read.
constexpr size_t kChecksumAt = 2;
constexpr size_t kProtocolAt = 3;
constexpr size_t kParityAt = 3;
constexpr BYTE kChecksumBit = 0x4;
// Update while the unit's configuration is unknown: the configuration carries its checksum and
// protocol, so nothing goes out.
constexpr const char* kConfigurationNotRead = "Configuration not read yet!";

// The slot enables: two hex digits.
bool IsWdtEnablesData(const std::string& data)
{
    return data.size() == 2 && HoldsAtPlaces(data, "HH");
}

} // namespace

BEGIN_MESSAGE_MAP(CV1333E, CRackDlg)
ON_BN_CLICKED(rack_main::IDC_UPDATE, OnUpdate)
ON_CBN_SELCHANGE(rack_main::IDC_CHECKSUM, OnSelchangeChecksum)
ON_CBN_SELCHANGE(rack_main::IDC_PROTOCOL, OnSelchangeProtocol)
ON_CBN_SELCHANGE(rack_main::IDC_MODBUS_PARITY, OnSelchangeParity)
ON_CHANNEL_BOXES(rack_main::kWdtBoxIds, OnEnableSlotWdt)
ON_NOTIFY(NM_DBLCLK, rack_main::IDC_LIST, OnDblclkSlotList)
ON_BN_CLICKED(rack_main::IDC_CANCEL, OnCancel)
ON_BN_CLICKED(rack_main::IDC_REFRESH, OnRefresh)
END_MESSAGE_MAP()

CV1333E::CV1333E(CWnd*) : CRackDlg(IDD_RACK_MAIN, nullptr)
{
    // The configuration (and the parity write before it) carries the checksum and protocol the
    // unit reported; Refresh writes back the time-out and the slot enables it reported, with the
    // operator's changes.
    DeclareWrite(kWriteParity, {kReadConfiguration});
    DeclareWrite(kWriteConfiguration, {kReadConfiguration});
    DeclareWrite(kWriteWdtTimeout, {kReadWdtTimeout, kReadWdtEnables});
    DeclareWrite(kWriteWdtEnables, {kReadWdtEnables});
}

void CV1333E::DoDataExchange(CDataExchange* pDX)
{
    for (int slot = 0; slot < 8; ++slot)
        DDX_Check(pDX, rack_main::kWdtBoxIds[slot], m_bSlotWdt[static_cast<size_t>(slot)]);
}

BOOL CV1333E::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitRackContext();
    const RackParamBlock& rack = GetMainFrame()->m_strRackParams;
    std::string decimal = Format("%d", static_cast<short>(StrToLong(m_strAddress, 16)));
    SetDlgItemText(rack_main::IDC_ADDRESS, decimal);
    EnableConfiguration(decimal == "0");

    int baudRow = RowOfCode(BaudCodeTable, rack[kBrate]);
    GetDlgItemAs<CComboBox>(rack_main::IDC_BAUD)->SetCurSel(baudRow);
    DWORD baud = baudRow < 0 ? kBaudWithoutCode : BaudRateOfRow(baudRow);
    GetDlgItemAs<CComboBox>(rack_main::IDC_CHECKSUM)->SetCurSel(m_bChecksum ? 0 : 1);

    auto* list = GetDlgItemAs<CListCtrl>(rack_main::IDC_LIST);
    list->InsertColumn(kColModule, "Module", LVCFMT_LEFT, 80);
    list->InsertColumn(kColSlot, "Slot", LVCFMT_LEFT, 80);
    list->InsertColumn(kColDescription, "Description", LVCFMT_LEFT, 350);

    m_bChecksumChosen = m_bProtocolChosen = m_bParityChosen = false;
    m_bWdtClicked = {};
    ShowWatchdog();
    if (!OpenLine(baud)) return FALSE;
    SetCommand(kReadSlots);
    SetLastCommand(kReadSlots);
    SendAscii(Request('$', "T"), kOpenTimeout);
    SetTimer(m_nTimerId, kPollPeriod);
    return TRUE;
}

void CV1333E::EnableConfiguration(bool enable)
{
    for (int id : kConfigurationControls) GetDlgItem(id)->EnableWindow(enable);
    GetDlgItem(rack_main::IDC_ADDRESS)->EnableWindow(FALSE);
}

void CV1333E::ShowConfiguration()
{
    std::optional<std::string> data = Reported(kReadConfiguration);
    if (!m_bProtocolChosen) {
        int row = data ? RowOfCode(kRackProtocolDigits, data->substr(kProtocolAt, 1)) : -1;
        // A digit of no row leaves the list as it was.
        if (row >= 0 || !data) {
            GetDlgItemAs<CComboBox>(rack_main::IDC_PROTOCOL)->SetCurSel(row);
            if (row >= 0) GetDlgItem(rack_main::IDC_MODBUS_PARITY)->EnableWindow(row == 1);
        }
    }
    if (!m_bChecksumChosen && data) {
        bool on = (HexCharToValue(CharAt(*data, kChecksumAt)) & kChecksumBit) != 0;
        GetDlgItemAs<CComboBox>(rack_main::IDC_CHECKSUM)->SetCurSel(on ? 0 : 1);
    }
}

void CV1333E::ShowParity()
{
    if (m_bParityChosen) return;
    std::optional<std::string> parity = Reported(kReadParity);
    int row = parity ? RowOfCode(kRackParityReadCodes, *parity) : -1;
    if (row >= 0 || !parity) GetDlgItemAs<CComboBox>(rack_main::IDC_MODBUS_PARITY)->SetCurSel(row);
}

void CV1333E::ShowWatchdog()
{
    std::optional<std::string> timeout = Reported(kReadWdtTimeout);
    std::optional<std::string> enables = Reported(kReadWdtEnables);
    // While the operator's watchdog waits to be written, its controls keep it.
    if (!WritePending(kWriteWdtTimeout) && !WritePending(kWriteWdtEnables)) {
        SetDlgItemText(rack_main::IDC_WDT_TIMEOUT, timeout.value_or(""));
        std::array<bool, 8> reported{};
        if (enables) SetFlagsFromHex(*enables, reported);
        for (size_t slot = 0; slot < reported.size(); ++slot)
            if (!m_bWdtClicked[slot]) m_bSlotWdt[slot] = reported[slot];
        UpdateData(FALSE);
    }
    GetDlgItem(rack_main::IDC_WDT_TIMEOUT)->EnableWindow(timeout.has_value());
    for (int id : rack_main::kWdtBoxIds) GetDlgItem(id)->EnableWindow(enables.has_value());
    GetDlgItem(rack_main::IDC_REFRESH)->EnableWindow(timeout && enables);
}

void CV1333E::ToggleSlotWdt(int slot)
{
    ToggleFlag(m_bSlotWdt[static_cast<size_t>(slot)]);
    m_bWdtClicked[static_cast<size_t>(slot)] = true;
}

void CV1333E::WriteDropped(int nCommand)
{
    bool configuration = nCommand == kWriteParity || nCommand == kWriteConfiguration;
    TickMessageBox(configuration ? kConfigurationNotRead : "Update WDT Setting Fail!", "Setting",
                   MB_ICONEXCLAMATION, ETickBox::BehindPolling);
    ShowWatchdog();
}

void CV1333E::OpeningReadDone(int step, std::optional<std::string> reported)
{
    EReadAnswer answer = ReadAnswer(step, std::move(reported));
    SetCommand(StepAfterRead(step, answer, ReadAfter(step)));
}

std::optional<std::string> CV1333E::ParityOfReply() const
{
    std::optional<std::string> data = DataReaching('>', kParityAt + 2);
    if (!data || !data->starts_with(m_strAddress)) return std::nullopt;
    return data->substr(kParityAt, 2);
}

bool CV1333E::ReadReply(int step)
{
    switch (step) {
    case kReadSlots: {
        std::optional<std::string> table = ReplyData(Shaped('!', IsSlotTableData));
        // The list is filled once; a table read again after a loss fills it if it is still empty.
        if (table && GetDlgItemAs<CListCtrl>(rack_main::IDC_LIST)->GetItemCount() == 0)
            FillSlotList(ReplyData(Whole('!')).value_or(""));
        OpeningReadDone(step, table);
        return true;
    }
    case kReadConfiguration:
        OpeningReadDone(step, DataReaching('!', kProtocolAt + 1));
        ShowConfiguration();
        return true;
    case kReadParity:
        OpeningReadDone(step, ParityOfReply());
        ShowParity();
        return true;
    case kReadWdtTimeout:
        OpeningReadDone(step, ReplyData(Shaped('!', IsWdtTimeoutData)));
        ShowWatchdog();
        return false;
    case kReadWdtEnables:
        OpeningReadDone(step, ReplyData(Shaped('!', IsWdtEnablesData)));
        ShowWatchdog();
        return false;
    case kWriteParity:
        // It goes out once, and its reply decides nothing: the configuration's alone does.
        DropWrite(step);
        QueueWrite(kWriteConfiguration);
        return true;
    case kWriteConfiguration:
        SetCommand(kNone);
        ShowSettingOutcome(SettleClosingWrite(step));
        OnCancel();
        return false;
    case kWriteWdtTimeout:
        return ReadWdtTimeoutWrite();
    case kWriteWdtEnables:
        SetCommand(kNone);
        EndWatchdogWrite(SettleClosingWrite(step));
        return false;
    default:
        return true;
    }
}

bool CV1333E::ReadWdtTimeoutWrite()
{
    EWriteAnswer answer = SettleWrite(kWriteWdtTimeout);
    // Not heard, it goes out again at the next tick (the core has queued it once more).
    if (answer == EWriteAnswer::NotHeard) return false;
    if (WriteFailed(answer)) {
        EndWatchdogWrite(false);
        return false;
    }
    BuildWdtMask();
    if (!QueueWrite(kWriteWdtEnables)) {
        // The unit's enables became unknown since Refresh: they are not written.
        EndWatchdogWrite(false);
        return false;
    }
    return true;
}

std::string CV1333E::StepRequest()
{
    switch (Command()) {
    case kReadSlots:
        return Request('$', "T");
    case kReadConfiguration:
        return Request('$', "2");
    case kReadParity:
        return Request('$', "OU");
    case kReadWdtTimeout:
        return Request('$', "XR");
    case kReadWdtEnables:
        return Request('$', "XER");
    case kWriteParity: {
        int row = GetDlgItemAs<CComboBox>(rack_main::IDC_MODBUS_PARITY)->GetCurSel();
        return Request('#', "OU" + CodeOfRow(kRackParityWriteCodes, row));
    }
    case kWriteConfiguration:
        return m_strConfigCommand;
    case kWriteWdtTimeout:
        return Request('$', "X" + GetDlgItemText(rack_main::IDC_WDT_TIMEOUT));
    case kWriteWdtEnables:
        return Request('$', "XEW" + m_strWdtEnableMask);
    default:
        return {};
    }
}

void CV1333E::OnUpdate()
{
    // The configuration carries a code of each list: none goes out without its row.
    if (!ListsChosen(*this, {{rack_main::IDC_BAUD, "BaudRate"},
                             {rack_main::IDC_CHECKSUM, "CheckSum"},
                             {rack_main::IDC_PROTOCOL, "Protocol"}}))
        return;
    UpdateData(TRUE);
    long address = static_cast<short>(StrToLong(GetDlgItemText(rack_main::IDC_ADDRESS), 10));
    m_strAddress = Format("%02lX", address & 0xFFFF);
    std::string baud =
        CodeOfRow(BaudCodeTable, GetDlgItemAs<CComboBox>(rack_main::IDC_BAUD)->GetCurSel());
    std::string checksum = CodeOfRow(kRackChecksumDigits,
                                     GetDlgItemAs<CComboBox>(rack_main::IDC_CHECKSUM)->GetCurSel());
    std::string protocol = CodeOfRow(kRackProtocolDigits,
                                     GetDlgItemAs<CComboBox>(rack_main::IDC_PROTOCOL)->GetCurSel());
    m_strConfigCommand = Request('%', "00" + baud + checksum + protocol);
    // The reply in flight is read as it comes: the expect step stays. The module's documentation
    // does not fix the parity write's reply: "!AA" or ">" hears it. Without a parity the unit
    // reported or the operator chose there is none to write: the configuration goes alone. Both
    // carry the unit's configuration: while it is unknown, nothing goes out.
    bool queued = GetDlgItemAs<CComboBox>(rack_main::IDC_MODBUS_PARITY)->GetCurSel() < 0
                      ? QueueWrite(kWriteConfiguration)
                      : QueueWrite(kWriteParity, EWriteRepeat::OncePerAnsweredPoll, AckOrPrompt());
    if (!queued) MessageBox(kConfigurationNotRead, "Setting", MB_ICONEXCLAMATION);
}

void CV1333E::OnRefresh()
{
    // It writes back what the unit reported, with the operator's changes: while the unit's
    // watchdog is unknown nothing goes out. The unit's own repeat: while nothing answers, the
    // time-out goes out again.
    if (!AskWrite(kWriteWdtTimeout, EWriteRepeat::UntilAcknowledged))
        MessageBox("Update WDT Setting Fail!", "Setting", MB_ICONEXCLAMATION);
}

void CV1333E::BuildWdtMask()
{
    // The unit's enables with the boxes the operator clicked as they show.
    std::array<bool, 8> mask{};
    SetFlagsFromHex(Reported(kReadWdtEnables).value_or(""), mask);
    for (size_t slot = 0; slot < mask.size(); ++slot)
        if (m_bWdtClicked[slot]) mask[slot] = m_bSlotWdt[slot];
    m_strWdtEnableMask = FlagsToHex(mask);
}

void CV1333E::FillSlotList(const std::string& reply)
{
    auto* list = GetDlgItemAs<CListCtrl>(rack_main::IDC_LIST);
    for (const SSlotRow& row : ParseSlotTable(reply)) {
        int item = list->InsertItem(list->GetItemCount(), row.strModule);
        list->SetItemText(item, kColSlot, row.strSlot);
        list->SetItemText(item, kColDescription, row.strDescription);
    }
}

void CV1333E::OnDblclkSlotList()
{
    KillTimer(m_nTimerId);
    // With no row selected there is nothing to open.
    auto* list = GetDlgItemAs<CListCtrl>(rack_main::IDC_LIST);
    int item = list->GetNextSelectedItem();
    if (item < 0) return;
    std::string module = list->GetItemText(item, kColModule);
    RunSlotDialog(SlotKindOf(module), module, list->GetItemText(item, kColSlot));
}

void CV1333E::RunSlotDialog(ESlotKind kind, const std::string& module, const std::string& slot)
{
    for (const SSlotDialog& entry : kSlotDialogs) {
        if (entry.eKind != kind) continue;
        ModuleParamBlock& block = GetMainFrame()->*entry.pBlock;
        if (entry.bAnalogInput) {
            block[kSlotAnalogModule] = module;
        } else {
            block[kSlotAddress] = m_strAddress;
            block[kSlotAnalogModule] = "";
            block[kSlotModule] = module;
        }
        block[kSlotNumber] = slot;
        if (auto dlg = CreateModuleDialog(entry.pszClass)) dlg->DoModal();
        return;
    }
}
