#include "V1333M.h"

#include "ModuleCodes.h"
#include "ModuleDialogs.h"
#include "RackModbusIds.h"
#include "RackState.h"
#include "Strings.h"
#include "V1333Main.h"
#include "V1333RTUIO.h"
#include "V1384HM.h"

REGISTER_MODULE_DIALOG(CV1333M)

namespace {

SModuleDescriptor RackWindowDescriptor()
{
    SModuleDescriptor descriptor;
    descriptor.nTemplate = IDD_V1333M;
    descriptor.eLink = ELinkKind::Rtu;
    return descriptor;
}

constexpr UINT kPeriodMs = 300;
constexpr WORD kTimeoutMs = 100;
constexpr DWORD kDefaultBaud = 9600; // for a baud code the table lacks
constexpr int kTypeDigits = 32;      // registers 10000-10007
constexpr int kAddressDigits = 64;   // registers 10020-10035
constexpr int kAddressAt = 80;
constexpr size_t kLeastTableDigits = 10; // a shorter reply carries no table to read
const char* const kTabs[] = {"Main",  "Slot0", "Slot1", "Slot2", "slot3",
                             "Slot4", "Slot5", "Slot6", "Slot7"};
constexpr int kSlotViewIds[] = {IDC_RACK_START,     IDC_RACK_END,  IDC_RACK_START_LABEL,
                                IDC_RACK_END_LABEL, IDC_RACK_SLOT, IDC_RACK_SLOT_LABEL};
constexpr int kMainViewIds[] = {IDC_RACK_FIRMWARE, IDC_RACK_FIRMWARE_LABEL};

} // namespace

CV1333M::CV1333M(CWnd*) : CModuleDlg(RackWindowDescriptor())
{
    RackState().nCurrentSlot = -1;
}

CV1333M::~CV1333M() = default;

void CV1333M::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_RACK_TAB, m_tab);
    DDX_Text(pDX, IDC_RACK_MODULE, m_strModule);
    DDX_Text(pDX, IDC_RACK_FIRMWARE, m_strFirmware);
    DDX_Text(pDX, IDC_RACK_SLOT, m_strSlotNumber);
    DDX_Text(pDX, IDC_RACK_END, m_strEndAddress);
    DDX_Text(pDX, IDC_RACK_START, m_strStartAddress);
}

BOOL CV1333M::OnInitDialog()
{
    CDialog::OnInitDialog();
    RackState().Reset();
    for (int i = 0; i < static_cast<int>(std::size(kTabs)); ++i) m_tab.InsertItem(i, kTabs[i]);
    m_strModule = kRackModuleName;

    m_tab.m_pMainPage = std::make_unique<CV1333Main>();
    m_tab.m_pMainPage->Create(IDD_V1333MAIN, &m_tab);
    m_tab.PlacePage(*m_tab.m_pMainPage, 1, 30, 2, 2);
    UpdateData(FALSE);

    const RackParamBlock& block = GetMainFrame()->m_strRackParams;
    m_strAddress = block[kAddress];
    int row = RowOfCode(BaudCodeTable, block[kBrate]);
    DWORD baud = row < 0 ? kDefaultBaud : BaudRateOfRow(row);
    if (!OpenLine(baud, GetMainFrame()->m_nParity)) return FALSE;
    ReadSlotTable();
    // The unit's refusal is its answer: it carries no table, but it is no error of the line.
    if (!RtuData().has_value() && !Refused()) MessageBox(kInitializeError);
    SetTimer(m_nTimerId, kPeriodMs);
    return TRUE;
}

void CV1333M::ReadSlotTable()
{
    // A unit that keeps fewer registers answers with what it has.
    SetLastCommand(kTableRead);
    SendRtu(m_strAddress + "0327100026", kTimeoutMs, true);
}

bool CV1333M::TableAnswered()
{
    SetLastCommand(0);
    // After silence or a reply that does not answer the read, it is asked again, within the core's
    // bound; a refusal is the unit's answer.
    EReadAnswer answer = ReadAnswer(kTableRead, RtuData().has_value());
    if (answer == EReadAnswer::AskAgain) ReadSlotTable();
    return answer == EReadAnswer::Fits;
}

void CV1333M::ShowSlotView(bool bSlot)
{
    for (int id : kSlotViewIds) GetDlgItem(id)->ShowWindow(bSlot ? SW_SHOW : SW_HIDE);
    for (int id : kMainViewIds) GetDlgItem(id)->ShowWindow(bSlot ? SW_HIDE : SW_SHOW);
}

void CV1333M::RefreshSlotInfo()
{
    const CRackState& rack = RackState();
    int slot = rack.nCurrentSlot;
    bool slotView = slot >= 0 && slot < kRackSlots;
    ShowSlotView(slotView);
    if (slotView) {
        size_t s = static_cast<size_t>(slot);
        m_strModule = rack.strSlotModule[s];
        m_strSlotNumber = Format("%d", slot);
        m_strStartAddress = rack.strSlotStart[s];
        m_strEndAddress = rack.strSlotEnd[s];
    } else {
        m_strModule = kRackModuleName;
    }
    UpdateData(FALSE);

    bool fits = false;
    if (LastCommand() == kTableRead) {
        fits = TableAnswered();
    } else if (ApplyQueuedCommand() && Command() == kTableRead) {
        // The window sends nothing else: a lost table read comes back by the core's idle rule.
        ReadSlotTable();
    }
    if (!fits) return;
    // The table read's data: the reply fitted it.
    std::string table = RtuData().value_or("");
    if (table.size() < kLeastTableDigits) return;
    ParseSlotTypes(Left(table, kTypeDigits));
    ParseSlotAddresses(Mid(table, kAddressAt, kAddressDigits));
}

void CV1333M::ParseSlotTypes(const std::string& digits)
{
    CRackState& rack = RackState();
    SSlotTypes types = ::ParseSlotTypes(digits);
    m_strFirmware = types.strFirmware;
    m_strSlotCode = types.strCode;
    rack.strSlotModule = types.strModule;
    UpdateData(FALSE);

    // One page of each kind, created at the first slot that needs it and shared by all.
    auto needs = [&rack](bool (*kind)(const std::string&)) {
        for (const std::string& name : rack.strSlotModule)
            if (kind(name)) return true;
        return false;
    };
    if (needs(IsAnalogPageModule) && !m_tab.m_pAnalogPage) {
        m_tab.m_pAnalogPage = std::make_unique<CV1384HM>();
        m_tab.m_pAnalogPage->Create(IDD_V1384HM, &m_tab);
        rack.bAnalogPage = 1;
    }
    if (needs(IsDigitalPageModule) && !m_tab.m_pDigitalPage) {
        m_tab.m_pDigitalPage = std::make_unique<CV1333RTUIO>();
        m_tab.m_pDigitalPage->Create(IDD_V1333RTUIO, &m_tab);
        rack.bRtuIoPage = 1;
    }
}

void CV1333M::ParseSlotAddresses(const std::string& digits)
{
    CRackState& rack = RackState();
    SSlotAddresses addresses = ::ParseSlotAddresses(digits);
    rack.strSlotStart = addresses.strStart;
    rack.strSlotEnd = addresses.strEnd;
}

void CV1333M::OnCancel()
{
    // Once: after the window has ended, the line open is the next dialog's.
    if (IsRunning()) CModuleDlg::OnCancel();
}

void CV1333M::OnDestroy()
{
    CDialog::OnDestroy();
    RackState().ClearSlots();
}
