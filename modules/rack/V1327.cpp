#include "V1327.h"

#include "AsciiCommand.h"
#include "ModuleDialogs.h"
#include "RackIds.h"
#include "RackSlots.h"
#include "ReadingFields.h"
#include "Resource.h"
#include "Strings.h"

#include <bit>

REGISTER_MODULE_DIALOG(CV1327)

namespace {

constexpr UINT kPollPeriod = 100;
// The status reply is "!AA" and four hex digits, nothing more. The direction and watchdog pattern
// replies are read at the same four places, whatever follows them.
constexpr const char* kStatusPlaces = "HHHH";
constexpr size_t kStatusChars = 4;

bool IsStatusData(const std::string& data)
{
    return data.size() == kStatusChars && HoldsAtPlaces(data, kStatusPlaces);
}

std::vector<int> Ids(const int (&ids)[16])
{
    return {std::begin(ids), std::end(ids)};
}

} // namespace

BEGIN_MESSAGE_MAP(CV1327, CRackDlg)
ON_BN_CLICKED(rack_dio::IDC_UPDATA, OnUpdata)
ON_CHANNEL_BOXES(rack_dio::kWdtBoxIds, OnTurnOnDo)
ON_CHANNEL_BOXES((rack_dio::kWdtBoxIds + 8), OnTurnOnDoHigh)
END_MESSAGE_MAP()

CV1327::CV1327(CWnd*) : CRackDlg(IDD_RACK_DIO, &CMainFrame::m_strSlotDioParams)
{
    // The poll asks the status again at its pace. A switch turns over the output the status
    // reported, which it changes; the pattern write carries the pattern the module reported with
    // the operator's changes.
    DeclareCycleReads({kPoll, kOpening});
    for (int ch = 0; ch < 16; ++ch) DeclareWrite(kSwitch0 + ch, {kPoll}, {kPoll});
    DeclareWrite(kWriteWdt, {kReadWdt});
}

void CV1327::DoDataExchange(CDataExchange* pDX)
{
    for (size_t ch = 0; ch < 16; ++ch) DDX_Check(pDX, rack_dio::kWdtBoxIds[ch], m_bTurnOnDo[ch]);
    DDX_Text(pDX, rack_dio::IDC_MODEL, m_strModule);
}

BOOL CV1327::OnInitDialog()
{
    CDialog::OnInitDialog();
    InitRackContext();
    m_outputLamps.Attach(*this, Ids(rack_dio::kOutputLampIds));
    m_inputLamps.Attach(*this, Ids(rack_dio::kInputLampIds));
    m_strModule = SlotBlock()[kSlotModule];
    m_pModel = DioSlotModel(m_strModule);
    UpdateData(FALSE);

    const char* firstBody = "M";
    if (m_pModel) {
        // Input-only models have no output to switch.
        m_nDoCount = std::popcount(m_pModel->nOutputs);
        if (m_pModel->bDirections) {
            SetLastCommand(kReadDirections);
            // Only a channel the directions make an output is switched.
            for (int ch = 0; ch < 16; ++ch)
                DeclareWrite(kSwitch0 + ch, {kPoll, kReadDirections}, {kPoll});
        }
        for (int ch = 0; ch < 16; ++ch)
            if (!(m_pModel->nWdtBoxes & (1u << ch)))
                GetDlgItem(rack_dio::kWdtBoxIds[ch])->ShowWindow(SW_HIDE);
        firstBody = m_pModel->pszFirstBody;
    }
    m_bWdtClicked = {};
    ShowWatchdog();
    bool answered = SendAscii(SlotRequest('$', firstBody), kOpenTimeout);
    // A slot without directions reads nothing of the first reply: the core still has it.
    if (LastCommand() == kNone) ReadAnswer(kOpening, ModuleAnswered());
    if (!answered) MessageBox("Reading Alarm Mask Setting Error!");
    SetCommand(kReadWdt);
    SetTimer(m_nTimerId, kPollPeriod);
    return TRUE;
}

std::optional<std::string> CV1327::PatternDigits() const
{
    return DataHolding('!', kStatusPlaces);
}

void CV1327::ShowWatchdog()
{
    std::optional<std::string> pattern = Reported(kReadWdt);
    // While the operator's pattern waits to be written, the boxes keep it.
    if (!WritePending(kWriteWdt)) {
        std::array<bool, 16> reported{};
        if (pattern) SetFlagsFromHex(*pattern, reported);
        for (size_t ch = 0; ch < reported.size(); ++ch)
            if (!m_bWdtClicked[ch]) m_bTurnOnDo[ch] = reported[ch];
        UpdateData(FALSE);
    }
    for (int id : rack_dio::kWdtBoxIds) GetDlgItem(id)->EnableWindow(pattern.has_value());
    GetDlgItem(rack_dio::IDC_UPDATA)->EnableWindow(pattern.has_value());
}

void CV1327::ToggleWdtBox(int channel)
{
    ToggleFlag(m_bTurnOnDo[static_cast<size_t>(channel)]);
    m_bWdtClicked[static_cast<size_t>(channel)] = true;
}

void CV1327::ShowStatus()
{
    std::optional<std::string> status = Reported(kPoll);
    if (status) {
        SetDlgItemText(rack_dio::IDC_HIGH_BYTE, "0x" + Mid(*status, 3, 2));
        SetDlgItemText(rack_dio::IDC_LOW_BYTE, "0x" + Mid(*status, 5, 2));
        ParseStatusReply(*status);
        return;
    }
    SetDlgItemText(rack_dio::IDC_HIGH_BYTE, "");
    SetDlgItemText(rack_dio::IDC_LOW_BYTE, "");
    for (int ch = 0; ch < 16; ++ch) {
        m_inputLamps.Show(ch, false);
        // An output whose switch is under way keeps the operator's state.
        if (!WritePending(kSwitch0 + ch)) m_outputLamps.Show(ch, false);
    }
}

bool CV1327::ReadReply(int step)
{
    if (IsSwitch(step)) return ReadSwitchReply(step);
    switch (step) {
    case kReadDirections: {
        // Asked again until it comes, within the core's bound; the dialog then goes on without
        // them, and they come back once the module answers. The core keeps the reply whole, as
        // the directions are read from it.
        std::optional<std::string> directions;
        if (PatternDigits()) directions = ReplyData(Whole('!'));
        SetCommand(StepAfterRead(step, ReadAnswer(step, directions), kReadWdt));
        ShowStatus();
        return false;
    }
    case kPoll: {
        // The poll goes on whatever the answer; the core keeps the status while the module still
        // reports it, which the lamps show and a switch needs.
        std::optional<std::string> status;
        if (ReplyData(Shaped('!', IsStatusData))) status = ReplyData(Whole('!'));
        ReadAnswer(kPoll, status);
        ShowStatus();
        SetCommand(kPoll);
        return false;
    }
    case kReadWdt: {
        std::optional<std::string> pattern = PatternDigits();
        if (pattern) pattern = pattern->substr(0, kStatusChars);
        SetCommand(StepAfterRead(step, ReadAnswer(step, pattern), kPoll));
        ShowWatchdog();
        return false;
    }
    case kWriteWdt:
        EndWatchdogWrite(SettleClosingWrite(step));
        return false;
    default:
        return true;
    }
}

bool CV1327::ReadSwitchReply(int step)
{
    // The status as the module reported it before it heard the switch, which makes it unknown.
    std::optional<std::string> status = Reported(kPoll);
    EWriteAnswer answer = SettleWrite(step);
    // Not heard, the core has queued it again: it goes out at the next tick.
    if (answer == EWriteAnswer::NotHeard) return false;
    SetCommand(kPoll);
    int channel = step - kSwitch0;
    if (answer == EWriteAnswer::Heard) {
        // The module holds that status with the output switched: a switch of another output asked
        // meanwhile still goes out.
        if (status && m_pModel) {
            Report(kPoll, WithOutput(*m_pModel, *status, channel,
                                     m_bDoState[static_cast<size_t>(channel)]));
        }
        return true;
    }
    if (!WritePending(step)) {
        // Refused, the module's output; given up, none until the status is read again.
        bool reported = ReportedOutput(channel).value_or(false);
        m_bDoState[static_cast<size_t>(channel)] = reported;
        m_outputLamps.Show(channel, reported);
    }
    return false;
}

void CV1327::WriteDropped(int nCommand)
{
    if (!IsSwitch(nCommand)) return;
    int channel = nCommand - kSwitch0;
    bool reported = ReportedOutput(channel).value_or(false);
    m_bDoState[static_cast<size_t>(channel)] = reported;
    m_outputLamps.Show(channel, reported);
}

std::optional<bool> CV1327::ReportedOutput(int channel) const
{
    std::optional<std::string> status = Reported(kPoll);
    if (!status || !m_pModel) return std::nullopt;
    return DecodeDioStatus(*m_pModel, *status, Directions()).out[static_cast<size_t>(channel)] ==
           ELamp::On;
}

std::string CV1327::StepRequest()
{
    switch (Command()) {
    case kReadWdt:
        return SlotFunctionRequest("");
    case kPoll:
        return SlotRequest('$', "6");
    case kWriteWdt:
        BuildWdtMask();
        return SlotFunctionRequest("D" + m_strWdtMask);
    case kReadDirections:
        return SlotRequest('$', "7");
    default:
        break;
    }
    if (!IsSwitch(Command())) return {};
    m_nClickedDo = Command() - kSwitch0;
    return SlotRequest('#', "1" + ValueToHexChar(m_nClickedDo) + "0" +
                                (m_bDoState[static_cast<size_t>(m_nClickedDo)] ? "1" : "0"));
}

void CV1327::OnUpdata()
{
    // Queued, so a switch still under way keeps its turn and a pending reply cannot put the poll
    // back in place of the write. It carries the module's pattern: while that is unknown, nothing
    // goes out.
    if (!AskWrite(kWriteWdt)) MessageBox("Update WDT Setting Fail!", "Setting", MB_ICONEXCLAMATION);
}

std::optional<WORD> CV1327::Directions() const
{
    std::optional<std::string> reply = Reported(kReadDirections);
    WORD directions = 0;
    if (!reply || !DecodeDirections(*reply, directions)) return std::nullopt;
    return directions;
}

bool CV1327::Clickable(int channel) const
{
    return m_pModel && channel < m_nDoCount &&
           (DioOutputs(*m_pModel, Directions()) & (1u << channel));
}

void CV1327::OnLButtonDown(UINT nFlags, CPoint point)
{
    int channel = m_outputLamps.HitTest(point);
    if (channel >= 0 && Clickable(channel) && nFlags == MK_LBUTTON) {
        bool& state = m_bDoState[static_cast<size_t>(channel)];
        // The module's own repeat: the switch goes out until the module acknowledges it with ">"
        // alone. Not while the output's state is unknown: there is nothing to turn over.
        state = !state;
        if (AskWrite(kSwitch0 + channel, EWriteRepeat::UntilAcknowledged, Prompt())) {
            // The lamp shows the operator's state while the switch is under way.
            m_outputLamps.Show(channel, state);
            m_nClickedDo = channel;
        } else {
            state = !state;
        }
    } else {
        // A click that switches nothing still brings the next request at once; the reply in
        // flight is read first.
        AskAtOnce();
    }
    CRackDlg::OnLButtonDown(nFlags, point);
}

void CV1327::ParseStatusReply(const std::string& reply)
{
    if (!m_pModel) return;
    SDioLamps lamps = DecodeDioStatus(*m_pModel, reply, Directions());
    auto show = [](CLamps& row, int ch, ELamp lamp) {
        if (lamp == ELamp::Grey) row.ShowIcon(ch, IDI_LAMP_UNUSED);
        if (lamp == ELamp::On || lamp == ELamp::Off) row.Show(ch, lamp == ELamp::On);
    };
    for (size_t ch = 0; ch < 16; ++ch) {
        show(m_inputLamps, static_cast<int>(ch), lamps.di[ch]);
        if (lamps.out[ch] != ELamp::On && lamps.out[ch] != ELamp::Off) {
            show(m_outputLamps, static_cast<int>(ch), lamps.out[ch]);
            continue;
        }
        bool on = lamps.out[ch] == ELamp::On;
        // An output whose switch is under way keeps the operator's state.
        if (WritePending(kSwitch0 + static_cast<int>(ch))) continue;
        show(m_outputLamps, static_cast<int>(ch), lamps.out[ch]);
        m_bDoState[ch] = on;
    }
}

void CV1327::BuildWdtMask()
{
    // The module's pattern with the boxes the operator clicked as they show.
    std::array<bool, 16> pattern{};
    SetFlagsFromHex(Reported(kReadWdt).value_or(""), pattern);
    for (size_t ch = 0; ch < pattern.size(); ++ch)
        if (m_bWdtClicked[ch]) pattern[ch] = m_bTurnOnDo[ch];
    m_strWdtMask = FlagsToHex(pattern);
}
