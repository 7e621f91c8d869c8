// The tick-and-exchange core of every polling dialog, the module dialogs and the Modbus rack's
// pages alike: the request the next tick sends and the one whose reply it reads, the operator's
// queue, and the one exchange per tick with the link, with the rule that says whether a reply
// answers the request it came to.
#pragma once

#include "Dialog.h"
#include "ModuleDescriptor.h"
#include "PollTimer.h"
#include "ReadingFields.h"
#include "ReplyShape.h"

#include <array>
#include <deque>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The answer to a write, by the one rule every write of every dialog is judged by.
enum class EWriteAnswer {
    Heard,    // ASCII: the module's own acknowledgement of the request; Modbus: the reply the
              // function documents (the echo of a single write) with a good CRC
    Refused,  // ASCII "?AA"; Modbus: the module's exception reply
    NotHeard, // silence, noise, a reply of another shape or address, a bad CRC or checksum
    GivenUp,  // not heard at its last try: done, and the control shows the module's value again
};

// A write that did not end as asked: refused, or given up. Its control shows the module's value.
inline bool WriteFailed(EWriteAnswer answer)
{
    return answer == EWriteAnswer::Refused || answer == EWriteAnswer::GivenUp;
}

// How a write the module has not heard goes out again.
enum class EWriteRepeat {
    // Once the module has answered a poll, once per such answer, kWriteTries sends in all.
    OncePerAnsweredPoll,
    // At once (the module's own repeat until it is acknowledged), kWriteTries sends in all.
    UntilAcknowledged,
    // Never again: a write whose effect adds up (a step) would be carried out twice.
    Once,
};

// What a reply to a read the dialog needs says of that read.
enum class EReadAnswer {
    Fits,     // the reply the read awaits
    AskAgain, // no fitting reply yet, and tries are left: it goes out again
    GoOn,     // refused, or not answered at its last try: the dialog goes on without it
};

// Sends of one request in a row without the reply it waits for, at most: the first and two more.
inline constexpr int kWriteTries = 3;
// A read given up is asked again once the module has answered another request, then at most this
// often while its values are unknown; while the dialog sends nothing at all, this often too.
inline constexpr DWORD kLostReadPeriodMs = 5000;
// A write the module did not hear waits this long at most for the module to answer a poll (and
// for the reads it carries to be known); then the core drops it, and its dialog says it failed.
inline constexpr DWORD kHeldWriteMs = 30000;

class CPollingDlg : public CDialog {
public:
    CPollingDlg(UINT nIDTemplate, ELinkKind eLink, UINT_PTR nTimerId = kPollTimer);

    void OnTimer(UINT_PTR nIDEvent) override;
    // One tick: read the reply to the previous request, then send the next one.
    virtual void PollStep() = 0;

protected:
    // The dialog's own steps: the request the next tick sends (Command), and the one whose reply
    // the tick reads (LastCommand). Only the tick's reply readers and senders set them, and the
    // opening for the request it sends before the timer starts; a handler asks for a request
    // through the queue.
    int Command() const { return m_nCommand; }
    void SetCommand(int nCommand) { m_nCommand = nCommand; }
    int LastCommand() const { return m_nLastCommand; }
    void SetLastCommand(int nCommand) { m_nLastCommand = nCommand; }

    // Start-up reads: while they run, an operator's request waits in the queue (it neither
    // replaces the start-up request nor is lost).
    void SetStartup(bool bStartup) { m_bStartup = bStartup; }
    bool InStartup() const { return m_bStartup; }
    // Handlers queue requests through this: a request queued by the operator is sent before any
    // request a reply reader or a sequence chose meanwhile. Requests wait in the order they were
    // asked for; asking again for one that waits moves it to the end.
    void QueueCommand(int nCommand);
    // Called by PollStep just before it picks the request to send; true when the operator's
    // request took the place of what the reply readers chose. Never during the start-up reads.
    // Writes the module did not hear go back into the queue here once it has answered a poll.
    bool ApplyQueuedCommand();
    // Whether the operator's queued request may go out after the exchange in hand, by the
    // dialog's rule (SModuleDescriptor::eQueueRule); verdict: what ReadAnswer said of the read in
    // hand, where the rule goes by it. The dialog's own pacing stays its own.
    bool QueueMayGoOut(EReadAnswer verdict = EReadAnswer::Fits) const;
    // The same after a write's exchange: one the module heard or refused weighs as a read
    // answered, one it did not hear (or gave up) as a read asked again.
    bool QueueMayGoOut(EWriteAnswer answer) const;
    // The request that goes out first; nothing when none waits.
    std::optional<int> QueuedCommand() const;
    // Drops what is queued; a queued configuration goes whole, nothing of it written back.
    void DropQueuedCommand();

    // An operator's write to one control, by the command that sends it: it waits in the queue
    // like any request, and stays pending until the module hears or refuses it, or its tries are
    // used up. ack is the reply that hears it over ASCII (a Modbus write is heard by the reply its
    // function documents); declined, where given, a reply of the module's own that ends it
    // without taking it, as its refusal does. A newer write to the same control takes its place
    // (with tries of its own); writes to other controls keep theirs.
    // False, and nothing queued, while a read the write carries a value of is unknown
    // (DeclareWrite).
    bool QueueWrite(int nCommand, EWriteRepeat eRepeat = EWriteRepeat::OncePerAnsweredPoll,
                    SReplyShape ack = Ack(), std::optional<SReplyShape> declined = std::nullopt);
    // The dialog's write table: the reads (by their commands) whose values the write of nWrite
    // carries, for the channel or slot it goes to (RequestNow). A write declared with none, or
    // never declared, carries only what the operator typed and fixed codes. What the module never
    // reported is never written: the core refuses the write while one of its reads is unknown,
    // and drops it when one becomes unknown before it went out again. changes: the reads whose
    // values the write changes (a mask, the outputs, a range): once the module heard it, or it was
    // given up, they are unknown until they are answered again, unless the dialog reports what
    // the module now holds (Report).
    void DeclareWrite(int nWrite, std::initializer_list<int> reads,
                      std::initializer_list<int> changes = {});
    // Reads of the dialog's own poll cycle, which asks them again at its pace: the core never
    // asks them itself, and ReadAnswer gives Fits or GoOn. What one reported is unknown again once
    // the module refuses it or misses it kWriteTries times in a row.
    void DeclareCycleReads(std::initializer_list<int> reads);
    // The write of nWrite goes out only once each of these reads has been answered since the
    // dialog opened (AnsweredSinceOpening), and while none of them is lost now: it carries none of
    // their values, but what it carries holds only for a module that answers them.
    void DeclareWriteAfter(int nWrite, std::initializer_list<int> reads);
    // Whether every read the write of nWrite carries a value of is known, and every read it goes
    // out after has been answered.
    bool WriteGrounded(int nWrite) const;
    // Settles the write that went out as nCommand by the answer the last exchange gives it (heard
    // by its acknowledgement; refused: "?" and the address, or the exception reply; else not
    // heard): heard or refused, it is done; not heard, it stays pending and goes out again as its
    // repeat says, until the kWriteTries-th send is not heard either: then it is given up, as is
    // one not heard that the dialog dropped (DropWrite) while its reply was awaited. Gives the
    // answer back (GivenUp then).
    EWriteAnswer SettleWrite(int nCommand);
    // The answer to a read the dialog needs (nRead: the command that sent the request in hand).
    // Whatever the fault (silence, a late, cut, foreign or spoilt reply) it is asked again until
    // it has gone out kWriteTries times in a row without its reply. Given up, or refused (the
    // module's answer, which reports nothing), the read is lost: the core queues nRead again, one
    // send, once the module has answered another request, then every kLostReadPeriodMs while it
    // stays unanswered.
    EReadAnswer ReadAnswer(int nRead, bool bFits);
    // The same for a read whose value the core keeps: reported is what the reply fitting it says
    // (nothing for a reply that does not fit). The value is the module's for the request that
    // went out (channel 1's read is not channel 0's), and only while the module still says so:
    // a refusal, or the read given up, makes it unknown again.
    EReadAnswer ReadAnswer(int nRead, std::optional<std::string> reported);
    // What the module reports to the read nRead, as it reads now (RequestNow): nothing while the
    // read is unknown, that is never answered since the dialog opened, or its last try given up,
    // or refused, or a write changed it since. A read answered through the bool ReadAnswer
    // reports an empty value.
    std::optional<std::string> Reported(int nRead) const;
    bool Known(int nRead) const { return Reported(nRead).has_value(); }
    // A write the module heard set what the read nRead reports.
    void Report(int nRead, std::string value);
    // What the read nRead reported may no longer hold: it is unknown until the module reports it
    // again.
    void Forget(int nRead);
    // The request the read nRead sends now, for the channel or slot chosen now, framed as it goes
    // out; nothing: the one it last went out with. A dialog whose one read command reads
    // whichever channel or slot is chosen says which here, so that a value read for another one
    // is never taken for it.
    virtual std::optional<std::string> RequestNow(int /*nRead*/) const { return std::nullopt; }
    // A reply has fitted the read nRead since the dialog opened, whatever became of it since.
    bool AnsweredSinceOpening(int nRead) const { return m_answeredReads.contains(nRead); }
    // The read nRead went out without the reply it awaits, and tries are left: it is to be asked
    // again (where, between which requests, is the dialog's pacing).
    bool ReadAskedAgain(int nRead) const { return m_readMisses.contains(nRead); }
    // The read was given up (after silence or replies that did not fit, not after a refusal) and
    // not answered since: the core asks it again by itself.
    bool ReadLost(int nRead) const { return m_lostReads.contains(nRead); }
    // The request the reply readers had chosen when the queue's last taking put a lost read in
    // its place; nothing when it put none. A cycle that goes on where the lost read broke in goes
    // by this once the read's reply is in.
    std::optional<int> StepDisplacedByLostRead() const { return m_displacedStep; }
    // A write to this control waits to go out, awaits its answer or waits for the module to
    // answer a poll: its control keeps the operator's value.
    bool WritePending(int nCommand) const { return m_pendingWrites.contains(nCommand); }
    // The write of this command will not go out (again): what made it has lost its ground. Every
    // other request keeps its place.
    void DropWrite(int nCommand);
    // The core dropped the pending write of nCommand before it went out again: what it carries
    // became unknown, and did not come back while it waited. It ends as a write given up does:
    // its control shows the module's value again and the dialog says it failed.
    virtual void WriteDropped(int /*nCommand*/) {}

    // lead + address + body with the checksum digits (when on) and the CR, as handlers prepare
    // requests; checksum defaults to m_bChecksum.
    std::string Request(char lead, const std::string& body) const;
    std::string Request(char lead, const std::string& body, bool checksum) const;
    // Sends a framed ASCII request (its CR is cut off) or a Modbus request text, and keeps it with
    // its reply; true when a reply came. An empty request sends nothing and counts as unanswered.
    // A Modbus read whose reply neither answers it (slave, function, byte count, CRC) nor is its
    // exception reply counts as unanswered; bInPart: a register read whose reply carries fewer
    // registers than asked is answered too. A request that follows one that met its time-out goes
    // out only once one more time-out has passed, so that its late reply is dropped by the link.
    bool SendAscii(const std::string& framed, WORD timeoutMs);
    bool SendRtu(const std::string& requestText, WORD timeoutMs, bool bInPart = false);

    // The last ASCII reply where it has the shape (protocol/ReplyShape.h): its data after the lead
    // (and the address for "!" and "?"), without checksum digits, or the whole reply where the
    // shape asks for it; nothing for a reply of any other shape, a missed exchange.
    std::optional<std::string> ReplyData(const SReplyShape& shape) const;
    // The data of the last Modbus reply as hex digits (slave, function, count and CRC dropped),
    // when the exchange brought the data it asked for; nothing for silence, noise or a refusal.
    std::optional<std::string> RtuData() const;
    // The last reply is the module's refusal: ASCII "?" and the address, Modbus the exception.
    bool Refused() const;
    // The last exchange brought back nothing at all: no noise, no reply cut short or spoilt. Only
    // a request after which the module answers at another protocol or address may take that for
    // its answer.
    bool NothingCame() const { return m_exchange.bNothingCame; }
    // The last exchange brought this module's own reply to its request: over ASCII an
    // acknowledgement, data or its refusal from this address; over Modbus RTU the reply that
    // answers the request (a register read that may come in part: one with fewer registers), or
    // its exception. Noise, another module's reply or a spoilt one is none.
    bool ModuleAnswered() const { return m_exchange.bModuleAnswered; }
    // The pending write the last exchange sent (Command() as it went out) until it is settled;
    // nothing for any other request.
    std::optional<int> WriteSent() const { return m_exchange.nWrite; }
    // Since the dialog opened, some exchange brought back something (a reply, noise, a refusal).
    bool SomethingCameSinceOpening() const { return m_bSomethingCame; }

    UINT_PTR m_nTimerId = kPollTimer;
    bool m_bChecksum = false;
    std::string m_strAddress; // two upper-case hex digits

private:
    friend class CModuleDlg;

    // The answer the last exchange gives the write of nCommand: over ASCII by its acknowledgement,
    // over Modbus RTU by the reply its function documents to the request kept.
    EWriteAnswer WriteAnswer(int nCommand) const;
    EWriteAnswer RtuWriteAnswer() const;
    // SettleWrite's verdict, the pending write's tries and repeats.
    EWriteAnswer JudgeWrite(int nCommand);

    // The one exchange of a tick: what went out, and what came back.
    struct SExchange {
        std::string strRequest;   // ASCII without its CR; Modbus the request text
        bool bAnswered = false;   // a reply came (for a read: one that answers it, or its
                                  // exception); a spoilt checksum counts as none
        bool bNothingCame = true; // not one byte came back
        std::string strReply;     // ASCII without checksum digits; Modbus the bytes as hex text
        bool bException = false;  // the Modbus reply was the module's exception reply
        // The module's own reply to a read, with data (ASCII ">" and data, "!" and this module's
        // address and data, or the addressless "!" and data where the module answers so; Modbus
        // the data a read asked for): a poll answered. A write's or a configuration's answer,
        // an acknowledgement alone or another module's reply is none.
        bool bPollAnswered = false;
        bool bModuleAnswered = false; // see ModuleAnswered()
        bool bRtuRead = false;        // the request was a Modbus read
        std::optional<int> nWrite;    // the pending write that went out, by its command
        std::string strKey;           // KeyOf the request
        bool bUnjudgedRead = false;   // a read whose reply has not gone to ReadAnswer yet
        // The keys of the reads the write that went out changes.
        std::vector<std::string> changed;
    };
    // A configuration queued (pinned) is dropped before it went out.
    virtual void ConfigurationDropped() {}
    // While a box shown from a tick holds the ticks, none runs.
    virtual bool TicksHeld() const { return false; }
    // Whether the reply just come answers a read of this module (see SExchange::bPollAnswered).
    bool IsPollAnswer(std::string_view reply) const;
    // The module answered a request: the reads it lost may be asked again.
    void NoteAnswer();
    // Each tick: reads given up that are due go back into the queue.
    void QueueLostReads();
    // Held writes go back into the queue once the module answered a poll and what they carry is
    // known; one that waited kHeldWriteMs is dropped.
    void ReleaseHeldWrites();
    // The pending write of nCommand waits for the module to answer a poll.
    void Hold(int nCommand);
    void DropStaleWrite(int nCommand);
    // ticks of this dialog, or the clock since, cover periodMs.
    bool PeriodPassed(int ticks, DWORD since, DWORD periodMs) const;
    // A request goes out now.
    void NoteSend();
    // The exchange in hand sent this request (bRead: a request neither configuration nor write
    // may be, that went out): its key, and the write it is, with what it changes.
    void NoteRequest(const std::string& request, bool bRead);
    // Every read's reply goes to the core (ReadAnswer) before the next request goes out: one that
    // did not is a fault of the dialog's, which the tests catch.
    void EnsureReadJudged();
    // The pending write the request going out is: Command() when it is one.
    std::optional<int> WriteGoingOut() const;
    bool ReplyCame() const { return m_exchange.bAnswered; }
    // A request queued so that no later QueueCommand replaces it (a configuration): only another
    // pinned one does, until it goes out or is dropped.
    void QueuePinnedCommand(int nCommand);
    // The keys of the reads the write of nWrite changes, for the channel or slot chosen now.
    std::vector<std::string> KeysChangedBy(int nWrite) const;
    // What identifies a request whatever address or checksum it went out with: ASCII its lead
    // and body, Modbus RTU its frame after the slave.
    std::string KeyOf(const std::string& request) const;
    // The key the read nRead reads now under.
    std::string KeyOfRead(int nRead) const;
    // The read is unknown from now on, and comes back as a lost read.
    void Lose(int nRead);

    int m_nCommand = 0;
    int m_nLastCommand = 0;
    ELinkKind m_eLink;
    SExchange m_exchange;
    bool m_bChecksumSeen = false; // the checksum has been in force at some request

    std::deque<int> m_queue;
    bool m_bQueuePinned = false;
    struct SPendingWrite {
        EWriteRepeat eRepeat = EWriteRepeat::OncePerAnsweredPoll;
        int nMisses = 0;     // sends not heard so far
        int nHeldTicks = 0;  // ticks since it was held for an answered poll
        DWORD dwHeldSince{}; // and when
    };
    std::map<int, SPendingWrite> m_pendingWrites;
    // What acknowledges each write over ASCII, by its command.
    struct SWriteReplies {
        SReplyShape ack;
        std::optional<SReplyShape> declined;
    };
    std::map<int, SWriteReplies> m_acks;
    // Writes the module did not hear, waiting for it to answer a poll.
    std::vector<int> m_heldWrites;
    // The pending write the queue gave last, until a request goes out.
    std::optional<int> m_writeTaken;
    // Sends in a row of a read (by its command) that got no reply that fits.
    std::map<int, int> m_readMisses;
    // Reads given up, by their command, until a send of them is answered.
    struct SLostRead {
        bool bAskedAgain = false;    // it went out again since it was given up
        bool bAnsweredSince = false; // the module answered another request since its last send
        int nTicks = 0;              // ticks since its last send
        DWORD dwSince = 0;           // the time of its last send
    };
    std::map<int, SLostRead> m_lostReads;
    // The request the readers chose before the queue was first taken since the last send, and
    // the one a lost read took the place of.
    std::optional<int> m_chosenStep;
    std::optional<int> m_displacedStep;
    // Ticks since a request last went out: a dialog that sends nothing brings no answer that
    // could bring a lost read back.
    int m_nTicksSinceSend = 0;
    // What the module reports, by the key of the request that read it.
    std::map<std::string, std::string> m_values;
    // The key each read last went out under, and the reads that went out under more than one
    // (whose dialog must say which it reads now).
    std::map<int, std::string> m_readKeys;
    std::set<int> m_readsOfManyKeys;
    std::set<int> m_cycleReads; // DeclareCycleReads
    // The reads a reply has fitted since the dialog opened.
    std::set<int> m_answeredReads;
    bool m_bSomethingCame = false; // some exchange brought back a byte
    // The reads each write carries values of, and those it changes, by the write's command.
    std::map<int, std::vector<int>> m_writeSources;
    std::map<int, std::vector<int>> m_writeChanges;
    // The reads each write goes out after, by the write's command.
    std::map<int, std::vector<int>> m_writeGates;
    int m_nPort = 0;                  // the line the link exchanges on: the frame's port
    bool m_bConfigurationOut = false; // the request about to go out is a configuration
    // The module answers its status read with "!" and the data, without its address.
    bool m_bAddresslessStatus = false;
    EQueueRule m_eQueueRule = EQueueRule::Always;
    bool m_bStartup = false;
};
