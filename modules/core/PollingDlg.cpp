#include "PollingDlg.h"

#include "AsciiCommand.h"
#include "AsciiReply.h"
#include "Clock.h"
#include "HexText.h"
#include "LinkTable.h"
#include "ModuleCodes.h"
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
    if (nIDEvent != m_nTimerId || TicksHeld()) return;
    for (auto& [nRead, lost] : m_lostReads) ++lost.nTicks;
    ++m_nTicksSinceSend;
    PollStep();
}

void CPollingDlg::QueueLostReads()
{
    DWORD now = GetTickCount();
    long period = static_cast<long>(TimerPeriod(m_nTimerId));
    // Ticks never come faster than their period, so either measure is a lower bound.
    auto waited = [&](int ticks, DWORD since) {
        return ticks * period >= static_cast<long>(kLostReadPeriodMs) ||
               now - since >= kLostReadPeriodMs;
    };
    bool idle = m_nTicksSinceSend * period >= static_cast<long>(kLostReadPeriodMs);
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

bool CPollingDlg::ApplyQueuedCommand()
{
    if (m_exchange.bPollAnswered) {
        for (int nCommand : m_heldWrites) QueueCommand(nCommand);
        m_heldWrites.clear();
        m_exchange.bPollAnswered = false;
    }
    if (m_bStartup) return false;
    if (!m_bQueuePinned) QueueLostReads();
    // A write whose read was lost since it was asked for would carry a value nobody knows now.
    std::erase_if(m_queue, [this](int nCommand) {
        bool stale = m_pendingWrites.contains(nCommand) && !WriteGrounded(nCommand);
        if (stale) m_pendingWrites.erase(nCommand);
        return stale;
    });
    if (!m_chosenStep) m_chosenStep = m_nCommand;
    m_displacedStep.reset();
    if (m_queue.empty()) return false;
    if (m_lostReads.contains(m_queue.front())) m_displacedStep = m_chosenStep;
    m_nCommand = m_queue.front();
    m_queue.pop_front();
    m_bQueuePinned = false;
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
    if (!m_pendingWrites.contains(m_nCommand)) return std::nullopt;
    return m_nCommand;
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

void CPollingDlg::DeclareWrite(int nWrite, std::initializer_list<int> reads)
{
    m_writeSources.insert_or_assign(nWrite, std::vector<int>(reads));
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
           all(m_writeGates, [this](int nRead) { return AnsweredSinceOpening(nRead); });
}

std::optional<std::string> CPollingDlg::Reported(int nRead) const
{
    auto reported = m_reported.find(nRead);
    if (reported == m_reported.end()) return std::nullopt;
    return reported->second;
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
    SPendingWrite& write = m_pendingWrites[nCommand];
    // Whatever the fault, silence included, a write goes out kWriteTries times at most; a step
    // once, and one whose read was lost meanwhile no more.
    if (++write.nMisses >= kWriteTries || write.eRepeat == EWriteRepeat::Once ||
        !WriteGrounded(nCommand)) {
        m_pendingWrites.erase(nCommand);
        return EWriteAnswer::GivenUp;
    }
    if (write.eRepeat == EWriteRepeat::UntilAcknowledged) {
        QueueCommand(nCommand);
    } else if (std::ranges::find(m_heldWrites, nCommand) == m_heldWrites.end()) {
        m_heldWrites.push_back(nCommand);
    }
    return answer;
}

EReadAnswer CPollingDlg::ReadAnswer(int nRead, bool bFits)
{
    if (bFits) {
        m_reported.try_emplace(nRead);
        m_answeredReads.insert(nRead);
    } else if (Refused()) {
        // The module's answer, but it reports nothing: a write carries no value of it.
        m_reported.erase(nRead);
    }
    if (bFits || Refused()) {
        m_readMisses.erase(nRead);
        m_lostReads.erase(nRead);
        return bFits ? EReadAnswer::Fits : EReadAnswer::GoOn;
    }
    // A read lost already had its one send.
    if (auto lost = m_lostReads.find(nRead); lost != m_lostReads.end()) {
        lost->second.bAnsweredSince = false;
        return EReadAnswer::GoOn;
    }
    if (++m_readMisses[nRead] < kWriteTries) return EReadAnswer::AskAgain;
    m_readMisses.erase(nRead);
    m_lostReads[nRead] = {.dwSince = GetTickCount()};
    m_reported.erase(nRead);
    return EReadAnswer::GoOn;
}

EReadAnswer CPollingDlg::ReadAnswer(int nRead, std::optional<std::string> reported)
{
    EReadAnswer answer = ReadAnswer(nRead, reported.has_value());
    if (reported) Report(nRead, std::move(*reported));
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

void CPollingDlg::NoteAnswer()
{
    for (auto& [nRead, lost] : m_lostReads) lost.bAnsweredSince = true;
}

void CPollingDlg::WaitOutMiss()
{
    if (!m_miss) return;
    DWORD since = GetTickCount() - m_miss->dwAt;
    if (since < m_miss->nTimeoutMs) Sleep(m_miss->nTimeoutMs - since);
    m_miss.reset();
}

void CPollingDlg::NoteMiss(WORD timeoutMs)
{
    m_miss = SMiss{GetTickCount(), timeoutMs};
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
        WaitOutMiss();
        NoteSend();
        answered = Link().Send_Receive_Ascii(static_cast<BYTE>(m_nPort), request.c_str(), reply,
                                             timeoutMs, 0, &length) == 0;
        // No whole reply ended by its CR: the time-out passed, the reply was cut or the line lost.
        if (!answered) NoteMiss(timeoutMs);
    }
    reply[sizeof reply - 1] = '\0';
    m_exchange = {.strRequest = request, .bNothingCame = !answered || reply[0] == '\0'};
    m_bSomethingCame = m_bSomethingCame || !m_exchange.bNothingCame;
    m_exchange.nWrite = WriteGoingOut();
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
        WaitOutMiss();
        NoteSend();
        answered = ExchangeRtu(static_cast<BYTE>(m_nPort), request, timeoutMs, reply);
        // Silence, or a frame cut or spoilt: the time-out passed without a whole frame.
        if (!IsWholeRtuFrame(reply)) NoteMiss(timeoutMs);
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
                  .bRtuRead = IsRtuRead(request),
                  .nWrite = WriteGoingOut()};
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
