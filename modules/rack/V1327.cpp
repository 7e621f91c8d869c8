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
    // A switch turns over the output the status reported; the pattern write carries the pattern
    // the module reported with the operator's changes.
    for (int ch = 0; ch < 16; ++ch) DeclareWrite(kSwitch0 + ch, {kPoll});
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
            for (int ch = 0; ch < 16; ++ch) DeclareWrite(kSwitch0 + ch, {kPoll, kReadDirections});
        }
        for (int ch = 0; ch < 16; ++ch)
            if (!(m_pModel->nWdtBoxes & (1u << ch)))
                GetDlgItem(rack_dio::kWdtBoxIds[ch])->ShowWindow(SW_HIDE);
        firstBody = m_pModel->pszFirstBody;
    }
    EnableWatchdog(false);
    if (!SendAscii(SlotRequest('$', firstBody), kOpenTimeout))
        MessageBox("Reading Alarm Mask Setting Error!");
    SetCommand(kReadWdt);
    SetTimer(m_nTimerId, kPollPeriod);
    return TRUE;
}

std::optional<std::string> CV1327::PatternDigits() const
{
    return DataHolding('!', kStatusPlaces);
}

void CV1327::EnableWatchdog(bool enable)
{
    for (int id : rack_dio::kWdtBoxIds) GetDlgItem(id)->EnableWindow(enable);
    GetDlgItem(rack_dio::IDC_UPDATA)->EnableWindow(enable);
}

bool CV1327::ReadReply(int step)
{
    if (IsSwitch(step)) return ReadSwitchReply(step);
    switch (step) {
    case kReadDirections: {
        // Asked again until it comes, within the core's bound; the dialog then goes on with the
        // directions as they stand, and they come back once the module answers.
        bool fits =
            PatternDigits() && DecodeDirections(ReplyData(Whole('!')).value_or(""), m_nIoConfig);
        SetCommand(StepAfterRead(step, ReadAnswer(step, fits), kReadWdt));
        return false;
    }
    case kPoll: {
        // The poll goes on whatever the answer; the core keeps whether the outputs are known,
        // which a switch needs.
        std::optional<std::string> status = ReplyData(Shaped('!', IsStatusData));
        ReadAnswer(kPoll, status);
        if (status) {
            SetDlgItemText(rack_dio::IDC_HIGH_BYTE, "0x" + status->substr(0, 2));
            SetDlgItemText(rack_dio::IDC_LOW_BYTE, "0x" + status->substr(2));
            ParseStatusReply(ReplyData(Whole('!')).value_or(""));
        }
        SetCommand(kPoll);
        return false;
    }
    case kReadWdt: {
        // While the operator's pattern waits to be written, the boxes keep it. Until the module
        // has told its pattern, "Updata" would write bits it never reported: the group stays
        // disabled.
        std::optional<std::string> pattern = PatternDigits();
        if (pattern) pattern = pattern->substr(0, kStatusChars);
        if (pattern && !WritePending(kWriteWdt)) SetWdtFlags(*pattern);
        if (pattern) EnableWatchdog(true);
        SetCommand(StepAfterRead(step, ReadAnswer(step, pattern), kPoll));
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
    EWriteAnswer answer = SettleWrite(step);
    // Not heard, the core has queued it again: it goes out at the next tick.
    if (answer == EWriteAnswer::NotHeard) return false;
    SetCommand(kPoll);
    if (answer == EWriteAnswer::Heard) return true;
    int channel = step - kSwitch0;
    if (!WritePending(step)) {
        bool reported = ((m_nReportedOutputs >> channel) & 1) != 0;
        m_bDoState[static_cast<size_t>(channel)] = reported;
        m_outputLamps.Show(channel, reported);
    }
    return false;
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
    // back in place of the write.
    AskWrite(kWriteWdt);
}

std::optional<WORD> CV1327::Directions() const
{
    return Known(kReadDirections) ? std::optional(m_nIoConfig) : std::nullopt;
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
        WORD bit = static_cast<WORD>(1u << ch);
        bool on = lamps.out[ch] == ELamp::On;
        m_nReportedOutputs =
            static_cast<WORD>(on ? m_nReportedOutputs | bit : m_nReportedOutputs & ~bit);
        // An output whose switch is under way keeps the operator's state.
        if (WritePending(kSwitch0 + static_cast<int>(ch))) continue;
        show(m_outputLamps, static_cast<int>(ch), lamps.out[ch]);
        m_bDoState[ch] = on;
    }
}

void CV1327::BuildWdtMask()
{
    m_strWdtMask = FlagsToHex(m_bTurnOnDo);
}

void CV1327::SetWdtFlags(const std::string& digits)
{
    SetFlagsFromHex(digits, m_bTurnOnDo);
    UpdateData(FALSE);
}
