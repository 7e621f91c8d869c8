#include "PollingDlg.h"

#include "AsciiCommand.h"
#include "AsciiReply.h"
#include "HexText.h"
#include "LinkTable.h"
#include "ModuleCodes.h"
#include "Strings.h"

#include <algorithm>
#include <string_view>

CPollingDlg::CPollingDlg(UINT nIDTemplate, ELinkKind eLink, UINT_PTR nTimerId)
    : CDialog(nIDTemplate), m_nTimerId(nTimerId), m_eLink(eLink)
{
}

void CPollingDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == m_nTimerId) PollStep();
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
    if (m_queue.empty() || m_bStartup) return false;
    m_nCommand = m_queue.front();
    m_queue.pop_front();
    m_bQueuePinned = false;
    return true;
}

void CPollingDlg::DropQueuedCommand()
{
    for (int nCommand : m_queue) m_pendingWrites.erase(nCommand);
    m_queue.clear();
    m_bQueuePinned = false;
}

void CPollingDlg::QueueWrite(int nCommand, EWriteRepeat eRepeat, SReplyShape ack)
{
    if (m_bQueuePinned) return;
    std::erase(m_heldWrites, nCommand);
    m_pendingWrites[nCommand] = {eRepeat, 0};
    m_acks.insert_or_assign(nCommand, std::move(ack));
    QueueCommand(nCommand);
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
    auto ack = m_acks.find(nCommand);
    if (ReplyData(ack != m_acks.end() ? ack->second : Ack())) return EWriteAnswer::Heard;
    return Refused() ? EWriteAnswer::Refused : EWriteAnswer::NotHeard;
}

EWriteAnswer CPollingDlg::SettleWrite(int nCommand)
{
    EWriteAnswer answer = WriteAnswer(nCommand);
    // The write's own reply is no poll answered.
    m_exchange.bPollAnswered = false;
    // A newer write to the same control waits already: it settles for itself.
    if (std::ranges::find(m_queue, nCommand) != m_queue.end()) return answer;
    if (answer != EWriteAnswer::NotHeard) {
        m_pendingWrites.erase(nCommand);
        return answer;
    }
    SPendingWrite& write = m_pendingWrites[nCommand];
    // The module's own repeat goes on for as long as nothing at all comes back.
    bool repeat = write.eRepeat == EWriteRepeat::UntilAcknowledged;
    if (!(repeat && NothingCame()) && ++write.nMisses >= kWriteTries) {
        m_pendingWrites.erase(nCommand);
        return EWriteAnswer::GivenUp;
    }
    if (repeat) {
        QueueCommand(nCommand);
    } else if (std::ranges::find(m_heldWrites, nCommand) == m_heldWrites.end()) {
        m_heldWrites.push_back(nCommand);
    }
    return answer;
}

EReadAnswer CPollingDlg::ReadAnswer(int nRead, bool bFits, ESilentRead eSilence)
{
    if (bFits || Refused()) {
        m_readMisfits.erase(nRead);
        return bFits ? EReadAnswer::Fits : EReadAnswer::GoOn;
    }
    if (NothingCame() && eSilence == ESilentRead::AskAgain) return EReadAnswer::AskAgain;
    if (++m_readMisfits[nRead] < kWriteTries) return EReadAnswer::AskAgain;
    m_readMisfits.erase(nRead);
    return EReadAnswer::GoOn;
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
    bool answered =
        !request.empty() && Link().Send_Receive_Ascii(static_cast<BYTE>(m_nPort), request.c_str(),
                                                      reply, timeoutMs, 0, &length) == 0;
    reply[sizeof reply - 1] = '\0';
    m_exchange = {.strRequest = request, .bNothingCame = !answered || reply[0] == '\0'};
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
    // Some modules answer their poll with "!" and no address.
    m_exchange.bPollAnswered = text.starts_with('>') || text.starts_with('!');
    return true;
}

bool CPollingDlg::SendRtu(const std::string& requestText, WORD timeoutMs, bool bInPart)
{
    std::vector<BYTE> reply;
    std::vector<BYTE> request = HexTextToBytes(requestText);
    // A request with no content would go out as a frame of CRC bytes alone.
    bool answered =
        request.size() > 1 && ExchangeRtu(static_cast<BYTE>(m_nPort), request, timeoutMs, reply);
    // A read counts only when its reply fits it or is the module's refusal: any other frame
    // (noise, cut short, padded) carries no data of it.
    bool exception = answered && IsRtuException(request, reply);
    if (IsRtuRead(request))
        answered = answered && (RtuReplyAnswers(request, reply) || exception ||
                                (bInPart && RtuReplyAnswersInPart(request, reply)));
    m_exchange = {.strRequest = requestText,
                  .bAnswered = answered,
                  .bNothingCame = reply.empty(),
                  .strReply = BytesToHexText(reply),
                  .bException = exception,
                  .bPollAnswered = answered && !exception};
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

bool CPollingDlg::RtuReplyAnswersRead(const std::string& requestText) const
{
    return RtuReplyAnswers(HexTextToBytes(requestText), HexTextToBytes(m_exchange.strReply));
}
