// What the exchange core knows of the module, and when: a value is the module's only for the
// request that read it and only while the module still says so; a write forgets what it changed
// once the module heard it; and after a miss the line, shared by every dialog on the port, waits
// until a reply that comes up to three time-outs late can no longer be taken by another request.
#include "ModuleDlg.h"
#include "ModuleFixture.h"
#include "analog_input/AnalogInputIds.h"

#include "LateReplies.h"
#include "Shell.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

const SModuleDescriptor kDescriptor = {
    .nTemplate = IDD_M6384,
    .pBlock = &CMainFrame::m_strAnalogInputParams,
    .eLink = ELinkKind::Ascii,
    .boxes = {IDC_AI_ADDRESS},
};

// A line the test answers itself: each request gets what the script says (a reply without its CR,
// or nothing: silence), in time or late, and the time it went out is kept. Late replies arrive
// delay(time-out) after their request; what arrived before a request went out is dropped, and
// the line's own drop reads it off while the program waits.
class CTestLine {
public:
    using Script = std::function<std::optional<std::string>(const std::string& request)>;
    using Delay = CLateReplies<std::string>::Delay;

    explicit CTestLine(Script script) : m_table(Link()), m_pPrevious(&Link()), m_script(script)
    {
        m_table.Send_Receive_Ascii = &SendReceive;
        m_table.Drop_Input_Ascii = [](BYTE) {
            return s_pLine->m_late ? s_pLine->m_late->Drop() : 0;
        };
        s_pLine = this;
        SetLink(&m_table);
    }
    ~CTestLine()
    {
        SetLink(m_pPrevious);
        s_pLine = nullptr;
    }
    CTestLine(const CTestLine&) = delete;
    CTestLine& operator=(const CTestLine&) = delete;

    // From now on every reply comes late.
    void SetLate(Delay delay) { m_late.emplace(std::move(delay)); }
    void SetScript(Script script) { m_script = std::move(script); }

    struct SSent {
        DWORD dwAt;
        std::string strRequest;
    };
    const std::vector<SSent>& Sent() const { return m_sent; }
    int Count(const std::string& request) const
    {
        return static_cast<int>(std::ranges::count(m_sent, request, &SSent::strRequest));
    }

private:
    static WORD SendReceive(BYTE, const char* command, char* reply, WORD timeoutMs, WORD,
                            WORD* length)
    {
        CTestLine& line = *s_pLine;
        line.m_sent.push_back({GetTickCount(), command});
        auto answer = [&] { return line.m_script(command); };
        std::optional<std::string> got;
        if (line.m_late) {
            got = line.m_late->Exchange(timeoutMs, true, answer);
        } else {
            got = answer();
            if (!got) Sleep(timeoutMs);
        }
        return HandAsciiReply(got, reply, length);
    }

    static inline CTestLine* s_pLine = nullptr;
    LinkTable m_table;
    const LinkTable* m_pPrevious;
    Script m_script;
    std::optional<CLateReplies<std::string>> m_late;
    std::vector<SSent> m_sent;
};

// A dialog that reads one value of the channel chosen ("$AAC<channel>B"), polls a status of its
// own cycle ("$AAS") and writes what the value read carries ("$AAW" + value, or "$AAX" + value,
// which changes nothing the dialog reads). Each tick judges the reply to the request it sent,
// then sends the next: the queue's, or else the cycle's.
class CProbe : public CModuleDlg {
public:
    enum : int { kNone, kRead, kStatus, kWrite, kCarryOnly };

    explicit CProbe(bool bSaysWhich = true) : CModuleDlg(kDescriptor), m_bSaysWhich(bSaysWhich)
    {
        DeclareWrite(kWrite, {kRead}, {kRead});
        DeclareWrite(kCarryOnly, {kRead});
        DeclareCycleReads({kStatus});
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        InitFromBlock();
        OpenLine(9600);
        if (m_nOpeningTimeout) Send(kRead, m_nOpeningTimeout);
        SetTimer(m_nTimerId, 100);
        return TRUE;
    }
    void PollStep() override
    {
        Judge(LastCommand());
        SetCommand(m_nCycle);
        ApplyQueuedCommand();
        Send(Command(), m_nTimeout);
    }
    std::optional<std::string> RequestNow(int nRead) const override
    {
        if (nRead != kRead || !m_bSaysWhich) return std::nullopt;
        return ReadRequest();
    }

    using CPollingDlg::Known;
    using CPollingDlg::QueueCommand;
    using CPollingDlg::QueueWrite;
    using CPollingDlg::Reported;

    int m_nChannel = 0;
    int m_nCycle = kStatus; // what the cycle sends when nothing is queued
    WORD m_nTimeout = 100;
    WORD m_nOpeningTimeout = 0; // a read as the dialog opens, with this time-out
    int m_nUnjudged = kNone;    // a read whose reply the dialog forgets to hand to the core
    std::vector<EReadAnswer> m_reads;
    std::vector<EWriteAnswer> m_writes;

private:
    std::string ReadRequest() const { return Request('$', Format("C%dB", m_nChannel)); }
    void Send(int command, WORD timeoutMs)
    {
        SetLastCommand(command);
        switch (command) {
        case kRead:
            SendAscii(ReadRequest(), timeoutMs);
            return;
        case kStatus:
            SendAscii(Request('$', "S"), timeoutMs);
            return;
        case kWrite:
        case kCarryOnly:
            SendAscii(
                Request('$', (command == kWrite ? "W" : "X") + Reported(kRead).value_or("??")),
                timeoutMs);
            return;
        default:
            return;
        }
    }
    void Judge(int command)
    {
        if (command == m_nUnjudged) return;
        if (command == kRead || command == kStatus) {
            EReadAnswer answer = ReadAnswer(command, ReplyData(Lead('!')));
            if (command == kRead) m_reads.push_back(answer);
        }
        if (command == kWrite || command == kCarryOnly) m_writes.push_back(SettleWrite(command));
    }

    bool m_bSaysWhich;
};

class ExchangeCore : public CModuleFixture {
protected:
    ExchangeCore()
    {
        m_bus.Add("6384", 1, 9600);
        m_frame.m_strAnalogInputParams = {"01", "06", "0", "08", "0", "4384"};
    }
    // The module as the script answers it: a value per channel, its status, and writes heard.
    static std::optional<std::string> Module(const std::string& request)
    {
        static const std::map<std::string, std::string> replies = {
            {"$01C0B", "!01A0"}, {"$01C1B", "!01B1"}, {"$01S", "!0155"}};
        if (auto reply = replies.find(request); reply != replies.end()) return reply->second;
        if (request.starts_with("$01W") || request.starts_with("$01X")) return "!01";
        return std::nullopt;
    }
};

// A value read for one channel is never taken for another: chosen, a channel whose read was never
// answered is unknown, and a write that carries it sends nothing, until its own read answers;
// the first channel chosen again finds its own value.
TEST_F(ExchangeCore, AValueIsTheModulesOnlyForTheRequestThatReadIt)
{
    CTestLine line(Module);
    CProbe dlg;
    dlg.m_nCycle = CProbe::kRead;
    dlg.Create(IDD_M6384);
    Tick(dlg, 2);
    EXPECT_EQ(dlg.Reported(CProbe::kRead), "A0");
    dlg.m_nChannel = 1;
    EXPECT_FALSE(dlg.Known(CProbe::kRead)) << "channel 0's value taken for channel 1";
    EXPECT_FALSE(dlg.QueueWrite(CProbe::kWrite));
    Tick(dlg, 2);
    EXPECT_EQ(dlg.Reported(CProbe::kRead), "B1");
    dlg.m_nChannel = 0;
    EXPECT_EQ(dlg.Reported(CProbe::kRead), "A0");
    dlg.OnCancel();
}

// A dialog whose one read reads whichever channel is chosen must say which it reads now: the core
// cannot tell, and reports the fault (the tests fail on it).
TEST_F(ExchangeCore, AReadOfSeveralChannelsThatDoesNotSayWhichIsAFault)
{
    std::vector<std::string> faults;
    ProgramFaultHook previous =
        SetProgramFaultHook([&faults](const std::string& what) { faults.push_back(what); });
    {
        CTestLine line(Module);
        CProbe dlg(false);
        dlg.m_nCycle = CProbe::kRead;
        dlg.Create(IDD_M6384);
        Tick(dlg, 2);
        dlg.Known(CProbe::kRead);
        EXPECT_TRUE(faults.empty()) << "one channel so far";
        dlg.m_nChannel = 1;
        Tick(dlg, 2);
        dlg.Known(CProbe::kRead);
        EXPECT_EQ(faults.size(), 1u);
        dlg.OnCancel();
    }
    SetProgramFaultHook(previous);
}

// A read whose reply the dialog never hands to the core (ReadAnswer) before its next request goes
// out is a fault of the dialog's: the core cannot tell what the module says, and reports it (the
// tests fail on it). A write's reply is settled, not judged as a read.
TEST_F(ExchangeCore, AReadWhoseReplyReachesNoReaderIsAFault)
{
    for (int unjudged : {int(CProbe::kNone), int(CProbe::kStatus)}) {
        SCOPED_TRACE(unjudged);
        std::vector<std::string> faults;
        ProgramFaultHook previous =
            SetProgramFaultHook([&faults](const std::string& what) { faults.push_back(what); });
        {
            CTestLine line(Module);
            CProbe dlg;
            dlg.m_nUnjudged = unjudged;
            dlg.Create(IDD_M6384);
            Tick(dlg, 3);
            dlg.QueueWrite(CProbe::kCarryOnly);
            Tick(dlg, 3);
            dlg.OnCancel();
        }
        SetProgramFaultHook(previous);
        if (unjudged == CProbe::kNone) {
            EXPECT_TRUE(faults.empty()) << faults.front();
        } else {
            ASSERT_FALSE(faults.empty());
            EXPECT_NE(faults.front().find("\"$01S\""), std::string::npos) << faults.front();
        }
    }
}

// A read of the dialog's own cycle is never asked again by the core: its cycle asks it. What it
// reported holds through a miss or two, and is unknown once the module refuses it or misses it a
// third time in a row; the next answer brings it back.
TEST_F(ExchangeCore, ACycleReadIsUnknownOnceRefusedOrMissedThreeTimes)
{
    struct Case {
        const char* name;
        std::optional<std::string> reply; // to the status read while the fault lasts
        std::vector<bool> known;          // after each tick of the fault
    } cases[] = {
        {"refused", "?01", {false, false, false}},
        {"silent", std::nullopt, {true, true, false}},
        {"another address", "!02AB", {true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestLine line(Module);
        CProbe dlg;
        dlg.Create(IDD_M6384);
        Tick(dlg, 2);
        ASSERT_TRUE(dlg.Known(CProbe::kStatus));
        line.SetScript([&c](const std::string& request) {
            return request == "$01S" ? c.reply : Module(request);
        });
        Tick(dlg); // the first request of the fault goes out
        std::vector<bool> known;
        for (size_t i = 0; i < c.known.size(); ++i) {
            Tick(dlg);
            known.push_back(dlg.Known(CProbe::kStatus));
        }
        EXPECT_EQ(known, c.known);
        EXPECT_EQ(line.Count("$01S"), 3 + static_cast<int>(c.known.size()))
            << "one a tick, none of the core's";
        line.SetScript(Module);
        Tick(dlg, 2);
        EXPECT_EQ(dlg.Reported(CProbe::kStatus), "55");
        dlg.OnCancel();
    }
}

// A write the module heard changes what it declared it changes: that is unknown until it is read
// again, never the value from before it. Refused, the module keeps its own; given up, nobody knows.
// A write that only carries a value leaves it known.
TEST_F(ExchangeCore, AWriteHeardOrGivenUpForgetsWhatItChanges)
{
    struct Case {
        const char* name;
        int nWrite;
        std::optional<std::string> reply; // to the write
        EWriteAnswer answer;
        bool bKnownAfter;
    } cases[] = {
        {"heard", CProbe::kWrite, "!01", EWriteAnswer::Heard, false},
        {"refused", CProbe::kWrite, "?01", EWriteAnswer::Refused, true},
        {"given up", CProbe::kWrite, std::nullopt, EWriteAnswer::GivenUp, false},
        {"heard, carried only", CProbe::kCarryOnly, "!01", EWriteAnswer::Heard, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestLine line(Module);
        CProbe dlg;
        dlg.Create(IDD_M6384);
        dlg.QueueCommand(CProbe::kRead);
        Tick(dlg, 2);
        ASSERT_TRUE(dlg.Known(CProbe::kRead));
        line.SetScript([&c](const std::string& request) {
            return request.starts_with("$01W") || request.starts_with("$01X") ? c.reply
                                                                              : Module(request);
        });
        ASSERT_TRUE(dlg.QueueWrite(c.nWrite));
        for (int i = 0; i < 8 && dlg.m_writes.empty(); ++i) Tick(dlg);
        // A write not heard goes out again after an answered poll, up to its third send.
        for (int i = 0; i < 8 && dlg.m_writes.back() == EWriteAnswer::NotHeard; ++i) Tick(dlg);
        EXPECT_EQ(dlg.m_writes.back(), c.answer);
        EXPECT_EQ(dlg.Known(CProbe::kRead), c.bKnownAfter);
        dlg.OnCancel();
    }
}

// ---- the line after a miss

// A probe whose every reply comes late: each read misses, and the late reply arrives while the
// line waits, so no read ever takes a reply, however late up to three time-outs, whatever the
// time-out of the request before it.
TEST_F(ExchangeCore, AReplyUpToThreeTimeOutsLateIsNeverTaken)
{
    struct Case {
        const char* name;
        WORD nOpeningTimeout; // 0: none
        CTestLine::Delay delay;
    };
    std::vector<Case> cases;
    for (double lateness : {1.2, 1.9, 2.0, 2.1, 2.5, 2.9}) {
        cases.push_back({"", 0, [lateness](WORD t) { return static_cast<DWORD>(lateness * t); }});
    }
    // Late by 2.0 to 2.9 time-outs, each reply its own.
    cases.push_back({"jitter", 0, [n = 0](WORD t) mutable {
                         return static_cast<DWORD>((2.0 + 0.3 * (n++ % 4)) * t);
                     }});
    // A reply 1.2 times the tick's time-out after an opening read with a shorter one.
    cases.push_back({"short opening", 40, [](WORD) { return static_cast<DWORD>(1.2 * 100); }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestLine line(Module);
        line.SetLate(c.delay);
        CProbe dlg;
        dlg.m_nCycle = CProbe::kRead;
        dlg.m_nOpeningTimeout = c.nOpeningTimeout;
        dlg.Create(IDD_M6384);
        Tick(dlg, 12);
        EXPECT_EQ(std::ranges::count(dlg.m_reads, EReadAnswer::Fits), 0)
            << "a late reply answered another request";
        EXPECT_FALSE(dlg.Known(CProbe::kRead));
        dlg.OnCancel();
    }
}

// What arrives while the line waits starts its quiet time again: the next request goes out only
// a whole time-out after the last of it, and two time-outs after the miss at the least.
TEST_F(ExchangeCore, WhatArrivesWhileTheLineWaitsStartsItsQuietTimeAgain)
{
    struct Case {
        double dLateness;
        DWORD dwGap; // from a request to the next, after its miss
    } cases[] = {{1.5, 300}, {2.5, 350}, {2.9, 390}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dLateness);
        CTestLine line(Module);
        line.SetLate([&c](WORD t) { return static_cast<DWORD>(c.dLateness * t); });
        CProbe dlg;
        dlg.Create(IDD_M6384);
        Tick(dlg, 2);
        ASSERT_EQ(line.Sent().size(), 2u);
        EXPECT_GE(line.Sent()[1].dwAt - line.Sent()[0].dwAt, c.dwGap);
        EXPECT_LE(line.Sent()[1].dwAt - line.Sent()[0].dwAt, c.dwGap + 10) << "one look each 10 ms";
        dlg.OnCancel();
    }
}

// A clock that runs a test's action once, in the first pause asked of it: what the windows do
// while the line waits.
class CActingClock : public IClock {
public:
    explicit CActingClock(std::function<void()> action) : m_outer(Clock()), m_action(action)
    {
        SetClock(this);
    }
    ~CActingClock() override { SetClock(&m_outer); }
    DWORD TickCount() override { return m_outer.TickCount(); }
    void Pause(DWORD ms) override
    {
        m_outer.Pause(ms);
        if (auto action = std::exchange(m_action, {})) action();
    }
    std::tm LocalTime() override { return m_outer.LocalTime(); }

private:
    IClock& m_outer;
    std::function<void()> m_action;
};

// The wait is the line's: a tick of another dialog on the same port that comes while it runs sends
// nothing, and after one dialog's miss another sends only once the line is ready.
TEST_F(ExchangeCore, TwoDialogsOnOneLineShareItsWait)
{
    CTestLine line([](const std::string& request) -> std::optional<std::string> {
        return request == "$01S" ? std::nullopt : Module(request);
    });
    CProbe first;
    CProbe second;
    second.m_nCycle = CProbe::kRead;
    first.Create(IDD_M6384);
    second.Create(IDD_M6384);
    Tick(first); // its status read misses
    DWORD missedAt = GetTickCount();
    {
        CActingClock clock([&second] { Tick(second); });
        Tick(first);
    }
    ASSERT_EQ(line.Sent().size(), 2u) << "the other dialog's tick during the wait sent something";
    EXPECT_EQ(line.Sent()[1].strRequest, "$01S");
    EXPECT_GE(line.Sent()[1].dwAt - missedAt, 200u);
    missedAt = GetTickCount(); // it missed again
    Tick(second);
    ASSERT_EQ(line.Sent().size(), 3u);
    EXPECT_EQ(line.Sent()[2].strRequest, "$01C0B");
    EXPECT_GE(line.Sent()[2].dwAt - missedAt, 200u) << "the other dialog did not wait";
    second.OnCancel();
    first.OnCancel();
}

// A dialog opened while the wait runs (a slot dialog opened from its rack's list) sends its opening
// read only once the line is ready too; the first dialog's request then goes out at once, or, when
// the opening read missed as well, once the line is ready after that miss.
TEST_F(ExchangeCore, ADialogOpenedWhileTheLineWaitsWaitsToo)
{
    for (bool openingMissed : {false, true}) {
        SCOPED_TRACE(openingMissed ? "the opening read missed" : "the opening read answered");
        CTestLine line([openingMissed](const std::string& request) -> std::optional<std::string> {
            if (request == "$01S" || (openingMissed && request == "$01C0B")) return std::nullopt;
            return Module(request);
        });
        CProbe first;
        CProbe opened;
        opened.m_nOpeningTimeout = 100;
        first.Create(IDD_M6384);
        Tick(first); // its status read misses
        DWORD missedAt = GetTickCount();
        {
            CActingClock clock([&opened] { opened.Create(IDD_M6384); });
            Tick(first);
        }
        ASSERT_EQ(line.Sent().size(), 3u);
        const auto& sent = line.Sent();
        EXPECT_EQ(sent[1].strRequest, "$01C0B");
        EXPECT_GE(sent[1].dwAt - missedAt, 200u)
            << "the opening read went out while the line waited";
        EXPECT_EQ(sent[2].strRequest, "$01S");
        if (openingMissed) {
            DWORD openingMissedAt = sent[1].dwAt + 100;
            EXPECT_GE(sent[2].dwAt - openingMissedAt, 200u) << "not two time-outs after that miss";
        }
        opened.OnCancel();
        first.OnCancel();
    }
}

} // namespace
