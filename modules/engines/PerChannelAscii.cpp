#include "PerChannelAscii.h"

#include "AsciiCommand.h"
#include "Strings.h"

namespace {

inline constexpr int kAsciiRow = 0;
inline constexpr int kModbusRow = 1;

inline constexpr WORD kPollTimeout = 200;
// The width of every reading in engineering units and percent ("+01.234") and of resistances; hex
// readings are four digits in any format.
inline constexpr size_t kReadingWidth = 7;

// The Format digit: bit 2 is the protocol the module speaks (set: Modbus RTU), bits 0 and 1 the
// data format ("3" has no row).
bool FormatMeansModbus(const std::string& format)
{
    return format.size() == 1 && format[0] >= '4' && format[0] <= '7';
}

SModuleDescriptor DescriptorOf(const SPerChannelAsciiSetup& setup)
{
    return {
        .nTemplate = setup.nTemplate,
        .pBlock = setup.pBlock,
        .pChanged = setup.pChanged,
        .eLink = ELinkKind::Ascii,
        .boxes = {IDC_PC_ADDRESS, IDC_PC_BAUD, IDC_PC_CHECKSUM, 0, IDC_PC_FORMAT, IDC_PC_PROTOCOL},
        .pFormatCodes = &FormatDigitTable,
        .nFormatMask = setup.bFormatSelectsProtocol ? 0x3 : 0xF,
    };
}

} // namespace

BEGIN_MESSAGE_MAP(CPerChannelAsciiDlg, CEnableMaskDlg)
ON_TYPE_LISTS(OnSelchangeType)
ON_BN_CLICKED(IDC_PC_UPDATE, OnUpdate)
ON_BN_CLICKED(IDC_PC_REFRESH, OnRefresh)
ON_BN_CLICKED(IDC_PC_CANCEL, OnCancel)
END_MESSAGE_MAP()

CPerChannelAsciiDlg::CPerChannelAsciiDlg(const SPerChannelAsciiSetup& setup)
    : CEnableMaskDlg(DescriptorOf(setup), kCmdWriteMask,
                     {.checkIds = setup.rows.checkIds,
                      .nChannels = setup.rows.nChannels,
                      .nStatus = IDC_PC_RESPOND,
                      .nAddressBox = IDC_PC_ADDRESS,
                      .nReadCommand = kCmdReadMask}),
      m_setup(setup),
      m_types(*this, setup.rows.nChannels, setup.typeCodes, [this](int k) { return ModuleType(k); })
{
    // A channel's type write changes what the read of its type reported.
    if (ReadsTypes()) {
        for (int k = 0; k < Channels(); ++k)
            DeclareWrite(CTypeLists::WriteCommand(k), {}, {kCmdReadType + k});
    }
    // The readings are asked every round. A dialog that reads the types sends the mask read once,
    // at opening, and shows nothing of it.
    if (ReadsTypes())
        DeclareCycleReads({kCmdPoll, kCmdReadMask});
    else
        DeclareCycleReads({kCmdPoll});
}

std::optional<std::string> CPerChannelAsciiDlg::ModuleType(int channel) const
{
    if (ReadsTypes()) return Reported(kCmdReadType + channel);
    if (!m_setup.pTypes) return std::nullopt;
    const std::string& code = (GetMainFrame()->*m_setup.pTypes)[static_cast<size_t>(channel)];
    return code.empty() ? std::nullopt : std::optional(code);
}

void CPerChannelAsciiDlg::DoDataExchange(CDataExchange* pDX)
{
    ExchangeMaskBoxes(pDX);
    DDX_Text(pDX, IDC_PC_RESPOND, m_strRespond);
}

void CPerChannelAsciiDlg::ShowChannelValue(int channel, const std::string& text)
{
    SetDlgItemText(m_setup.rows.valueIds[static_cast<size_t>(channel)], text);
}

BOOL CPerChannelAsciiDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitFromBlock();
    for (int id : {IDC_PC_ZERO, IDC_PC_SPAN, IDC_PC_CJC}) GetDlgItem(id)->EnableWindow(FALSE);
    // The types read channel by channel leave no enable mask to show.
    if (ReadsTypes()) {
        for (int k = 0; k < Channels(); ++k)
            GetDlgItem(m_setup.rows.checkIds[static_cast<size_t>(k)])->EnableWindow(FALSE);
    }
    // Baud rate, checksum and protocol change only while the module answers at address 0.
    bool addressZero = IsAddressZero();
    for (int id : {IDC_PC_BAUD, IDC_PC_CHECKSUM}) GetDlgItem(id)->EnableWindow(addressZero);
    GetDlgItem(IDC_PC_PROTOCOL)->EnableWindow(addressZero || m_setup.bProtocolAlwaysEnabled);
    // The types the search read; a dialog that reads them shows none until they are answered.
    for (int k = 0; k < Channels(); ++k) m_types.ShowModuleType(k);

    FillSettingsBoxes(m_setup.bChecksumOffAtZero);
    bool modbus = m_setup.bFormatSelectsProtocol && FormatMeansModbus(Entry(kFormat));
    GetDlgItemAs<CComboBox>(IDC_PC_PROTOCOL)->SetCurSel(modbus ? kModbusRow : kAsciiRow);

    // Every name starts with the mask read, so the first step always has a request to make.
    OpenLine(addressZero && m_setup.dwBaudAtZero ? m_setup.dwBaudAtZero
                                                 : BaudRateOfCode(Entry(kBrate)));
    SendAscii(Request('$', "6"), m_setup.nFirstTimeout);
    // The mask is not known until a read of it is answered; reading the types instead, the boxes
    // never show it.
    SetCommand(RefreshCommand());
    SetLastCommand(kMaskRead);
    SetTimer(m_nTimerId, m_setup.nPeriod);
    return TRUE;
}

void CPerChannelAsciiDlg::PollStep()
{
    if (!ReplyLetsTickGoOn()) return;
    // The poll's reply is read before the operator's request takes the tick: a write the module
    // did not hear goes out again once it has answered a poll.
    if (Command() == kCmdPoll) ShowReadings();
    // A read that goes out again keeps its turn behind another request that takes the tick.
    int asked = Command();
    if (ApplyQueuedCommand() && Command() != asked &&
        (asked == kCmdReadMask || TypeReadChannel(asked) >= 0))
        QueueCommand(asked);
    SendAscii(NextRequest(), kPollTimeout);
}

int CPerChannelAsciiDlg::TypeReadChannel(int nCommand) const
{
    int channel = nCommand - kCmdReadType;
    return channel >= 0 && channel < Channels() ? channel : -1;
}

bool CPerChannelAsciiDlg::ReplyLetsTickGoOn()
{
    // A write is heard by "!" and the address, nothing more: another request's reply acknowledges
    // nothing.
    switch (LastCommand()) {
    case kMaskRead:
        // "!AAVV", or the module's refusal "?AA"; anything else leaves the mask unknown, and the
        // read goes out again while tries are left.
        SetLastCommand(kNothing);
        // Reading the types instead, the core alone learns the mask; the types go on being read.
        if (ReadsTypes()) {
            ReadAnswer(kCmdReadMask, ReplyData(MaskDigits()));
            return true;
        }
        SetCommand(ReadAsciiMaskReply() == EReadAnswer::AskAgain ? kCmdReadMask : kCmdBackToPoll);
        return true;
    case kMaskWritten:
        ShowWriteOutcome(SettleMaskWrite(), "Enable/Disable Channels Successful",
                         "Enable/Disable Channels UnSuccessful");
        m_bReadingAllTypes = false;
        break;
    case kTypeWritten:
        SettleTypeWrite();
        // A write between the reads of every channel's type ends them; "&Refresh" goes on.
        m_bReadingAllTypes = false;
        break;
    case kTypeRead:
        SetLastCommand(kNothing);
        StoreTypeRead();
        return true;
    case kConfigured:
        SetLastCommand(kNothing);
        ShowConfigurationOutcome(ConfigurationAnswer() == EWriteAnswer::Heard);
        return false;
    default:
        return true;
    }
    SetLastCommand(kNothing);
    SetCommand(kCmdBackToPoll);
    return true;
}

void CPerChannelAsciiDlg::ShowWriteOutcome(EWriteAnswer answer, const char* pszHeard,
                                           const char* pszFailed)
{
    const char* text = answer == EWriteAnswer::Heard ? pszHeard
                       : WriteFailed(answer)         ? pszFailed
                                                     : "";
    SetDlgItemText(IDC_PC_RESPOND, text);
}

void CPerChannelAsciiDlg::SettleTypeWrite()
{
    EWriteAnswer answer = m_types.SettleWrite();
    ShowWriteOutcome(answer, "Change Successful", "Change UnSuccessful");
    int channel = m_types.WrittenChannel();
    if (answer == EWriteAnswer::Heard) {
        // The module measures in the type written: the search's list, or what its read reports.
        if (m_setup.pTypes)
            (GetMainFrame()->*m_setup.pTypes)[static_cast<size_t>(channel)] = m_types.WrittenCode();
        if (ReadsTypes()) Report(kCmdReadType + channel, m_types.WrittenCode());
    }
    // Given up, the module may measure in either type: its read goes out again.
    if (answer == EWriteAnswer::GivenUp && ReadsTypes()) QueueCommand(kCmdReadType + channel);
}

std::string CPerChannelAsciiDlg::TypeRead(int channel)
{
    m_nTypeReadAwaited = channel;
    SetLastCommand(kTypeRead);
    return Request('$', "8C" + Format("%d", channel));
}

void CPerChannelAsciiDlg::StoreTypeRead()
{
    // "!AACiRrr" of the channel asked, which the core keeps. Silence, or a reply of another shape,
    // before the last try: that channel is asked again; at its last try, or refused, the reads go
    // on without it, its type is unknown, and it comes back by itself.
    int channel = m_nTypeReadAwaited;
    std::optional<std::string> code =
        ChannelCodeOfReplyData(ReplyData(Lead('!')).value_or(""), channel);
    if (ReadAnswer(kCmdReadType + channel, code) == EReadAnswer::AskAgain) {
        SetCommand(kCmdReadType + channel);
        return;
    }
    if (!m_bReadingAllTypes) {
        // A channel read alone, its read lost before: its type shows at once.
        m_types.ShowModuleType(channel);
        SetCommand(kCmdBackToPoll);
        return;
    }
    // The reads of every channel go on, also after a lost one that came between them; the lists
    // show once every channel was asked.
    if (m_nTypeReadChannel < Channels()) {
        SetCommand(kCmdReadTypes);
        return;
    }
    for (int k = 0; k < Channels(); ++k) m_types.ShowModuleType(k);
    m_nTypeReadChannel = 0;
    m_bReadingAllTypes = false;
    SetCommand(kCmdBackToPoll);
}

void CPerChannelAsciiDlg::ShowConfigurationOutcome(bool ack)
{
    // Written back once the box is dismissed.
    if (!m_setup.bBoxBehindPolling) {
        ShowSettingOutcome(ack);
        SettleConfiguration(ack);
        OnCancel();
        return;
    }
    // The polls behind the box go to the new address; whether the module refused is this reply's.
    SetCommand(kCmdBackToPoll);
    bool refused = !ack && ConfigurationAnswer() == EWriteAnswer::Refused;
    TickMessageBox(ack ? kConfigurationOk : kConfigurationError, "Setting", MB_ICONEXCLAMATION,
                   ETickBox::BehindPolling, [this, ack, refused] {
                       SettleConfiguration(ack, refused);
                       OnCancel();
                   });
}

std::string CPerChannelAsciiDlg::NextRequest()
{
    if (int channel = m_types.WriteChannel(Command()); channel >= 0) {
        // The type its list shows when the write goes out.
        SetLastCommand(kTypeWritten);
        return Request('$', "7C" + Format("%d", channel) + "R" + m_types.WriteGoesOut(channel));
    }
    switch (Command()) {
    case kCmdWriteMask:
        // The boxes as they stand when the write goes out.
        SetLastCommand(kMaskWritten);
        return Request('$', "5" + MaskWriteGoesOut());
    case kCmdConfigure:
        SetLastCommand(kConfigured);
        return ConfigurationGoesOut();
    case kCmdReadMask:
        SetLastCommand(kMaskRead);
        return Request('$', "6");
    case kCmdReadTypes:
        m_bReadingAllTypes = true;
        return TypeRead(m_nTypeReadChannel++);
    case kCmdBackToPoll:
        SetCommand(kCmdPoll);
        // The reply in hand answers a write or a start-up read, so the fields stay as they are
        // until the next poll's reply.
        return Request('#', "");
    default:
        if (int channel = TypeReadChannel(Command()); channel >= 0) return TypeRead(channel);
        return Request('#', "");
    }
}

void CPerChannelAsciiDlg::ShowReadings()
{
    // ">" and one reading a channel, seven characters each led by its sign in engineering units
    // and percent (or a resistance), four hex digits each in two's complement: the reply's own
    // form decides, whatever format the row lists. Any other reply answers some other request: the
    // fields show what they show under silence.
    std::optional<std::string> data = ReplyData(Lead('>'));
    std::optional<std::vector<std::string>> readings =
        data ? ReadingsOfShape(*data, Channels(), EReadingForm::AsData, kReadingWidth)
             : std::nullopt;
    ReadAnswer(kCmdPoll, readings ? data : std::nullopt);
    for (int k = 0; k < Channels(); ++k) {
        bool shown = readings && (ReadsTypes() || ChannelEnabled(k));
        ShowChannelValue(k, shown ? (*readings)[static_cast<size_t>(k)] : "");
    }
}

SConfiguration CPerChannelAsciiDlg::ConfigurationOf(const SSettingsChoice& choice) const
{
    const SConfigForm& form = m_setup.config;
    SConfigurationFields fields = ConfigurationFieldsOf(m_strSettingAddress, choice);
    fields.strType = form.pszType;
    fields.strCheck = choice.bChecksumOn ? "4" : "0";
    if (form.pszInitType && m_strSettingAddress == "00") {
        fields.strType = form.pszInitType;
        fields.strCheck.clear();
        fields.strFormat = form.pszInitFormat;
    }
    SConfiguration configuration = SettingOf(choice, fields);
    // The switch to Modbus RTU takes the form's own type and format, not these.
    if (choice.bModbus)
        configuration.strRequest =
            FrameAsciiCommand(ModbusSwitchText(form.modbus, fields), m_bChecksum != 0);
    return configuration;
}

void CPerChannelAsciiDlg::OnUpdate()
{
    UpdateData(TRUE);
    std::optional<SSettingsChoice> choice = ReadSettings(kAddressZeroNotAllowed);
    if (!choice) return;
    // Written back only when the module acknowledges; the checksum in force stays.
    SConfiguration configuration = ConfigurationOf(*choice);
    configuration.bNewChecksum = m_bChecksum;
    if (m_setup.bClearsDescription) configuration.rowTexts[kDescriptionText] = "";
    configuration.params[kScript] = std::nullopt;
    configuration.eWriteBack = EWriteBack::OnAcknowledge;
    QueueConfiguration(kCmdConfigure, std::move(configuration));
}

int CPerChannelAsciiDlg::RefreshCommand() const
{
    if (ReadsTypes()) return kCmdReadTypes;
    return kCmdBackToPoll;
}

void CPerChannelAsciiDlg::OnRefresh()
{
    QueueCommand(RefreshCommand());
}
