#include "PerChannelModbus.h"

#include "AsciiCommand.h"
#include "Clock.h"
#include "Strings.h"

#include <algorithm>
#include <iterator>

namespace {

inline constexpr WORD kTimeout = 100;
// The follow-CH0 writes: CH5 first, then CH0 to CH7.
inline constexpr int kFollowChannels[] = {5, 0, 1, 2, 3, 4, 5, 6, 7};
inline constexpr int kFollowWrites = static_cast<int>(std::size(kFollowChannels));

constexpr EStartRead kStartReads[] = {EStartRead::Mask, EStartRead::Types, EStartRead::BurnOut,
                                      EStartRead::Range};

// What the status field says of a mask write's answer.
const char* MaskWriteText(EWriteAnswer answer)
{
    if (answer == EWriteAnswer::Heard) return "Ready!";
    return WriteFailed(answer) ? "Error!" : "";
}

// The start-up read a command sends, if it sends one.
std::optional<EStartRead> StartReadOf(int command)
{
    for (EStartRead read : kStartReads)
        if (static_cast<int>(read) == command) return read;
    return std::nullopt;
}

} // namespace

BEGIN_MESSAGE_MAP(CPerChannelModbusDlg, CChannelDlg)
ON_TYPE_LISTS(OnSelchangeType)
END_MESSAGE_MAP()

CPerChannelModbusDlg::CPerChannelModbusDlg(const SPerChannelModbusSetup& setup)
    : CChannelDlg(setup.descriptor), m_setup(setup)
{
    const SChannelRows& rows = setup.rows;
    if (std::ranges::any_of(rows.checkIds, [](int id) { return id != 0; })) {
        // The boxes while the module's mask is not known: a click writes nothing until a read of
        // it is answered.
        CEnableMask::Marks unread{};
        if (setup.bAllEnabledAtStart) unread.fill(true);
        int status = setup.nMaskStatusField ? setup.nMaskStatusField : setup.ids.nRespond;
        m_enableBoxes.emplace(*this, kCmdWriteMask,
                              SMaskBoxes{.checkIds = rows.checkIds,
                                         .nChannels = rows.nChannels,
                                         .nStatus = status,
                                         .nAddressBox = IDC_PC_ADDRESS,
                                         .nReadCommand = kCmdReadMaskRegister},
                              unread);
    }
    if (!setup.typeCodes.empty() && !setup.nRangeBox) {
        m_types.emplace(*this, rows.nChannels, setup.typeCodes,
                        [this](int k) { return ModuleType(k); });
        // A channel's type write changes what the read of the types reported.
        for (int k = 0; k < Channels(); ++k)
            DeclareWrite(CTypeLists::WriteCommand(k), {}, {kCmdReadTypeRegisters});
    }
    // The polls of the cycle: what one brought is unknown once the module refuses the poll or
    // misses it three times in a row.
    DeclareCycleReads({kCmdPoll});
}

void CPerChannelModbusDlg::DoDataExchange(CDataExchange* pDX)
{
    if (m_enableBoxes) m_enableBoxes->Exchange(pDX);
    DDX_Text(pDX, IDC_PC_RESPOND, m_strRespond);
}

void CPerChannelModbusDlg::ShowChannelValue(int channel, const std::string& text)
{
    SetDlgItemText(m_setup.rows.valueIds[static_cast<size_t>(channel)], text);
}

bool CPerChannelModbusDlg::ChannelShown(int channel) const
{
    return m_setup.rows.checkIds[static_cast<size_t>(channel)] == 0 ||
           m_enableBoxes->Enabled(channel);
}

std::string CPerChannelModbusDlg::PollRequest() const
{
    return m_strAddress + Format("03000000%02X", Channels());
}

std::string CPerChannelModbusDlg::StartRequest(EStartRead read) const
{
    switch (read) {
    case EStartRead::Mask:
        return "0300DC0001";
    case EStartRead::Types:
        return Format("0300C800%02X", Channels());
    case EStartRead::BurnOut:
        return Format("0100C800%02X", Channels());
    default:
        return "0300C80001";
    }
}

void CPerChannelModbusDlg::EnableSettingsBoxes()
{
    const SSettingsBoxes& boxes = m_setup.descriptor.boxes;
    bool addressZero = IsAddressZero();
    GetDlgItem(boxes.nBaud)->EnableWindow(addressZero);
    GetDlgItem(boxes.nChecksum)->EnableWindow(addressZero);
    if (!addressZero) GetDlgItem(boxes.nFormat)->EnableWindow(FALSE);
}

BOOL CPerChannelModbusDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* respond = GetDlgItem(m_setup.ids.nRespond)) respond->EnableWindow(FALSE);
    InitFromBlock();
    FillSettingsBoxes();
    // These dialogs speak Modbus RTU: a Protocol list shows it.
    if (auto* protocol = GetDlgItemAs<CComboBox>(m_setup.ids.nProtocol)) protocol->SetCurSel(1);
    EnableSettingsBoxes();

    if (!OpenLine(BaudRateOfCode(Entry(kBrate)), GetMainFrame()->m_nParity)) return TRUE;
    if (m_setup.startReads.empty()) {
        // The register read, whatever a dialog's polling ticks send.
        SetCommand(kCmdPoll);
        SetLastCommand(kPolled);
        Exchange(CPerChannelModbusDlg::PollRequest());
    } else {
        SetStartup(true);
        SetCommand(static_cast<int>(m_setup.startReads.front()));
        Exchange(NextRequest());
    }
    SetTimer(m_nTimerId, m_setup.nPeriod);
    return TRUE;
}

bool CPerChannelModbusDlg::Exchange(const std::string& request)
{
    return SendRtu(request, kTimeout, m_setup.bReadingsInPart);
}

void CPerChannelModbusDlg::SettleWriteInHand()
{
    if (LastCommand() == kTypeWritten) {
        SettleTypeWrite();
    } else {
        // A write not heard yet goes out again: neither done nor failed, it says nothing yet.
        EWriteAnswer answer = m_enableBoxes->SettleWrite();
        if (m_setup.nMaskStatusField)
            SetDlgItemText(m_setup.nMaskStatusField, MaskWriteText(answer));
    }
    SetLastCommand(kNothing);
    SetCommand(kCmdBackToPoll);
}

void CPerChannelModbusDlg::SettleTypeWrite()
{
    // What the module reported before the write, which the core forgets once the write is heard.
    std::optional<std::string> types = Reported(kCmdReadTypeRegisters);
    EWriteAnswer answer = m_types->SettleWrite();
    int channel = m_types->WrittenChannel();
    auto at = static_cast<size_t>(4 * channel + 2);
    if (answer == EWriteAnswer::Heard && types && types->size() >= at + 2) {
        // The module measures the channel in the type written, the others as they were.
        types->replace(at, 2, m_types->WrittenCode());
        Report(kCmdReadTypeRegisters, *types);
    }
    if (answer == EWriteAnswer::GivenUp) {
        // The module may measure in either type: the types are unknown until read again.
        for (int k = 0; k < Channels(); ++k) m_types->ShowModuleType(k);
        QueueCommand(kCmdReadTypeRegisters);
    }
}

void CPerChannelModbusDlg::PollStep()
{
    // Where the dialog's queue waits for an answered exchange, a missed one is followed by a poll;
    // a start read is judged by its own rule, whatever came.
    bool missed = !StartReadOf(LastCommand()) && !QueueMayGoOut();
    // The poll's readings show before anything the operator asked for takes the tick.
    if (LastCommand() == kPolled) {
        SetLastCommand(kNothing);
        ShowPoll();
    }
    // A poll behind a setting goes to the core too; its reply answers the setting below.
    if (LastCommand() == kConfiguredThenPolled) ReadAnswer(kCmdPoll, PollReadings());
    if (LastCommand() == kTypeWritten || LastCommand() == kMaskWritten) SettleWriteInHand();
    if (missed) {
        // What was asked for and the reply awaited wait for an answered exchange; the register
        // read goes out meanwhile (behind a setting, its reply answers the setting too).
        bool configured = LastCommand() == kConfigured || LastCommand() == kConfiguredThenPolled;
        SetLastCommand(configured ? kConfiguredThenPolled : kPolled);
        Exchange(CPerChannelModbusDlg::PollRequest());
        return;
    }
    if (ReplyEndsTick()) return;
    // The start-up reads go out before anything the operator asks for; the operator's requests go
    // out before the next write of "follow CH0".
    if (!ApplyQueuedCommand() && m_follow.bActive && !QueuedCommand() && !InStartup())
        NextFollowWrite();
    if (Exchange(NextRequest()) && m_setup.dwSleepAfterAnswer) Sleep(m_setup.dwSleepAfterAnswer);
}

// True when the tick ends here: the reply was judged and nothing goes out.
bool CPerChannelModbusDlg::ReplyEndsTick()
{
    int last = LastCommand();
    SetLastCommand(kNothing);
    if (std::optional<EStartRead> read = StartReadOf(last)) {
        ReadStart(*read);
        return false;
    }
    switch (last) {
    case kConfigured:
    case kConfiguredThenPolled:
        // The module may also answer only the polls that follow the write, at its new address.
        // A write not taken that the dialog has no word for: the polls go on at once.
        if (!EndRtuSetting(m_setup.setting)) {
            SetCommand(kCmdBackToPoll);
            return false;
        }
        // The tick that judges the write sends nothing; behind the box the next ticks poll.
        if (m_setup.setting.bBoxBehindPolling) SetCommand(kCmdPoll);
        return true;
    default:
        return false;
    }
}

void CPerChannelModbusDlg::ReadStart(EStartRead read)
{
    // The enable boxes read the mask register's low byte, and show it.
    EReadAnswer answer = read == EStartRead::Mask
                             ? m_enableBoxes->ReadRtuAnswer()
                             : ReadAnswer(static_cast<int>(read), StartReadValue(read));
    if (answer == EReadAnswer::AskAgain) {
        SetCommand(static_cast<int>(read));
        return;
    }
    ShowStartRead(read);
    // Answered, refused or given up: the opening chain goes on; a read come back between the polls
    // gives way to the poll.
    if (InStartup() && ++m_nStartRead < m_setup.startReads.size()) {
        SetCommand(static_cast<int>(m_setup.startReads[m_nStartRead]));
        return;
    }
    SetStartup(false);
    SetCommand(kCmdBackToPoll);
}

std::optional<std::string> CPerChannelModbusDlg::StartReadValue(EStartRead read) const
{
    std::optional<std::string> data = RtuData();
    if (!data) return std::nullopt;
    switch (read) {
    case EStartRead::Types:
        // One register a channel; the low byte of each is its type.
        if (!Complete(*data)) return std::nullopt;
        return data;
    case EStartRead::BurnOut:
        // One byte of coils, bit k for channel k.
        if (data->empty()) return std::nullopt;
        return Left(*data, 2);
    case EStartRead::Range:
        // One register; its low byte is the code.
        if (data->size() != 4) return std::nullopt;
        return Mid(*data, 2, 2);
    default:
        return std::nullopt;
    }
}

void CPerChannelModbusDlg::ShowStartRead(EStartRead read)
{
    if (read == EStartRead::Types && m_types) {
        // A list whose write is pending keeps the operator's choice.
        for (int k = 0; k < Channels(); ++k) m_types->ShowModuleType(k);
    }
    // A range of no row leaves the list as it is.
    if (read == EStartRead::Range && ModuleRangeRow() >= 0)
        GetDlgItemAs<CComboBox>(m_setup.nRangeBox)->SetCurSel(ModuleRangeRow());
    // Burn-out shows with the readings.
}

std::optional<std::string> CPerChannelModbusDlg::ModuleType(int channel) const
{
    std::string code = Mid(Reported(kCmdReadTypeRegisters).value_or(""), 4 * channel + 2, 2);
    return code.size() == 2 ? std::optional(code) : std::nullopt;
}

int CPerChannelModbusDlg::ModuleRangeRow() const
{
    std::optional<std::string> code = Reported(kCmdReadRangeRegister);
    return code ? RowOfCode(m_setup.typeCodes, *code) : -1;
}

int CPerChannelModbusDlg::BurnOutMask() const
{
    return static_cast<int>(StrToLong(Reported(kCmdReadBurnOutCoils).value_or("0"), 16));
}

bool CPerChannelModbusDlg::Complete(const std::string& data) const
{
    int need = m_setup.nMinData ? m_setup.nMinData : 4 * Channels() - 2;
    return static_cast<int>(data.size()) >= need;
}

void CPerChannelModbusDlg::OnFollowCh0()
{
    int row = m_types ? m_types->Row(0) : -1;
    if (row < 0) return; // CH0 shows no type to give the others
    for (int k = 1; k < Channels(); ++k) m_types->SelectRow(k, row);
    m_follow.Start();
}

void CPerChannelModbusDlg::NextFollowWrite()
{
    // Called with nothing queued: the write is pending like an operator's and goes out now.
    QueueWrite(CTypeLists::WriteCommand(kFollowChannels[m_follow.nStep]));
    ApplyQueuedCommand();
    if (++m_follow.nStep == kFollowWrites) m_follow.Stop();
}

void CPerChannelModbusDlg::QueueSetting(bool bToAscii, const std::string& newAddress,
                                        SettingTexts rowTexts, SettingTexts params)
{
    QueueConfiguration(kCmdConfigure, SettingOf(m_setup.setting, m_strAddress, bToAscii, newAddress,
                                                std::move(rowTexts), std::move(params)));
}

std::string CPerChannelModbusDlg::NextRequest()
{
    if (int channel = m_types ? m_types->WriteChannel(Command()) : -1; channel >= 0) {
        // The type its list shows when the write goes out.
        SetLastCommand(kTypeWritten);
        return m_strAddress + "0600C" + ValueToHexChar(0x8 + channel) + "00" +
               m_types->WriteGoesOut(channel);
    }
    if (std::optional<EStartRead> read = StartReadOf(Command())) {
        // Its reply is read by the read it answers, in the opening chain or between the polls.
        SetLastCommand(Command());
        return m_strAddress + StartRequest(*read);
    }
    switch (Command()) {
    case kCmdWriteMask:
        // The boxes as they stand when the write goes out.
        SetLastCommand(kMaskWritten);
        return m_strAddress + "0600DC00" + m_enableBoxes->WriteGoesOut();
    case kCmdConfigure:
        // Sent to the address the module answers to now; polled at its new one from then on.
        SetLastCommand(kConfigured);
        SetCommand(kCmdPoll);
        return ConfigurationGoesOut();
    case kCmdBackToPoll:
        SetCommand(kCmdPoll);
        return Poll();
    default:
        return Poll();
    }
}

std::string CPerChannelModbusDlg::Poll()
{
    std::string request = PollRequest();
    if (!request.empty()) SetLastCommand(kPolled);
    return request;
}

std::optional<float> CPerChannelModbusDlg::RawToEngineering(int raw, int row) const
{
    return ::RawToEngineering(raw, row, m_setup.scales);
}

int CPerChannelModbusDlg::ScaleRow(int channel) const
{
    // The type or range the module measures in, as it reported it: never the operator's choice
    // that the module has not heard.
    if (m_setup.nRangeBox) return ModuleRangeRow();
    return m_types ? m_types->ModuleTypeRow(channel) : -1;
}

std::string CPerChannelModbusDlg::RegisterText(const std::string& data, int channel)
{
    return Mid(data, 4 * channel, 4);
}

std::optional<std::string> CPerChannelModbusDlg::PollReadings() const
{
    // A reply with fewer registers is the module's answer where the dialog takes it so.
    std::optional<std::string> data = RtuData();
    bool fits = data && (m_setup.bReadingsInPart || Complete(*data));
    return fits ? data : std::nullopt;
}

void CPerChannelModbusDlg::ShowPoll()
{
    std::optional<std::string> readings = PollReadings();
    ReadAnswer(kCmdPoll, readings);
    // Over a miss, a dialog that keeps its fields leaves them while the readings are known.
    if (!readings && m_setup.bKeepOverMiss && Known(kCmdPoll)) return;
    ShowReadings(RtuData());
}

void CPerChannelModbusDlg::ShowReadings(const std::optional<std::string>& readings)
{
    bool full = readings && Complete(*readings);
    auto* list = GetDlgItemAs<CListBox>(m_setup.ids.nList);
    list->ResetContent();
    int burntOut = BurnOutMask();
    for (int k = 0; k < Channels(); ++k) {
        std::string rawText;
        std::string valueText;
        if (full) {
            int raw = static_cast<int>(StrToLong(RegisterText(*readings, k), 16));
            rawText = Format("%d", raw);
            valueText = EngineeringText(RawToEngineering(raw, ScaleRow(k)));
        }
        list->AddString(Format("%d", 40001 + k) +
                        std::string(static_cast<size_t>(m_setup.nBlanksAfterReference), ' ') +
                        Format("CH%d", k) +
                        std::string(static_cast<size_t>(m_setup.nBlanksAfterChannel), ' ') +
                        rawText);
        if (!ChannelShown(k)) {
            ShowChannelValue(k, "");
        } else {
            ShowChannelValue(k, (burntOut >> k) & 1 ? "Burn-Out" : valueText);
        }
    }
}

void CPerChannelModbusDlg::OnRefresh()
{
    QueueCommand(kCmdBackToPoll);
}
