#include "AlarmInput.h"

#include "AlarmLimit.h"
#include "ModuleCodes.h"
#include "Strings.h"

#include <algorithm>
#include <utility>

namespace {

inline constexpr int kChannels = 8;
// Alarm-mode rows and the command each sends.
const char* const kAlarmModeBodies[] = {"DA", "EAM", "EAL"};
// The outputs' two digits of "@AADI" by their bits (bit 0 output 0, bit 1 output 1).
const CodeTable kOutputPairs = {"00", "01", "02", "03"};
// "@AADI" answers "!AA", the status digit (the alarm mode), the outputs' two digits and the
// inputs' two. A read takes the state up to what it reads; the inputs need not follow.
inline constexpr size_t kModeLength = 1;
inline constexpr size_t kOutputsLength = 3;
// What the status field shows for an output read that met silence or another reply.
inline constexpr const char* kNoReply = "ERROR";
// A limit's button pressed with its field empty while the module's limit is unknown.
inline constexpr const char* kLimitNotRead = "Limit not read yet!";

SMaskBoxes MaskBoxesOf(const SAlarmInputSetup& setup)
{
    SMaskBoxes boxes{.nStatus = setup.nMaskStatus,
                     .nAddressBox = setup.nAddressBox,
                     .nReadCommand = CAlarmInputDlg::kCmdReadMask};
    std::ranges::copy(setup.checkIds, boxes.checkIds.begin());
    return boxes;
}

} // namespace

// The dialogs start with no box ticked. A lamp's write carries the other output as the module
// reported it. What each write changes is unknown once the module heard it (or it was given up)
// until it is read again, where the dialog does not report what it wrote: the outputs and the
// alarm mode are the "@AADI" state, which a clear changes too.
CAlarmInputDlg::CAlarmInputDlg(const SModuleDescriptor& descriptor, const SAlarmInputSetup& setup)
    : CEnableMaskDlg(descriptor, kCmdWriteMask, MaskBoxesOf(setup)), m_setup(setup)
{
    DeclareWrite(kCmdWriteOutputs, {kCmdReadOutputs}, {kCmdReadOutputs});
    DeclareWrite(kCmdWriteAlarmMode, {}, {kCmdReadOutputs});
    DeclareWrite(kCmdClearAlarm, {}, {kCmdReadOutputs});
    DeclareWrite(kCmdWriteHighLimit, {}, {kCmdReadHighLimit});
    DeclareWrite(kCmdWriteLowLimit, {}, {kCmdReadLowLimit});
    DeclareCycleReads({kCmdPoll});
}

std::optional<std::string> CAlarmInputDlg::RequestNow(int nRead) const
{
    // The alarm-mode read and the outputs read are one request, whose state the core keeps once.
    if (nRead == kCmdReadOutputs || nRead == kCmdReadAlarmMode) return Request('@', "DI");
    return std::nullopt;
}

void CAlarmInputDlg::DoDataExchange(CDataExchange* pDX)
{
    ExchangeMaskBoxes(pDX);
}

void CAlarmInputDlg::AttachLamps()
{
    m_lamps.Attach(*this, {m_setup.lampIds[0], m_setup.lampIds[1]});
}

// ---- the enable mask

void CAlarmInputDlg::SendOpeningMaskRead(WORD timeoutMs, int nNext)
{
    m_nAfterOpeningMask = nNext;
    SetCommand(kCmdReadMask);
    SetLastCommand(kCmdReadMask);
    SendAscii(Request('$', "6"), timeoutMs);
}

void CAlarmInputDlg::ReadMaskReply()
{
    if (ReadAsciiMaskReply() == EReadAnswer::AskAgain) {
        SetCommand(kCmdReadMask);
        return;
    }
    // A lost read that came back between the polls returns to them.
    SetCommand(std::exchange(m_nAfterOpeningMask, kCmdBackToPoll));
}

void CAlarmInputDlg::ReadMaskWrite()
{
    ShowOutcome(m_setup.nMaskStatus, SettleMaskWrite());
    SetCommand(kCmdBackToPoll);
}

// ---- channel types and "FOLLOW CH0"

int CAlarmInputDlg::SelectedChannel() const
{
    int row = GetDlgItemAs<CComboBox>(m_setup.nChannelNumber)->GetCurSel();
    return m_setup.bChannelWithoutRowIsCh0 ? std::max(row, 0) : row;
}

void CAlarmInputDlg::ReadSelectedChannel()
{
    m_nReadChannel = SelectedChannel();
    SetCommand(kCmdChannelRead);
}

std::string CAlarmInputDlg::ChannelTypeWrite(int channel, int typeRow) const
{
    return Request('$', Format("7C%dR", channel) + CodeOfRow(*m_setup.pTypeCodes, typeRow));
}

void CAlarmInputDlg::OnChannelRead()
{
    m_nReadChannel = SelectedChannel();
    QueueCommand(kCmdChannelRead);
}

void CAlarmInputDlg::OnChannelConfigure()
{
    int typeRow = GetDlgItemAs<CComboBox>(m_setup.nChannelType)->GetCurSel();
    if (typeRow < 0) return; // no type chosen: nothing valid to write
    m_nChannelWriteChannel = SelectedChannel();
    m_nChannelWriteRow = typeRow;
    QueueWrite(kCmdChannelWrite);
}

void CAlarmInputDlg::OnFollowChannel0()
{
    if (!FollowStartsAtCh0(*this, m_setup.nChannelNumber)) return;
    int typeRow = GetDlgItemAs<CComboBox>(m_setup.nChannelType)->GetCurSel();
    if (typeRow < 0) return;
    m_nFollowTypeRow = typeRow;
    m_follow.Start();
    QueueWrite(kCmdFollowWrite);
}

// A heard channel-type write carries a running chain on: the chain's own write moves it to the
// next channel (a reply to a write of an earlier run moves nothing). A write not heard waits for
// the module to answer a poll, the chain with it; one given up (the module may have carried it
// out) moves the chain on as a heard one does.
void CAlarmInputDlg::ReadChannelWrite(int last)
{
    SetCommand(kCmdBackToPoll);
    bool follow = last == kCmdFollowWrite;
    int channel = follow ? m_nFollowSentChannel : m_nChannelWriteChannel;
    EWriteAnswer answer = SettleWrite(last);
    if (answer == EWriteAnswer::NotHeard) return;
    // Refused or given up: the list shows the channel's type as the module reads it.
    if (WriteFailed(answer) && !WritePending(last) && channel == SelectedChannel()) {
        m_nReadChannel = channel;
        QueueCommand(kCmdChannelRead);
    }
    if (!m_follow.bActive) return;
    // A refusal ends the chain or holds it at the refused channel.
    if (answer == EWriteAnswer::Refused) {
        if (follow && m_setup.eFollowRefusal == EFollowRefusal::Stops) m_follow.Stop();
        return;
    }
    if (follow && m_follow.Answers() && ++m_follow.nStep == kChannels) {
        m_follow.Stop();
        return;
    }
    // The chain's next write, unless its write waits already.
    if (!WritePending(kCmdFollowWrite)) QueueWrite(kCmdFollowWrite);
}

// ---- the alarm group

void CAlarmInputDlg::OnAlarmValueSetting()
{
    if (GetDlgItemText(m_setup.nHighLimit).empty() || GetDlgItemText(m_setup.nLowLimit).empty())
        return;
    // Both limits as the module shows them, or neither goes out.
    std::optional<std::string> high = CheckedAlarmLimit(*this, m_setup.nHighLimit);
    if (!high) return;
    std::optional<std::string> low = CheckedAlarmLimit(*this, m_setup.nLowLimit);
    if (!low) return;
    m_strHighLimit = *high;
    m_strLowLimit = *low;
    m_bLimitsFailed = false;
    // Each limit is a write of its own, sent again at once while nothing answers: the high one
    // first, the low one once the high one is done.
    m_eLowLimit = ELowLimit::AwaitsHigh;
    QueueWrite(kCmdWriteHighLimit, EWriteRepeat::UntilAcknowledged);
}

void CAlarmInputDlg::QueueLowLimit()
{
    m_eLowLimit = ELowLimit::Sent;
    QueueWrite(kCmdWriteLowLimit, EWriteRepeat::UntilAcknowledged);
}

void CAlarmInputDlg::OnAlarmHighSetting()
{
    QueueLimitAlone(true);
}

void CAlarmInputDlg::OnAlarmLowSetting()
{
    QueueLimitAlone(false);
}

void CAlarmInputDlg::QueueLimitAlone(bool high)
{
    int field = high ? m_setup.nHighLimit : m_setup.nLowLimit;
    // An empty field where the module's limit was never shown: the limit is missing, not mistyped.
    if (GetDlgItemText(field).empty() && !Known(high ? kCmdReadHighLimit : kCmdReadLowLimit)) {
        SetDlgItemText(m_setup.nStatus, kLimitNotRead);
        return;
    }
    std::optional<std::string> limit = CheckedAlarmLimit(*this, field);
    if (!limit) return;
    (high ? m_strHighLimit : m_strLowLimit) = *limit;
    QueueWrite(high ? kCmdWriteHighLimit : kCmdWriteLowLimit);
}

void CAlarmInputDlg::OnAlarmTypeSetting()
{
    // Typed text that is none of the three modes has no command.
    int row = GetDlgItemAs<CComboBox>(m_setup.nAlarmMode)->GetCurSel();
    if (row < 0 || row >= static_cast<int>(std::size(kAlarmModeBodies))) return;
    m_strAlarmModeBody = kAlarmModeBodies[row];
    QueueWrite(kCmdWriteAlarmMode);
}

void CAlarmInputDlg::OnAlarmClear()
{
    QueueWrite(kCmdClearAlarm);
}

void CAlarmInputDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    int lamp = m_lamps.HitTest(point);
    if (lamp < 0) return;
    // The outputs the click goes from: those of a write still pending (the operator's), else the
    // module's as "@AADI" reported them; a pair of no row has no state to switch from. Not known,
    // they read as the lamps show them, and the core keeps the write from going out.
    std::optional<std::string> reported = ReportedOutputs();
    int bits = reported ? RowOfCode(kOutputPairs, *reported) : 0;
    if (bits < 0) return;
    if (WritePending(kCmdWriteOutputs)) bits = (m_bDoState[0] ? 1 : 0) + (m_bDoState[1] ? 2 : 0);
    if (nFlags == MK_LBUTTON) bits ^= 1 << lamp;
    if (!QueueWrite(kCmdWriteOutputs)) {
        ShowModuleOutputs();
        return;
    }
    for (size_t i = 0; i < m_bDoState.size(); ++i) m_bDoState[i] = ((bits >> i) & 1) != 0;
    // The outputs as the click leaves them, whatever a read in flight reports meanwhile; the lamps
    // follow the module at the next output read, not the click.
    m_strOutputBody = "DO" + CodeOfRow(kOutputPairs, bits);
}

std::optional<std::string> CAlarmInputDlg::ReportedOutputs() const
{
    std::optional<std::string> state = Reported(kCmdReadOutputs);
    if (!state || state->size() < kOutputsLength) return std::nullopt;
    return state->substr(1, 2);
}

void CAlarmInputDlg::ShowModuleOutputs()
{
    // While a click's write is pending, the lamps and the states it goes from stay the operator's.
    if (WritePending(kCmdWriteOutputs)) return;
    std::optional<std::string> outputs = ReportedOutputs();
    // Not known, the lamps look as before the first read: both off.
    int bits = outputs ? RowOfCode(kOutputPairs, *outputs) : 0;
    if (bits < 0) {
        if (!m_setup.bOtherOutputsDarkenLamps) return;
        bits = 0;
    }
    for (size_t i = 0; i < m_bDoState.size(); ++i) {
        m_bDoState[i] = ((bits >> i) & 1) != 0;
        m_lamps.Show(static_cast<int>(i), m_bDoState[i]);
    }
}

// The outputs and the alarm mode: "Ready!" once heard, "Error!" once refused or given up; then
// their controls show the module's state again.
void CAlarmInputDlg::ReadOutputWrite(int last)
{
    std::optional<std::string> state = Reported(kCmdReadOutputs);
    EWriteAnswer answer = SettleWrite(last);
    ShowOutcome(m_setup.nStatus, answer);
    SetCommand(kCmdBackToPoll);
    bool outputs = last == kCmdWriteOutputs;
    // The outputs heard are what the module holds (the body's pair after "DO"), beside the mode as
    // last reported; a mode heard is known once read again.
    if (answer == EWriteAnswer::Heard && outputs && state)
        Report(kCmdReadOutputs, state->substr(0, 1) + m_strOutputBody.substr(2));
    if (WritePending(last)) return;
    ShowModuleOutputs();
    // Failed, the box shows the module's mode: as last reported, or as the next "@AADI" reports it
    // (given up, the module may have taken it).
    if (!outputs && WriteFailed(answer)) {
        m_bModeAwaited = true;
        ShowModuleMode(Reported(kCmdReadOutputs));
    }
}

void CAlarmInputDlg::ShowOutcome(int nField, EWriteAnswer answer)
{
    if (answer == EWriteAnswer::Heard) {
        SetDlgItemText(nField, "Ready!");
    } else if (WriteFailed(answer)) {
        SetDlgItemText(nField, "Error!");
    }
}

std::optional<std::string> CAlarmInputDlg::DioState(size_t length) const
{
    // The places a reader reads, whatever follows them: the reply has no fixed length.
    std::optional<std::string> state = ReplyData(Shaped('!', [length](const std::string& data) {
        return HoldsAtPlaces(data, std::string(length, 'H'));
    }));
    if (state) state->resize(length);
    return state;
}

EReadAnswer CAlarmInputDlg::ReadDioAnswer(int nRead)
{
    std::optional<std::string> state = DioState(kOutputsLength);
    EReadAnswer answer = EReadAnswer::Fits;
    if (state || nRead == kCmdReadOutputs) {
        answer = ReadAnswer(nRead, state);
    } else {
        // The status digit alone answers the mode read, and reports no outputs.
        answer = ReadAnswer(nRead, DioState(kModeLength).has_value());
        if (answer == EReadAnswer::Fits) Forget(kCmdReadOutputs);
    }
    return answer;
}

void CAlarmInputDlg::ShowModuleMode(const std::optional<std::string>& state)
{
    int mode = state ? CharAt(*state, 0) - '0' : -1;
    if (mode < 0 || mode > 2 || WritePending(kCmdWriteAlarmMode)) return;
    GetDlgItemAs<CComboBox>(m_setup.nAlarmMode)->SetCurSel(mode);
    m_bModeAwaited = false;
}

void CAlarmInputDlg::ReadAlarmModeReply()
{
    std::optional<std::string> state = DioState(kModeLength);
    ShowModuleMode(state);
    EReadAnswer answer = ReadDioAnswer(kCmdReadAlarmMode);
    // The same "@AADI" reply carries the outputs.
    ShowModuleOutputs();
    if (m_setup.eModeRead == EModeRead::UntilAcknowledged) {
        bool again = answer == EReadAnswer::AskAgain;
        SetCommand(again ? kCmdReadAlarmMode : kCmdBackToPoll);
        if (!again) SetStartup(false);
        return;
    }
    SetDlgItemText(m_setup.nStatus, state ? "Ready!" : "Error!");
    SetCommand(kCmdBackToPoll);
    SetStartup(false);
}

void CAlarmInputDlg::ShowModuleLimit(bool high)
{
    if (WritePending(high ? kCmdWriteHighLimit : kCmdWriteLowLimit)) return;
    SetDlgItemText(high ? m_setup.nHighLimit : m_setup.nLowLimit,
                   Reported(high ? kCmdReadHighLimit : kCmdReadLowLimit).value_or(""));
}

void CAlarmInputDlg::ReadLimitReply(int last)
{
    std::optional<std::string> limit = ReplyData(Shaped('!', IsFixedWidthValue));
    bool known = Known(last);
    // Asked again while tries are left; its refusal, or its last try not answered, and the reads
    // go on without it (lost, it comes back by itself).
    if (ReadAnswer(last, limit) == EReadAnswer::AskAgain) {
        SetCommand(last);
        return;
    }
    bool high = last == kCmdReadHighLimit;
    // The low limit follows the high one while it is not known: at once after the high one's
    // reply; after a high one the module did not answer, the readings go first. A lost limit read
    // that came back alone returns to the polls.
    bool lowNext = high && !Known(kCmdReadLowLimit);
    if (m_nLimitRead == last) m_nLimitRead = 0;
    if (lowNext) m_nLimitRead = kCmdReadLowLimit;
    SetCommand(lowNext && limit ? kCmdReadLowLimit : kCmdBackToPoll);
    // The module's limit; one it no longer reports empties its field (a field it never filled
    // keeps what the operator typed).
    if (limit || known) ShowModuleLimit(high);
}

void CAlarmInputDlg::ReadOutputsReply()
{
    std::optional<std::string> state = DioState(kOutputsLength);
    // Asked again while tries are left (the reading waits meanwhile); a refusal will not change
    // by asking again, so it, or the last try not answered, lets the cycle go on. Refused or given
    // up, the outputs are unknown: the lamps look as before the first read.
    bool again = ReadDioAnswer(kCmdReadOutputs) == EReadAnswer::AskAgain;
    SetCommand(again ? kCmdReadOutputs : kCmdBackToPoll);
    ShowModuleOutputs();
    // Its status digit is the alarm mode, which the box takes while it awaits the module's (the
    // opening read lost, a mode write failed); a mode read lost is answered by it.
    if (state && m_bModeAwaited) ShowModuleMode(state);
    if (state && (!AnsweredSinceOpening(kCmdReadAlarmMode) || ReadLost(kCmdReadAlarmMode)))
        ReadAnswer(kCmdReadAlarmMode, state);
    // The module's own reply shows as it came (a refusal too); any other, as silence.
    std::optional<std::string> own = state       ? ReplyData(Whole('!'))
                                     : Refused() ? ReplyData(Whole('?'))
                                                 : std::nullopt;
    SetDlgItemText(m_setup.nStatus, own.value_or(kNoReply));
}

// A limit write: its answer settles it. Heard, the module holds the limit; refused or given up,
// its field shows the module's limit again. Written alone, "Ready!" once heard, else "Error!";
// written in turn with the other limit, "Ready" once both are heard, "Error!" once one failed, and
// nothing while one is still sent again.
void CAlarmInputDlg::ReadLimitWrite(int last)
{
    SetCommand(kCmdBackToPoll);
    bool high = last == kCmdWriteHighLimit;
    // Once the high limit is done, another request goes between it and the low one: the two
    // acknowledgements are alike.
    EWriteAnswer answer = SettleWrite(last);
    if (high && m_eLowLimit == ELowLimit::AwaitsHigh && answer != EWriteAnswer::NotHeard)
        m_eLowLimit = ELowLimit::AfterNextReply;
    if (answer == EWriteAnswer::Heard) {
        Report(high ? kCmdReadHighLimit : kCmdReadLowLimit, high ? m_strHighLimit : m_strLowLimit);
    } else if (WriteFailed(answer) && !WritePending(last)) {
        // Refused, the module keeps its limit; given up, it may hold either: read it again.
        ShowModuleLimit(high);
        if (!Known(high ? kCmdReadHighLimit : kCmdReadLowLimit)) m_nLimitRead = kCmdReadHighLimit;
    }
    if (m_setup.eLimitWrite == ELimitWrite::EachAlone) {
        ShowOutcome(m_setup.nStatus, answer);
        return;
    }
    m_bLimitsFailed = m_bLimitsFailed || WriteFailed(answer);
    if (m_bLimitsFailed) {
        SetDlgItemText(m_setup.nStatus, "Error!");
    } else if (!WritePending(kCmdWriteHighLimit) && !WritePending(kCmdWriteLowLimit)) {
        SetDlgItemText(m_setup.nStatus, "Ready");
    }
}

// Not heard, the clear goes out again once the module has answered a poll; its failure shows only
// once it is refused or given up.
void CAlarmInputDlg::ReadClearReply()
{
    EWriteAnswer answer = SettleWrite(kCmdClearAlarm);
    bool heard = answer == EWriteAnswer::Heard;
    // Heard or given up, the outputs are unknown until read again.
    ShowModuleOutputs();
    if (m_setup.eClearReply == EClearReply::ShowsOutcome) {
        if (heard || WriteFailed(answer))
            SetDlgItemText(m_setup.nStatus, heard ? "报警清除成功!" : "报警清除失败!");
        SetCommand(kCmdBackToPoll);
        return;
    }
    SetCommand(heard ? kCmdBackToPoll : kCmdReadLowLimit);
}

void CAlarmInputDlg::ReadChannelType()
{
    // A code of no row leaves the row.
    std::optional<std::string> code =
        ChannelCodeOfReplyData(ReplyData(Lead('!')).value_or(""), m_nReadChannel);
    // A read that names no channel (the box has no row) leaves nothing to miss: whatever comes
    // answers it.
    ReadAnswer(kCmdChannelRead, m_nReadChannel < 0 || code.has_value());
    int row = code ? RowOfCode(*m_setup.pTypeCodes, *code) : -1;
    SetCommand(kCmdBackToPoll);
    if (row < 0) return;
    // A type the operator is writing to that channel stays shown.
    bool writing = (WritePending(kCmdChannelWrite) && m_nChannelWriteChannel == m_nReadChannel) ||
                   (WritePending(kCmdFollowWrite) && m_follow.nStep == m_nReadChannel);
    if (!writing) GetDlgItemAs<CComboBox>(m_setup.nChannelType)->SetCurSel(row);
}

bool CAlarmInputDlg::ReadSharedReply()
{
    if (m_eLowLimit == ELowLimit::AfterNextReply) QueueLowLimit();
    int last = LastCommand();
    switch (last) {
    case kCmdReadMask:
        ReadMaskReply();
        break;
    case kCmdReadAlarmMode:
        ReadAlarmModeReply();
        break;
    case kCmdReadHighLimit:
    case kCmdReadLowLimit:
        ReadLimitReply(last);
        break;
    case kCmdReadOutputs:
        ReadOutputsReply();
        break;
    case kCmdWriteHighLimit:
    case kCmdWriteLowLimit:
        ReadLimitWrite(last);
        break;
    case kCmdWriteOutputs:
    case kCmdWriteAlarmMode:
        ReadOutputWrite(last);
        break;
    case kCmdWriteMask:
        ReadMaskWrite();
        break;
    case kCmdClearAlarm:
        ReadClearReply();
        break;
    case kCmdChannelRead:
        ReadChannelType();
        break;
    case kCmdChannelWrite:
    case kCmdFollowWrite:
        ReadChannelWrite(last);
        break;
    default:
        return false;
    }
    SetLastCommand(kLastNone);
    return true;
}

std::optional<std::vector<std::string>> CAlarmInputDlg::PollReadings(int count) const
{
    // The reply's own form decides how it is cut, whatever format the row lists.
    std::optional<std::string> data = ReplyData(Lead('>'));
    if (!data) return std::nullopt;
    return ReadingsOfShape(*data, count, EReadingForm::AsData);
}

void CAlarmInputDlg::JudgePoll(bool bReadingsFit)
{
    // Every other request names itself in LastCommand() when it goes out; the poll leaves none.
    if (LastCommand() == kCmdPoll)
        ReadAnswer(kCmdPoll, bReadingsFit ? ReplyData(Lead('>')) : std::nullopt);
}

std::string CAlarmInputDlg::AlarmRequest() const
{
    // The "@AA" requests: a fixed part, then the member that holds the rest (none: nothing more).
    static const struct {
        int nCommand;
        const char* pszBody;
        std::string CAlarmInputDlg::*pTail;
    } kRequests[] = {
        {kCmdReadHighLimit, "RH", nullptr},
        {kCmdReadLowLimit, "RL", nullptr},
        {kCmdReadOutputs, "DI", nullptr},
        {kCmdReadAlarmMode, "DI", nullptr},
        {kCmdWriteHighLimit, "HI", &CAlarmInputDlg::m_strHighLimit},
        {kCmdWriteLowLimit, "LO", &CAlarmInputDlg::m_strLowLimit},
        {kCmdWriteOutputs, "", &CAlarmInputDlg::m_strOutputBody},
        {kCmdWriteAlarmMode, "", &CAlarmInputDlg::m_strAlarmModeBody},
        {kCmdClearAlarm, "CA", nullptr},
    };
    for (const auto& request : kRequests) {
        if (request.nCommand == Command())
            return Request('@', request.pszBody + (request.pTail ? this->*request.pTail : ""));
    }
    return "";
}

std::string CAlarmInputDlg::SharedRequest()
{
    std::string request = AlarmRequest();
    switch (Command()) {
    case kCmdBackToPoll:
        SetCommand(kCmdPoll);
        return Request('#', "");
    case kCmdReadMask:
        request = Request('$', "6");
        break;
    case kCmdWriteMask:
        // The boxes as they stand when the write goes out (after the module's mask was read).
        request = Request('$', "5" + MaskWriteGoesOut());
        break;
    case kCmdChannelRead:
        request = Request('$', Format("8C%d", m_nReadChannel));
        break;
    case kCmdChannelWrite:
        request = ChannelTypeWrite(m_nChannelWriteChannel, m_nChannelWriteRow);
        break;
    case kCmdFollowWrite:
        m_follow.Sent();
        m_nFollowSentChannel = m_follow.nStep;
        request = ChannelTypeWrite(m_follow.nStep, m_nFollowTypeRow);
        break;
    default:
        break;
    }
    if (!request.empty()) SetLastCommand(Command());
    return request;
}
