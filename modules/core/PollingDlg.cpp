#include "PollingDlg.h"

#include "AsciiCommand.h"
#include "AsciiReply.h"
#include "Clock.h"
#include "HexText.h"
#include "LineWait.h"
#include "LinkTable.h"
#include "ModuleCodes.h"
#include "Shell.h"
#include "Strings.h"

#include <algorithm>
#include <string_view>
#include <utility>

CPollingDlg::CPollingDlg(UINT nIDTemplate, ELinkKind eLink, UINT_PTR nTimerId)
    : CDialog(nIDTemplate), m_nTimerId(nTimerId), m_eLink(eLink)
{
    if (CMainFrame* frame = GetMainFrame()) m_nPort = frame->m_nComPort;
}

void CPollingDlg::OnTimer(UINT_PTR nIDEvent)
{
    // While the line waits out a miss, a tick sends nothing.
    if (nIDEvent != m_nTimerId || TicksHeld() || line_wait::Waiting(m_nPort)) return;
    for (auto& [nRead, lost] : m_lostReads) ++lost.nTicks;
    for (int nCommand : m_heldWrites) ++m_pendingWrites[nCommand].nHeldTicks;
    ++m_nTicksSinceSend;
    PollStep();
}

bool CPollingDlg::PeriodPassed(int ticks, DWORD since, DWORD periodMs) const
{
    // Ticks never come faster than their period, so either measure is a lower bound.
    long period = static_cast<long>(TimerPeriod(m_nTimerId));
    return ticks * period >= static_cast<long>(periodMs) || GetTickCount() - since >= periodMs;
}

void CPollingDlg::QueueLostReads()
{
    DWORD now = GetTickCount();
    auto waited = [this](int ticks, DWORD since) {
        return PeriodPassed(ticks, since, kLostReadPeriodMs);
    };
    bool idle = waited(m_nTicksSinceSend, now);
    for (auto& [nRead, lost] : m_lostReads) {
        // A dialog idle that long sent nothing since any read was lost: all are due.
        bool due =
            lost.bAnsweredSince ? !lost.bAskedAgain || waited(lost.nTicks, lost.dwSince) : idle;
        if (!due) continue;
        if (std::ranges::find(m_queue, nRead) != m_queue.end()) continue;
        lost = {.bAskedAgain = true, .dwSince = now};
        m_queue.push_back(nRead);
    }
}

void CPollingDlg::QueueCommand(int nCommand)
{
    if (m_bQueuePinned) return;
    std::erase(m_queue, nCommand);
    m_queue.push_back(nCommand);
}

void CPollingDlg::QueuePinnedCommand(int nCommand)
{
    // Only a newer pinned request takes the place of a pinned one.
    if (m_bQueuePinned) m_queue.pop_front();
    std::erase(m_queue, nCommand);
    m_queue.push_front(nCommand);
    m_bQueuePinned = true;
}

bool CPollingDlg::QueueMayGoOut(EReadAnswer verdict) const
{
    // A pinned request is the queued configuration.
    bool configuration = m_bQueuePinned;
    switch (m_eQueueRule) {
    case EQueueRule::Always:
        return true;
    case EQueueRule::AfterReadSettled:
        return verdict != EReadAnswer::AskAgain &&
               (!configuration || verdict == EReadAnswer::Fits || Refused());
    case EQueueRule::AfterAnsweredPoll:
        return configuration || ModuleAnswered();
    case EQueueRule::AfterAnsweredExchange:
        return !NothingCame() && (!m_exchange.bRtuRead || RtuData());
    case EQueueRule::UnlessReadGoesOn:
        return verdict != EReadAnswer::GoOn;
    }
    return true;
}

bool CPollingDlg::QueueMayGoOut(EWriteAnswer answer) const
{
    bool answered = answer == EWriteAnswer::Heard || answer == EWriteAnswer::Refused;
    return QueueMayGoOut(answered ? EReadAnswer::Fits : EReadAnswer::AskAgain);
}

std::optional<int> CPollingDlg::QueuedCommand() const
{
    if (m_queue.empty()) return std::nullopt;
    return m_queue.front();
}

void CPollingDlg::ReleaseHeldWrites()
{
    bool answered = std::exchange(m_exchange.bPollAnswered, false);
    std::erase_if(m_heldWrites, [this, answered](int nCommand) {
        const SPendingWrite& write = m_pendingWrites[nCommand];
        if (answered && WriteGrounded(nCommand)) {
            QueueCommand(nCommand);
            return true;
        }
        // A module that answers nothing for that long, or a read the write carries that does not
        // come back, ends it: a write has an end, and its dialog says so.
        if (!PeriodPassed(write.nHeldTicks, write.dwHeldSince, kHeldWriteMs)) return false;
        DropStaleWrite(nCommand);
        return true;
    });
}

void CPollingDlg::Hold(int nCommand)
{
    if (std::ranges::find(m_heldWrites, nCommand) != m_heldWrites.end()) return;
    SPendingWrite& write = m_pendingWrites[nCommand];
    write.nHeldTicks = 0;
    write.dwHeldSince = GetTickCount();
    m_heldWrites.push_back(nCommand);
}

void CPollingDlg::DropStaleWrite(int nCommand)
{
    m_pendingWrites.erase(nCommand);
    WriteDropped(nCommand);
}

bool CPollingDlg::ApplyQueuedCommand()
{
    ReleaseHeldWrites();
    if (m_bStartup) return false;
    if (!m_bQueuePinned) QueueLostReads();
    // A write whose read was lost since it was asked for would carry a value nobody knows now: it
    // waits, held, until the read is answered again.
    std::erase_if(m_queue, [this](int nCommand) {
        bool stale = m_pendingWrites.contains(nCommand) && !WriteGrounded(nCommand);
        if (stale) Hold(nCommand);
        return stale;
    });
    if (!m_chosenStep) m_chosenStep = m_nCommand;
    m_displacedStep.reset();
    m_writeTaken.reset();
    if (m_queue.empty()) return false;
    if (m_lostReads.contains(m_queue.front())) m_displacedStep = m_chosenStep;
    m_nCommand = m_queue.front();
    m_queue.pop_front();
    m_bQueuePinned = false;
    if (m_pendingWrites.contains(m_nCommand)) m_writeTaken = m_nCommand;
    return true;
}

void CPollingDlg::DropQueuedCommand()
{
    if (m_bQueuePinned) ConfigurationDropped();
    for (int nCommand : m_queue) m_pendingWrites.erase(nCommand);
    m_queue.clear();
    m_bQueuePinned = false;
}

std::optional<int> CPollingDlg::WriteGoingOut() const
{
    if (m_pendingWrites.contains(m_nCommand)) return m_nCommand;
    // The write the queue gave this tick, where the dialog moved its step on before sending it.
    if (m_writeTaken && m_pendingWrites.contains(*m_writeTaken)) return m_writeTaken;
    return std::nullopt;
}

bool CPollingDlg::QueueWrite(int nCommand, EWriteRepeat eRepeat, SReplyShape ack,
                             std::optional<SReplyShape> declined)
{
    if (m_bQueuePinned || !WriteGrounded(nCommand)) return false;
    std::erase(m_heldWrites, nCommand);
    m_pendingWrites[nCommand] = {eRepeat, 0};
    m_acks.insert_or_assign(nCommand, SWriteReplies{std::move(ack), std::move(declined)});
    QueueCommand(nCommand);
    return true;
}

void CPollingDlg::DeclareWrite(int nWrite, std::initializer_list<int> reads,
                               std::initializer_list<int> changes)
{
    m_writeSources.insert_or_assign(nWrite, std::vector<int>(reads));
    m_writeChanges.insert_or_assign(nWrite, std::vector<int>(changes));
}

void CPollingDlg::DeclareCycleReads(std::initializer_list<int> reads)
{
    m_cycleReads.insert(reads);
}

void CPollingDlg::DeclareWriteAfter(int nWrite, std::initializer_list<int> reads)
{
    m_writeGates.insert_or_assign(nWrite, std::vector<int>(reads));
}

bool CPollingDlg::WriteGrounded(int nWrite) const
{
    auto all = [nWrite](const std::map<int, std::vector<int>>& table, auto holds) {
        auto reads = table.find(nWrite);
        return reads == table.end() || std::ranges::all_of(reads->second, holds);
    };
    return all(m_writeSources, [this](int nRead) { return Known(nRead); }) &&
           all(m_writeGates,
               [this](int nRead) { return AnsweredSinceOpening(nRead) && !ReadLost(nRead); });
}

std::string CPollingDlg::KeyOf(const std::string& request) const
{
    if (m_eLink == ELinkKind::Rtu) return Remove(Mid(Remove(request, ' '), 2), ' ');
    std::string text = request.ends_with('\r') ? WithoutCr(request) : request;
    if (m_bChecksumSeen && text.size() > 3 && EndsInItsChecksum(text)) text.resize(text.size() - 2);
    return Left(text, 1) + Mid(text, 3);
}

std::string CPollingDlg::KeyOfRead(int nRead) const
{
    if (std::optional<std::string> now = RequestNow(nRead)) return KeyOf(*now);
    if (m_readsOfManyKeys.contains(nRead)) {
        ReportProgramFault(Format("read %d went out for several channels or slots, and its dialog "
                                  "does not say which one it reads now (RequestNow)",
                                  nRead));
    }
    auto key = m_readKeys.find(nRead);
    // A read that never went out has no value but what a write reports for it.
    return key != m_readKeys.end() ? key->second : Format("\x01%d", nRead);
}

std::optional<std::string> CPollingDlg::Reported(int nRead) const
{
    auto reported = m_values.find(KeyOfRead(nRead));
    if (reported == m_values.end()) return std::nullopt;
    return reported->second;
}

void CPollingDlg::Report(int nRead, std::string value)
{
    m_values.insert_or_assign(KeyOfRead(nRead), std::move(value));
}

void CPollingDlg::Forget(int nRead)
{
    m_values.erase(KeyOfRead(nRead));
}

std::vector<std::string> CPollingDlg::KeysChangedBy(int nWrite) const
{
    std::vector<std::string> keys;
    if (auto reads = m_writeChanges.find(nWrite); reads != m_writeChanges.end()) {
        for (int nRead : reads->second) keys.push_back(KeyOfRead(nRead));
    }
    return keys;
}

void CPollingDlg::DropWrite(int nCommand)
{
    std::erase(m_queue, nCommand);
    std::erase(m_heldWrites, nCommand);
    m_pendingWrites.erase(nCommand);
}

EWriteAnswer CPollingDlg::RtuWriteAnswer() const
{
    if (!ReplyCame()) return EWriteAnswer::NotHeard;
    std::vector<BYTE> request = HexTextToBytes(m_exchange.strRequest);
    std::vector<BYTE> reply = HexTextToBytes(m_exchange.strReply);
    if (RtuReplyAnswers(request, reply)) return EWriteAnswer::Heard;
    return m_exchange.bException ? EWriteAnswer::Refused : EWriteAnswer::NotHeard;
}

EWriteAnswer CPollingDlg::WriteAnswer(int nCommand) const
{
    if (m_eLink == ELinkKind::Rtu) return RtuWriteAnswer();
    auto found = m_acks.find(nCommand);
    SWriteReplies replies = found != m_acks.end() ? found->second : SWriteReplies{Ack(), {}};
    if (ReplyData(replies.ack)) return EWriteAnswer::Heard;
    bool refused = Refused() || (replies.declined && ReplyData(*replies.declined));
    return refused ? EWriteAnswer::Refused : EWriteAnswer::NotHeard;
}

EWriteAnswer CPollingDlg::SettleWrite(int nCommand)
{
    bool sentNow = m_exchange.nWrite == nCommand;
    EWriteAnswer answer = JudgeWrite(nCommand);
    // Heard, the module holds what went out; given up, it may; refused, it keeps its own; not
    // heard yet, it goes out again with the same.
    if (sentNow && (answer == EWriteAnswer::Heard || answer == EWriteAnswer::GivenUp)) {
        for (const std::string& key : m_exchange.changed) m_values.erase(key);
    }
    if (sentNow) m_exchange.changed.clear();
    return answer;
}

EWriteAnswer CPollingDlg::JudgeWrite(int nCommand)
{
    EWriteAnswer answer = WriteAnswer(nCommand);
    // The write's own reply is no poll answered, and it is settled once.
    m_exchange.bPollAnswered = false;
    if (m_exchange.nWrite == nCommand) m_exchange.nWrite.reset();
    // A newer write to the same control waits already: it settles for itself.
    if (std::ranges::find(m_queue, nCommand) != m_queue.end()) return answer;
    if (answer != EWriteAnswer::NotHeard) {
        m_pendingWrites.erase(nCommand);
        return answer;
    }
    // Dropped while its reply was awaited (what it was asked for holds no longer): it goes out no
    // more, and the module may have taken it.
    auto pending = m_pendingWrites.find(nCommand);
    if (pending == m_pendingWrites.end()) return EWriteAnswer::GivenUp;
    SPendingWrite& write = pending->second;
    // Whatever the fault, silence included, a write goes out kWriteTries times at most; a step
    // once, and one whose read was lost meanwhile no more.
    if (++write.nMisses >= kWriteTries || write.eRepeat == EWriteRepeat::Once ||
        !WriteGrounded(nCommand)) {
        m_pendingWrites.erase(nCommand);
        return EWriteAnswer::GivenUp;
    }
    if (write.eRepeat == EWriteRepeat::UntilAcknowledged) {
        QueueCommand(nCommand);
    } else {
        Hold(nCommand);
    }
    return answer;
}

EReadAnswer CPollingDlg::ReadAnswer(int nRead, bool bFits)
{
    m_exchange.bUnjudgedRead = false;
    const std::string& key = m_exchange.strKey;
    if (auto last = m_readKeys.find(nRead); last != m_readKeys.end() && last->second != key)
        m_readsOfManyKeys.insert(nRead);
    m_readKeys.insert_or_assign(nRead, key);
    if (bFits) {
        m_values.try_emplace(key);
        m_answeredReads.insert(nRead);
        m_readMisses.erase(nRead);
        m_lostReads.erase(nRead);
        return EReadAnswer::Fits;
    }
    // A refusal is the module's answer, and reports nothing: the read is lost at once.
    bool refused = Refused();
    if (m_cycleReads.contains(nRead)) {
        // The cycle asks it again at its own pace; what it reported holds until the module
        // refuses it or misses it kWriteTries times in a row.
        if (refused || ++m_readMisses[nRead] >= kWriteTries) {
            m_readMisses.erase(nRead);
            m_values.erase(key);
        }
        return EReadAnswer::GoOn;
    }
    // A read lost already had its one send.
    if (!refused && !m_lostReads.contains(nRead) && ++m_readMisses[nRead] < kWriteTries)
        return EReadAnswer::AskAgain;
    Lose(nRead);
    return EReadAnswer::GoOn;
}

void CPollingDlg::Lose(int nRead)
{
    m_readMisses.erase(nRead);
    m_values.erase(m_readKeys[nRead]);
    if (auto lost = m_lostReads.find(nRead); lost != m_lostReads.end())
        lost->second.bAnsweredSince = false;
    else
        m_lostReads[nRead] = {.dwSince = GetTickCount()};
}

EReadAnswer CPollingDlg::ReadAnswer(int nRead, std::optional<std::string> reported)
{
    EReadAnswer answer = ReadAnswer(nRead, reported.has_value());
    if (reported) m_values.insert_or_assign(m_exchange.strKey, std::move(*reported));
    return answer;
}

bool CPollingDlg::Refused() const
{
    if (m_eLink == ELinkKind::Rtu) return ReplyCame() && m_exchange.bException;
    return ReplyData(Refusal()).has_value();
}

std::string CPollingDlg::Request(char lead, const std::string& body) const
{
    return Request(lead, body, m_bChecksum);
}

std::string CPollingDlg::Request(char lead, const std::string& body, bool checksum) const
{
    return AsciiCommand(lead, m_strAddress, body, checksum);
}

bool CPollingDlg::IsPollAnswer(std::string_view reply) const
{
    // An acknowledgement alone (">", "!AA") answers a write, never a read.
    if (reply.starts_with('>')) return reply.size() > 1;
    if (!reply.starts_with('!')) return false;
    if (reply.substr(1).starts_with(m_strAddress)) return reply.size() > 3;
    return m_bAddresslessStatus && reply.size() > 1;
}

void CPollingDlg::NoteSend()
{
    m_nTicksSinceSend = 0;
    m_chosenStep.reset();
}

void CPollingDlg::NoteRequest(const std::string& request, bool bRead)
{
    m_exchange.strKey = KeyOf(request);
    m_exchange.nWrite = WriteGoingOut();
    m_exchange.bUnjudgedRead = bRead && !m_exchange.nWrite;
    if (m_exchange.nWrite) m_exchange.changed = KeysChangedBy(*m_exchange.nWrite);
    m_writeTaken.reset();
}

void CPollingDlg::EnsureReadJudged()
{
    if (!std::exchange(m_exchange.bUnjudgedRead, false)) return;
    ReportProgramFault(Format("the reply to \"%s\" reached no reader of the core (ReadAnswer) "
                              "before the next request went out",
                              m_exchange.strRequest.c_str()));
}

void CPollingDlg::NoteAnswer()
{
    for (auto& [nRead, lost] : m_lostReads) lost.bAnsweredSince = true;
}

bool CPollingDlg::SendAscii(const std::string& framed, WORD timeoutMs)
{
    WORD length = 0;
    char reply[200] = {};
    std::string request = WithoutCr(framed);
    // A module whose checksum is on ends every reply in its digits, also the reply to a request
    // that goes without them; one whose checksum is off answers a request that carries digits
    // with its own. A request of a dialog whose checksum was never on can end in what looks like
    // digits ("$076C1").
    m_bChecksumSeen = m_bChecksumSeen || m_bChecksum;
    bool requestDigits = m_bChecksumSeen && EndsInItsChecksum(request);
    bool configuration = std::exchange(m_bConfigurationOut, false);
    bool answered = false;
    if (!request.empty()) {
        EnsureReadJudged();
        line_wait::BeforeSend(m_nPort, ELinkKind::Ascii, timeoutMs);
        NoteSend();
        answered = Link().Send_Receive_Ascii(static_cast<BYTE>(m_nPort), request.c_str(), reply,
                                             timeoutMs, 0, &length) == 0;
        // No whole reply ended by its CR: the time-out passed, the reply was cut or the line lost.
        if (!answered) line_wait::NoteMiss(m_nPort, timeoutMs);
    }
    reply[sizeof reply - 1] = '\0';
    m_exchange = {.strRequest = request, .bNothingCame = !answered || reply[0] == '\0'};
    m_bSomethingCame = m_bSomethingCame || !m_exchange.bNothingCame;
    NoteRequest(request, !request.empty() && !configuration);
    // To a request without digits the module whose checksum is on may answer either way: its
    // digits are taken off (and so checked) where they are there.
    bool digits = requestDigits || (m_bChecksum && EndsInItsChecksum(reply));
    // A reply whose checksum digits are missing or wrong was corrupted on the line: nothing in it
    // can be trusted, so it counts as none.
    if (!answered || (digits && !EndsInItsChecksum(reply))) return false;
    std::string_view text(reply);
    if (digits) text.remove_suffix(std::min<size_t>(2, text.size()));
    m_exchange.bAnswered = true;
    m_exchange.strReply = text;
    m_exchange.bPollAnswered = !configuration && !m_exchange.nWrite && IsPollAnswer(text);
    m_exchange.bModuleAnswered = ReplyOfShape(text, AnyReply(), m_strAddress).has_value();
    if (m_exchange.bPollAnswered || m_exchange.bModuleAnswered) NoteAnswer();
    return true;
}

bool CPollingDlg::SendRtu(const std::string& requestText, WORD timeoutMs, bool bInPart)
{
    std::vector<BYTE> reply;
    std::vector<BYTE> request = HexTextToBytes(requestText);
    // A request with no content would go out as a frame of CRC bytes alone.
    bool answered = false;
    if (request.size() > 1) {
        EnsureReadJudged();
        line_wait::BeforeSend(m_nPort, ELinkKind::Rtu, timeoutMs);
        NoteSend();
        answered = ExchangeRtu(static_cast<BYTE>(m_nPort), request, timeoutMs, reply);
        // Silence, or a frame cut or spoilt: the time-out passed without a whole frame.
        if (!IsWholeRtuFrame(reply)) line_wait::NoteMiss(m_nPort, timeoutMs);
    }
    // A read counts only when its reply fits it or is the module's refusal: any other frame
    // (noise, cut short, padded) carries no data of it.
    bool exception = answered && IsRtuException(request, reply);
    bool answers = answered && (exception || RtuReplyAnswers(request, reply) ||
                                (bInPart && RtuReplyAnswersInPart(request, reply)));
    if (IsRtuRead(request)) answered = answers;
    bool configuration = std::exchange(m_bConfigurationOut, false);
    bool ownData =
        answered && !exception && IsRtuRead(request) && !configuration && !WriteGoingOut();
    m_exchange = {.strRequest = requestText,
                  .bAnswered = answered,
                  .bNothingCame = reply.empty(),
                  .strReply = BytesToHexText(reply),
                  .bException = exception,
                  .bPollAnswered = ownData,
                  .bModuleAnswered = answers,
                  .bRtuRead = IsRtuRead(request)};
    NoteRequest(requestText, request.size() > 1 && !configuration);
    m_bSomethingCame = m_bSomethingCame || !m_exchange.bNothingCame;
    if (answered && RtuReplyAnswers(request, reply)) NoteAnswer();
    return answered;
}

std::optional<std::string> CPollingDlg::ReplyData(const SReplyShape& shape) const
{
    if (!ReplyCame() || m_eLink == ELinkKind::Rtu) return std::nullopt;
    return ReplyOfShape(m_exchange.strReply, shape, m_strAddress);
}

std::optional<std::string> CPollingDlg::RtuData() const
{
    if (!ReplyCame() || m_exchange.bException || m_eLink != ELinkKind::Rtu) return std::nullopt;
    std::string digits = Remove(m_exchange.strReply, ' ');
    return Mid(digits, 6, static_cast<int>(digits.size()) - 10);
}
