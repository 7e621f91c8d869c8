// What the module says now: a status or counter the module refused or stopped answering is unknown
// (lamps grey, boxes blank) and no write is built from it until it is answered again; a write the
// module heard is what it holds; a reply after its time-out, up to three time-outs late, is taken
// by no other request.
#include "DioFixture.h"
#include "LateLine.h"
#include "RtuFrame.h"
#include "SpoiltLine.h"

#include "digital_io/M6373.h"
#include "digital_io/M6373Modbus.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using Requests = std::vector<std::string>;

// A line on which the test answers chosen requests, ASCII or Modbus RTU: the module hears every
// request, and the script gives the reply of those it chooses (an ASCII text; Modbus the frame's
// hex digits without its CRC; nothing: silence).
class CAnsweredLine {
public:
    using Reply = std::optional<std::string>;
    using Script = std::function<std::optional<Reply>(const std::string& request)>;

    explicit CAnsweredLine(Script script)
        : m_table(CSimLink::Table()), m_pPrevious(&Link()), m_script(std::move(script))
    {
        m_table.Send_Receive_Ascii = &SendReceiveAscii;
        m_table.Send_Receive_Rtu = &SendReceiveRtu;
        s_pLine = this;
        SetLink(&m_table);
    }
    ~CAnsweredLine()
    {
        SetLink(m_pPrevious);
        s_pLine = nullptr;
    }
    CAnsweredLine(const CAnsweredLine&) = delete;
    CAnsweredLine& operator=(const CAnsweredLine&) = delete;

private:
    static WORD SendReceiveAscii(BYTE port, const char* command, char* reply, WORD timeoutMs,
                                 WORD checksum, WORD* length)
    {
        WORD result =
            CSimLink::Table().Send_Receive_Ascii(port, command, reply, timeoutMs, checksum, length);
        std::optional<Reply> answer = s_pLine->m_script(command);
        if (!answer) return result;
        return HandAsciiReply(*answer, reply, length);
    }
    static int SendReceiveRtu(BYTE port, const BYTE* request, DWORD requestLength, BYTE* reply,
                              WORD timeoutMs, DWORD reserved, WORD* length)
    {
        int result = CSimLink::Table().Send_Receive_Rtu(port, request, requestLength, reply,
                                                        timeoutMs, reserved, length);
        std::optional<Reply> answer =
            s_pLine->m_script(Trim(BytesToHexText(request, requestLength)));
        if (!answer) return result;
        std::optional<std::vector<BYTE>> frame;
        if (*answer) frame = RtuFramed(HexTextToBytes(**answer));
        return HandRtuReply(frame, reply, length);
    }

    static inline CAnsweredLine* s_pLine = nullptr;
    LinkTable m_table;
    const LinkTable* m_pPrevious;
    Script m_script;
};

class DioReported : public CDioFixture {
protected:
    std::unique_ptr<CDioDlg> Open(ESimProtocol protocol, const char* model)
    {
        Block("01", model);
        std::unique_ptr<CDioDlg> dlg;
        if (protocol == ESimProtocol::Rtu)
            dlg = std::make_unique<CM6373Modbus>();
        else
            dlg = std::make_unique<CM6373>();
        dlg->Create(protocol == ESimProtocol::Rtu ? IDD_M6373_MODBUS : IDD_M6373);
        return dlg;
    }
    // The requests on the wire since the last call that begin with start (Modbus: its frame's hex
    // digits, as "01 05 00 10").
    std::vector<std::string> Sent(const std::string& start)
    {
        std::vector<std::string> sent;
        for (const std::string& r : TakeRequests())
            if (r.starts_with(start)) sent.push_back(r);
        return sent;
    }
    static std::string Counter(CDialog& dlg, int ch)
    {
        return dlg.GetDlgItemText(DioChannelControls[static_cast<size_t>(ch)].nCounter);
    }
};

// The module's outputs change while their read is refused, or goes unanswered for good: the lamps
// turn grey, neither a lamp click nor the 6322's Set Safe writes what the module last reported,
// and once the read is answered again the lamps show the new outputs and a click switches them.
TEST_F(DioReported, OutputsRefusedOrLostAreUnknownUntilReadAgain)
{
    struct Case {
        const char* name;
        ESimProtocol protocol;
        const char* model;
        const char* read; // the read of the outputs
        ESpoil spoil;
        WORD before;
        WORD after;
        const char* unknown; // the output lamps while the read fails
        const char* shown;   // once it is answered again
        const char* write;   // a click on lamp 0 then
        bool safe;           // the 6322's Set Safe, which writes the outputs as its safe value
        const char* safeWrite;
    } cases[] = {
        {"4373, status refused", ESimProtocol::Ascii, "6373", "$016", ESpoil::Refused, 0xA, 0x5,
         "GGGG", "RWRW", "@014"},
        {"4373, status lost", ESimProtocol::Ascii, "6373", "$016", ESpoil::Silent, 0xA, 0x5, "GGGG",
         "RWRW", "@014"},
        {"6322, status refused", ESimProtocol::Ascii, "6322", "$016", ESpoil::Refused, 0xA5, 0x5A,
         "GGGGGGGG", "WRWRRWRW", "#01005B", true, "$01X000005B"},
        {"6322, status lost", ESimProtocol::Ascii, "6322", "$016", ESpoil::Silent, 0xA5, 0x5A,
         "GGGGGGGG", "WRWRRWRW", "#01005B", true, "$01X000005B"},
        {"4373 Modbus, outputs refused", ESimProtocol::Rtu, "6373", "01 01 00 10", ESpoil::Refused,
         0xA, 0x5, "GGGG", "RWRW", "01 05 00 10 00 00"},
        {"4373 Modbus, outputs lost", ESimProtocol::Rtu, "6373", "01 01 00 10", ESpoil::Silent, 0xA,
         0x5, "GGGG", "RWRW", "01 05 00 10 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool rtu = c.protocol == ESimProtocol::Rtu;
        std::string writes = rtu ? "01 05" : c.write;
        writes.resize(rtu ? 5 : 3);
        const size_t outputs = std::string(c.shown).size();
        CSimDigitalIo& module = FreshModule(c.model, c.protocol);
        module.SetOutputs(c.before);
        std::unique_ptr<CDioDlg> dlg = Open(c.protocol, c.model);
        Tick(*dlg, 3);
        ASSERT_NE(Lamps(*dlg, true).substr(0, outputs), c.unknown);
        {
            CSpoiltLine line(c.spoil, c.read, INT_MAX);
            module.SetOutputs(c.after);
            Tick(*dlg, 8);
            EXPECT_EQ(Lamps(*dlg, true).substr(0, outputs), c.unknown);
            TakeRequests();
            ClickDoLamp(*dlg, 0);
            ui::ClickAt(*dlg, CPoint{4, 4});
            if (c.safe) {
                ASSERT_TRUE(ui::Click(*dlg, IDC_DIO_SET_SAFE));
                EXPECT_EQ(dlg->GetDlgItemText(IDC_DIO_ANSWER), "Set Safe Value Error!");
            }
            Tick(*dlg, 6);
            for (const std::string& r : TakeRequests()) {
                EXPECT_FALSE(r.starts_with(writes)) << r;
                EXPECT_FALSE(r.starts_with("$01X0")) << r;
            }
            EXPECT_EQ(module.Outputs(), c.after);
        }
        Tick(*dlg, 4);
        EXPECT_EQ(Lamps(*dlg, true).substr(0, outputs), c.shown);
        TakeRequests();
        ClickDoLamp(*dlg, 0);
        Tick(*dlg);
        EXPECT_EQ(Sent(writes), Requests{rtu ? RtuFrame(c.write) : c.write});
        if (c.safe) {
            Tick(*dlg, 2);
            ASSERT_TRUE(ui::Click(*dlg, IDC_DIO_SET_SAFE));
            Tick(*dlg);
            EXPECT_EQ(Sent("$01X0"), Requests{c.safeWrite});
        }
        dlg->OnCancel();
    }
}

// Over Modbus the inputs' read and the outputs' are apart: while one goes unanswered the other's
// lamps and list rows go on showing the module's values, and the poll keeps its pace, the two reads
// in turn.
TEST_F(DioReported, OverModbusTheInputsShowWhileTheOutputsAreUnknown)
{
    CSimDigitalIo& module = FreshModule("6373", ESimProtocol::Rtu);
    SetInputs(module, 0x5);
    module.SetOutputs(0xA);
    std::unique_ptr<CDioDlg> dlg = Open(ESimProtocol::Rtu, "6373");
    CSpoiltLine line(ESpoil::Refused, "01 01 00 10", INT_MAX);
    Tick(*dlg, 4);
    SetInputs(module, 0x3);
    TakeRequests();
    Tick(*dlg, 24);
    Requests sent = TakeRequests();
    ASSERT_EQ(sent.size(), 24u);
    for (size_t i = 1; i < sent.size(); ++i)
        EXPECT_NE(sent[i].substr(0, 11), sent[i - 1].substr(0, 11)) << i;
    EXPECT_EQ(Lamps(*dlg, false).substr(0, 4), "RRWW");
    EXPECT_EQ(Lamps(*dlg, true).substr(0, 4), "GGGG");
    EXPECT_EQ(ui::Rows(*dlg, IDC_DIO_LIST),
              (std::vector<std::string>{
                  "10001         CH0              1", "10002         CH1              1",
                  "10003         CH2              0", "10004         CH3              0"}));
    dlg->OnCancel();
}

// A counter the module refuses, or stops answering, shows blank; the other counters go on, and it
// shows again once answered.
TEST_F(DioReported, ACounterRefusedOrLostShowsBlankUntilReadAgain)
{
    for (ESpoil spoil : {ESpoil::Refused, ESpoil::Silent}) {
        SCOPED_TRACE(SpoilName(spoil));
        CSimDigitalIo& module = FreshModule("6373");
        module.SetCounter(0, 12);
        module.SetCounter(1, 34);
        std::unique_ptr<CDioDlg> dlg = Open(ESimProtocol::Ascii, "6373");
        Tick(*dlg, 8);
        ASSERT_EQ(Counter(*dlg, 1), "00034");
        {
            CSpoiltLine line(spoil, "#011", INT_MAX);
            module.SetCounter(0, 13);
            Tick(*dlg, 24);
            EXPECT_EQ(Counter(*dlg, 1), "");
            EXPECT_EQ(Counter(*dlg, 0), "00013");
        }
        module.SetCounter(1, 35);
        Tick(*dlg, 8);
        EXPECT_EQ(Counter(*dlg, 1), "00035");
        dlg->OnCancel();
    }
}

// A write the module heard sets what its outputs are: a later write refused shows them as written,
// and the next click carries them, though no read has reported them since.
TEST_F(DioReported, AHeardWriteIsWhatTheOutputsHold)
{
    struct Case {
        const char* name;
        ESimProtocol protocol;
        const char* read;    // the outputs' read, left unanswered after the first write
        const char* refused; // the second write, which the module refuses
        const char* refusal;
        const char* third; // the third write, a click on lamp 2 (Modbus: on lamp 0)
        int thirdLamp;
    } cases[] = {
        {"4373", ESimProtocol::Ascii, "$016", "@013", "?01", "@015", 2},
        {"4373 Modbus", ESimProtocol::Rtu, "01 01 00 10", "01 05 00 11", "01 85 02",
         "01 05 00 10 00 00", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool rtu = c.protocol == ESimProtocol::Rtu;
        FreshModule("6373", c.protocol);
        std::unique_ptr<CDioDlg> dlg = Open(c.protocol, "6373");
        Tick(*dlg, 4);
        ClickDoLamp(*dlg, 0);
        Tick(*dlg, 2); // the write, heard
        // From now on the outputs' read is not answered (twice at most: they stay known), and
        // the next write is refused.
        int silentReads = 2;
        CAnsweredLine line([&](const std::string& request) -> std::optional<CAnsweredLine::Reply> {
            if (request.starts_with(c.refused)) return CAnsweredLine::Reply{c.refusal};
            if (request.starts_with(c.read) && silentReads > 0) {
                --silentReads;
                return CAnsweredLine::Reply{};
            }
            return std::nullopt;
        });
        ClickDoLamp(*dlg, 1);
        Tick(*dlg, 2); // the write, refused
        EXPECT_EQ(Lamps(*dlg, true).substr(0, 4), "RWWW");
        TakeRequests();
        ClickDoLamp(*dlg, c.thirdLamp);
        Tick(*dlg);
        EXPECT_EQ(TakeRequests(), Requests{rtu ? RtuFrame(c.third) : c.third});
        dlg->OnCancel();
    }
}

// A counter's clear the module heard leaves it at 0; one given up (the module took it, its answers
// were lost) leaves it unknown until the counter is read again.
TEST_F(DioReported, AClearHeardShowsZeroAndOneGivenUpShowsBlankUntilRead)
{
    for (bool heard : {true, false}) {
        SCOPED_TRACE(heard ? "heard" : "given up");
        CSimDigitalIo& module = FreshModule("6373");
        module.SetCounter(1, 34);
        std::unique_ptr<CDioDlg> dlg = Open(ESimProtocol::Ascii, "6373");
        Tick(*dlg, 8);
        ASSERT_EQ(Counter(*dlg, 1), "00034");
        std::optional<CSpoiltLine> line;
        if (!heard) line.emplace(ESpoil::Silent, "$01C1", INT_MAX);
        ASSERT_TRUE(ui::Click(*dlg, DioChannelControls[1].nClear));
        int sends = 0;
        for (int i = 0; i < 24 && sends < (heard ? 1 : kWriteTries); ++i) {
            Tick(*dlg);
            sends += static_cast<int>(Sent("$01C1").size());
        }
        ASSERT_EQ(sends, heard ? 1 : kWriteTries);
        Tick(*dlg); // the verdict
        EXPECT_EQ(Counter(*dlg, 1), heard ? "00000" : "");
        line.reset();
        module.SetCounter(1, 2);
        Tick(*dlg, 8);
        EXPECT_EQ(Counter(*dlg, 1), "00002");
        dlg->OnCancel();
    }
}

// A coil write given up may have been carried out (here the module took the last send, and no
// echo came back): its lamp keeps the operator's state, the others turn grey, and no click writes
// until the outputs are read again; then a click switches the output from what they reported.
TEST_F(DioReported, AfterAGivenUpCoilWriteAClickWaitsForTheNextOutputsRead)
{
    CSimDigitalIo& module = FreshModule("6373", ESimProtocol::Rtu);
    std::unique_ptr<CDioDlg> dlg = Open(ESimProtocol::Rtu, "6373");
    Tick(*dlg, 4);
    int sends = 0;
    {
        // The module misses the first two sends; it takes the third, whose echo is lost.
        CAnsweredLine line([&](const std::string& request) -> std::optional<CAnsweredLine::Reply> {
            if (!request.starts_with("01 05 00 10")) return std::nullopt;
            if (++sends < kWriteTries) module.SetOutputs(0);
            return CAnsweredLine::Reply{};
        });
        ClickDoLamp(*dlg, 0);
        for (int i = 0; i < 24 && sends < kWriteTries; ++i) Tick(*dlg);
        ASSERT_EQ(sends, kWriteTries);
        ASSERT_EQ(module.Outputs(), 0x1);
        TakeRequests();
        Tick(*dlg); // given up
    }
    EXPECT_EQ(Lamps(*dlg, true).substr(0, 4), "RGGG");
    ClickDoLamp(*dlg, 0);
    ClickDoLamp(*dlg, 1);
    Tick(*dlg, 3); // up to the outputs' read
    EXPECT_EQ(Sent("01 05"), Requests{});
    EXPECT_EQ(Lamps(*dlg, true).substr(0, 4), "RWWW");
    ClickDoLamp(*dlg, 0);
    Tick(*dlg);
    EXPECT_EQ(TakeRequests(), Requests{RtuFrame("010500100000")});
    dlg->OnCancel();
}

// The 6322's Set Safe waits for the module to answer a poll; where the status it carries is
// refused meanwhile, it waits for the status to be read again: it goes out once it is, with the
// outputs the module reports then, and ends with its failure text where it is not within 30 s.
TEST_F(DioReported, ASetSafeWhoseStatusIsRefusedBeforeItGoesOutWaitsForIt)
{
    for (bool statusBack : {true, false}) {
        SCOPED_TRACE(statusBack ? "the status read again" : "the status refused for good");
        CSimDigitalIo& module = FreshModule("6322");
        module.SetOutputs(0xA5);
        std::unique_ptr<CDioDlg> dlg = Open(ESimProtocol::Ascii, "6322");
        Tick(*dlg, 2);
        {
            CSpoiltLine line(ESpoil::Refused, "$016", INT_MAX);
            Tick(*dlg); // sends the status read, which the module refuses
            ASSERT_TRUE(ui::Click(*dlg, IDC_DIO_SET_SAFE));
            Tick(*dlg, 3);
            EXPECT_EQ(Sent("$01X0"), Requests{});
            EXPECT_EQ(dlg->GetDlgItemText(IDC_DIO_ANSWER), "") << "still waiting";
            if (!statusBack) {
                int period = static_cast<int>(dlg->TimerPeriod(kPollTimer));
                Tick(*dlg, static_cast<int>(kHeldWriteMs) / period);
                EXPECT_EQ(Sent("$01X0"), Requests{});
                EXPECT_EQ(dlg->GetDlgItemText(IDC_DIO_ANSWER), "Set Safe Value Error!");
            }
        }
        if (statusBack) {
            module.SetOutputs(0x5A);
            Tick(*dlg, 6);
            EXPECT_EQ(Sent("$01X0"), Requests{"$01X00000" + std::string("5A")});
        }
        dlg->OnCancel();
    }
}

// Replies from 1.2 to 2.9 time-outs after their request, from the opening on or from a point in
// the poll: no reply is taken by another request, so no lamp shows another read's value (the
// Modbus inputs as outputs), no counter box another channel's count, and no output is written;
// once the module answers in time, every value shows and a click writes the module's outputs.
TEST_F(DioReported, RepliesUpToThreeTimeOutsLateAreTakenByNoOtherRequest)
{
    for (double lateness : {1.2, 1.9, 2.0, 2.1, 2.5, 2.9}) {
        for (ESimProtocol protocol : {ESimProtocol::Ascii, ESimProtocol::Rtu}) {
            for (bool fromOpening : {false, true}) {
                bool rtu = protocol == ESimProtocol::Rtu;
                SCOPED_TRACE(std::to_string(lateness) + (rtu ? " Modbus" : " ASCII") +
                             (fromOpening ? " from the opening" : ""));
                CSimDigitalIo& module = FreshModule("6373", protocol);
                SetInputs(module, 0x5);
                module.SetOutputs(0xA);
                for (int ch = 0; ch < 4; ++ch) module.SetCounter(ch, 11 * (ch + 1));
                const std::string di = "RWRWGGGGGGGGGGGG";
                const std::string dout = "WRWRGGGGGGGGGGGG";
                const std::string grey(16, 'G');
                std::unique_ptr<CDioDlg> dlg;
                {
                    CLateLine line(lateness);
                    if (fromOpening) line.SetLate(true);
                    dlg = Open(protocol, "6373");
                    if (!fromOpening) {
                        Tick(*dlg, 8);
                        line.SetLate(true);
                    }
                    for (int i = 0; i < 24; ++i) {
                        Tick(*dlg);
                        std::string inputs = Lamps(*dlg, false);
                        std::string outputs = Lamps(*dlg, true);
                        EXPECT_TRUE(inputs == di || inputs == grey ||
                                    (fromOpening && inputs == std::string(16, 'W')))
                            << "tick " << i << ": " << inputs;
                        EXPECT_TRUE(outputs == dout || outputs == grey ||
                                    (fromOpening && outputs == std::string(16, 'W')))
                            << "tick " << i << ": " << outputs;
                        for (int ch = 0; ch < 4 && !rtu; ++ch) {
                            std::string count = Counter(*dlg, ch);
                            EXPECT_TRUE(count.empty() || count == Format("%05d", 11 * (ch + 1)))
                                << "tick " << i << ", channel " << ch << ": " << count;
                        }
                    }
                    EXPECT_EQ(Lamps(*dlg, true), grey) << "no read answered for long";
                }
                Tick(*dlg, 8);
                EXPECT_EQ(Lamps(*dlg, false), di);
                EXPECT_EQ(Lamps(*dlg, true), dout);
                TakeRequests();
                ClickDoLamp(*dlg, 0);
                Tick(*dlg);
                EXPECT_EQ(TakeRequests(),
                          Requests{rtu ? RtuFrame("01050010FF00") : std::string("@01B")});
                dlg->OnCancel();
            }
        }
    }
}

} // namespace
