// The part the ASCII analog-input and thermocouple dialogs share, and the rules in which they
// differ: one row a dialog, one test a rule.
#include "ModuleFixture.h"

#include "AlarmInput.h"
#include "LateLine.h"
#include "ModuleDialogs.h"
#include "Resource.h"
#include "ScreenTexts.h"
#include "ScriptedLine.h"
#include "SimAnalogInput.h"
#include "SimCodec.h"
#include "SimThermocouple.h"
#include "SpoiltLine.h"
#include "WriteFaults.h"
#include "analog_input/AnalogInputIds.h"
#include "thermocouple/ThermocoupleIds.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>

namespace {

// A single-channel module whose output read reports a pair that is none of "00" to "03" while odd
// is set.
template <class Base> class COddOutputs : public Base {
public:
    COddOutputs(std::string model, const bool& odd) : Base(std::move(model)), m_bOdd(odd) {}

protected:
    std::optional<std::string> OnAscii(char lead, std::string_view body, DWORD now) override
    {
        if (m_bOdd && lead == '@' && body == "DI") return this->Ack() + "00700";
        return Base::OnAscii(lead, body, now);
    }

private:
    const bool& m_bOdd;
};

struct SDialogCase {
    const char* cls;
    UINT idd;
    ModuleParamBlock CMainFrame::*pBlock;
    // The single-channel module.
    const char* single;
    std::unique_ptr<CSimModule> (*makeSingle)(const bool& odd);
    int nClear, nStatus, nLamp0, nLamp1, nHighLimit, nLowLimit, nValue0;
    // The per-channel-type module: its channel-type controls and two rows of its CH Type list.
    const char* perChannelSim;
    const char* perChannel;
    int nNumber, nType, nConf, nFollow;
    int nFollowRow;
    const char* pszFollowCode;
    int nConfRow;
    BYTE byRow0Code; // the code of the CH Type list's first row
};

const SDialogCase kDialogs[] = {
    {"CM6384",
     IDD_M6384,
     &CMainFrame::m_strAnalogInputParams,
     "4385",
     [](const bool& odd) -> std::unique_ptr<CSimModule> {
         return std::make_unique<COddOutputs<CSimAnalogInputAlarm>>("6385", odd);
     },
     IDC_AI_ALARM_CLEAR,
     IDC_AI_STATUS,
     IDC_AI_LAMP0,
     IDC_AI_LAMP1,
     IDC_AI_HIGH_LIMIT,
     IDC_AI_LOW_LIMIT,
     kAiValueIds[0],
     "9384P",
     "4384A",
     IDC_AI_CH_NUMBER,
     IDC_AI_CH_TYPE,
     IDC_AI_CH_CONF,
     IDC_AI_FOLLOW_CH0,
     2,
     "09",
     0,
     0x07},
    {"CM6386",
     IDD_M6386,
     &CMainFrame::m_strThermocoupleInputParams,
     "4388",
     [](const bool& odd) -> std::unique_ptr<CSimModule> {
         return std::make_unique<COddOutputs<CSimThermocoupleAlarm>>("4388", odd);
     },
     IDC_TC_CLEAR_ALARM,
     IDC_TC_STATUS,
     IDC_TC_LOW_LAMP,
     IDC_TC_HIGH_LAMP,
     IDC_TC_HIGH_LIMIT,
     IDC_TC_LOW_LIMIT,
     kTcValueIds[0],
     "4386A",
     "4386A",
     IDC_TC_CH_NUMBER,
     IDC_TC_CH_TYPE,
     IDC_TC_CH_CONF,
     IDC_TC_FOLLOW_CH0,
     4,
     "10",
     3,
     0x06},
};

class AlarmInput : public CModuleFixture {
protected:
    std::unique_ptr<CDialog> Open(const SDialogCase& c, const char* model, const char* format = "0")
    {
        m_frame.*c.pBlock = {"01", "06", "0", "0F", format, model};
        std::unique_ptr<CDialog> dlg = CreateModuleDialog(c.cls);
        dlg->Create(c.idd);
        return dlg;
    }
    // The single-channel module at 01 on a bus of its own; its output pair is odd while m_bOdd is.
    CSimModule& AddSingle(CSimBus& bus, const SDialogCase& c)
    {
        m_bOdd = false;
        CSimModule& module = bus.Add(c.makeSingle(m_bOdd));
        module.SetAddress(1);
        module.SetBaud(9600);
        m_link.Attach(1, bus);
        return module;
    }
    static HICON Icon(CDialog& dlg, int id) { return dlg.GetDlgItemAs<CStatic>(id)->GetIcon(); }
    // The screen once the single-channel module's replies to the request were spoilt so (none:
    // left as the module gives them) for some ticks (ten by default), after eight good ones.
    std::vector<std::string> ScreenWithPollsSpoilt(const SDialogCase& c,
                                                   std::optional<ESpoil> spoil,
                                                   const char* request = "#01", int ticks = 10)
    {
        CSimBus bus;
        AddSingle(bus, c).SetInput(0, 5.0);
        std::unique_ptr<CDialog> dlg = Open(c, c.single);
        Tick(*dlg, 8);
        std::optional<CSpoiltLine> line;
        if (spoil) line.emplace(*spoil, request, INT_MAX);
        Tick(*dlg, ticks);
        std::vector<std::string> screen = ScreenTexts(*dlg);
        dlg->OnCancel();
        return screen;
    }

    // The single-channel dialog after ticks ticks from its open, its module's every reply to the
    // request being reply (none: silence).
    std::unique_ptr<CDialog> RunWithReplies(CSimBus& bus, const SDialogCase& c,
                                            const std::string& request,
                                            const std::optional<std::string>& reply, int ticks)
    {
        AddSingle(bus, c).SetInput(0, 5.0);
        CScriptedLine line(CScriptedLine::Answering(request, reply));
        std::unique_ptr<CDialog> dlg = Open(c, c.single);
        Tick(*dlg, ticks);
        return dlg;
    }

    bool m_bOdd = false;
};

} // namespace

// An unanswered start-up mode read: the analog-input dialog goes on to its poll cycle, the
// thermocouple dialog asks again.
TEST_F(AlarmInput, AnUnansweredModeRead)
{
    const std::vector<std::string> expected[] = {{"@01DI", "#01", "@01RH"},
                                                 {"@01DI", "@01DI", "@01DI"}};
    for (size_t i = 0; i < std::size(kDialogs); ++i) {
        const SDialogCase& c = kDialogs[i];
        SCOPED_TRACE(c.cls);
        CSimBus bus;
        AddSingle(bus, c).Faults().nSilentAfter = 0;
        std::unique_ptr<CDialog> dlg = Open(c, c.single);
        TakeRequests();
        Tick(*dlg, 3);
        EXPECT_EQ(TakeRequests(), expected[i]);
    }
}

// An unanswered clear: the analog-input dialog shows nothing and reads the low limit again, the
// thermocouple dialog polls; neither shows a failure while the clear is still pending (it goes out
// again once the module answers a poll).
TEST_F(AlarmInput, AnUnansweredClear)
{
    const struct {
        std::vector<std::string> requests;
        const char* status; // null: as it was
    } expected[] = {{{"@01CA", "@01RL"}, nullptr}, {{"@01CA", "#01"}, nullptr}};
    for (size_t i = 0; i < std::size(kDialogs); ++i) {
        const SDialogCase& c = kDialogs[i];
        SCOPED_TRACE(c.cls);
        CSimBus bus;
        CSimModule& module = AddSingle(bus, c);
        std::unique_ptr<CDialog> dlg = Open(c, c.single);
        Tick(*dlg, 8);
        std::string before = dlg->GetDlgItemText(c.nStatus);
        module.Faults().nSilentAfter = 0;
        TakeRequests();
        ui::Click(*dlg, c.nClear);
        Tick(*dlg, 2);
        EXPECT_EQ(TakeRequests(), expected[i].requests);
        EXPECT_EQ(dlg->GetDlgItemText(c.nStatus), expected[i].status ? expected[i].status : before);
    }
}

// An output pair that is none of "00" to "03": the analog-input dialog darkens its lamps, the
// thermocouple dialog leaves them as they are.
TEST_F(AlarmInput, AnOutputPairOfNoRow)
{
    const HICON expected[] = {IDI_LAMP_OFF, IDI_LAMP_ON};
    for (size_t i = 0; i < std::size(kDialogs); ++i) {
        const SDialogCase& c = kDialogs[i];
        SCOPED_TRACE(c.cls);
        CSimBus bus;
        AddSingle(bus, c);
        ASSERT_TRUE(bus.Exchange(ESimProtocol::Ascii, SSimLine{}, "@01DO01", 0));
        std::unique_ptr<CDialog> dlg = Open(c, c.single);
        Tick(*dlg, 8);
        ASSERT_EQ(Icon(*dlg, c.nLamp0), IDI_LAMP_ON);
        m_bOdd = true;
        Tick(*dlg, 4);
        EXPECT_EQ(Icon(*dlg, c.nLamp0), expected[i]);
    }
}

// An unanswered write of "FOLLOW CH0" goes out again once the module has answered a poll, and the
// chain goes on from there in both dialogs: an acknowledged "CH CONF" meanwhile writes it no more.
TEST_F(AlarmInput, AnUnansweredFollowWrite)
{
    for (const SDialogCase& c : kDialogs) {
        SCOPED_TRACE(c.cls);
        CSimBus bus;
        CSimModule& module = bus.Add(c.perChannelSim, 1, 9600);
        m_link.Attach(1, bus);
        std::unique_ptr<CDialog> dlg = Open(c, c.perChannel);
        Tick(*dlg, 4);
        ui::ChooseRow(*dlg, c.nNumber, 0);
        ui::ChooseRow(*dlg, c.nType, c.nFollowRow);
        ui::Click(*dlg, c.nFollow);
        module.Faults().nSilentAfter = 2; // the writes to CH0 and CH1 are answered, CH2's is not
        TakeRequests();
        Tick(*dlg, 3);
        module.Faults().nSilentAfter = -1;
        Tick(*dlg, 2);
        ui::ChooseRow(*dlg, c.nNumber, 6);
        ui::ChooseRow(*dlg, c.nType, c.nConfRow);
        ui::Click(*dlg, c.nConf);
        Tick(*dlg, 8);
        std::vector<std::string> requests = TakeRequests();
        EXPECT_EQ(
            std::count(requests.begin(), requests.end(), std::string("$017C2R") + c.pszFollowCode),
            2);
        for (int k = 0; k < 8; ++k) {
            if (k != 6) {
                EXPECT_EQ(SimHexPair(module.ChannelType(k)), c.pszFollowCode) << k;
            }
        }
    }
}

// The single-channel models answer their poll with ">" and one reading. A reply cut short, padded,
// of another lead, from another address or of another request is a missed exchange: the screen is
// the one silence leaves ("ERROR!!" in the thermocouple dialog's CH0, an empty analog-input CH0).
TEST_F(AlarmInput, ASingleChannelPollReplyOfAnotherShapeShowsAsSilence)
{
    for (const SDialogCase& c : kDialogs) {
        SCOPED_TRACE(c.cls);
        std::vector<std::string> silent = ScreenWithPollsSpoilt(c, ESpoil::Silent);
        ExpectGoodRepliesShowOtherThanSilence(ScreenWithPollsSpoilt(c, std::nullopt), silent);
        for (ESpoil spoil : {ESpoil::Cut, ESpoil::Padded, ESpoil::OtherLead, ESpoil::OtherAddress,
                             ESpoil::Stale}) {
            SCOPED_TRACE(SpoilName(spoil));
            EXPECT_EQ(ScreenWithPollsSpoilt(c, spoil), silent);
        }
    }
}

// A single channel's reading as its module writes it, and at its edges: a reading of its form in
// any width shows whole; one cut short, padded, of another lead or of another data format shows as
// silence does.
TEST_F(AlarmInput, ASingleChannelReadingIsTakenByItsForm)
{
    const struct {
        const char* reply;
        bool shown;
    } cases[] = {
        {">+05.000", true},
        {">+005.000", true},
        {">+5.000", true},
        {">+0005.0", true},
        {">+05", false},
        {">+05.", false},
        {">+05.000567890123456789", false},
        {"!01+05.000", false},
        // The reply's own form decides: four hex digits are a reading, whatever the row's format.
        {">4000", true},
        {">40001", false},
    };
    for (const SDialogCase& c : kDialogs) {
        SCOPED_TRACE(c.cls);
        auto reading = [&](const std::optional<std::string>& reply) {
            CSimBus bus;
            std::unique_ptr<CDialog> dlg = RunWithReplies(bus, c, "#01", reply, 3);
            std::string text = dlg->GetDlgItemText(c.nValue0);
            dlg->OnCancel();
            return text;
        };
        std::string silent = reading(std::nullopt);
        for (const auto& k : cases) {
            SCOPED_TRACE(k.reply);
            EXPECT_EQ(reading(k.reply), k.shown ? std::string(k.reply + 1) : silent);
        }
    }
}

// An output read answered by a reply cut short or from another address is a missed exchange: while
// it is asked again each dialog shows what silence shows (the analog-input dialog empties its
// reading); after the third such reply the cycle goes on with the poll. The reply has no length:
// one padded past its places is read at them.
TEST_F(AlarmInput, AnOutputReadOfAnotherShapeShowsAsSilence)
{
    // Two of the output read's replies spoilt: it is still asked again.
    const int kTwoSpoilt = 4;
    for (const SDialogCase& c : kDialogs) {
        SCOPED_TRACE(c.cls);
        std::vector<std::string> silent =
            ScreenWithPollsSpoilt(c, ESpoil::Silent, "@01DI", kTwoSpoilt);
        ExpectGoodRepliesShowOtherThanSilence(
            ScreenWithPollsSpoilt(c, std::nullopt, "@01DI", kTwoSpoilt), silent);
        for (ESpoil spoil : {ESpoil::Cut, ESpoil::OtherAddress}) {
            SCOPED_TRACE(SpoilName(spoil));
            EXPECT_EQ(ScreenWithPollsSpoilt(c, spoil, "@01DI", kTwoSpoilt), silent);
            TakeRequests();
            ScreenWithPollsSpoilt(c, spoil, "@01DI");
            std::vector<std::string> sent = TakeRequests();
            auto third = std::ranges::search(sent, std::vector<std::string>(3, "@01DI"));
            ASSERT_FALSE(third.empty());
            EXPECT_NE(std::find(third.end(), sent.end(), "#01"), sent.end()) << "the cycle stops";
            EXPECT_TRUE(std::ranges::search(sent, std::vector<std::string>(4, "@01DI")).empty());
        }
    }
}

// "@AADI" is read at the places each read reads: the mode from the status digit alone, the lamps
// from the outputs' digits without the inputs' after them, and whatever follows them is not read:
// "!01200000" is the mode "Latch" with both lamps off, the cycle going on.
TEST_F(AlarmInput, TheDigitalStateIsReadAtItsPlaces)
{
    const int kLatch = 2;
    const int modeBoxes[] = {IDC_AI_ALARM_MODE, IDC_TC_ALARM_MODE};
    for (size_t i = 0; i < std::size(kDialogs); ++i) {
        const SDialogCase& c = kDialogs[i];
        SCOPED_TRACE(c.cls);
        {
            CSimBus bus;
            std::unique_ptr<CDialog> dlg = RunWithReplies(bus, c, "@01DI", "!012", 2);
            EXPECT_EQ(dlg->GetDlgItemAs<CComboBox>(modeBoxes[i])->GetCurSel(), kLatch);
            dlg->OnCancel();
        }
        {
            CSimBus bus;
            std::unique_ptr<CDialog> dlg = RunWithReplies(bus, c, "@01DI", "!01003", 8);
            EXPECT_EQ(static_cast<CAlarmInputDlg&>(*dlg).m_bDoState,
                      (std::array<bool, 2>{true, true}));
            dlg->OnCancel();
        }
        {
            CSimBus bus;
            TakeRequests();
            std::unique_ptr<CDialog> dlg = RunWithReplies(bus, c, "@01DI", "!01200000", 12);
            EXPECT_EQ(dlg->GetDlgItemAs<CComboBox>(modeBoxes[i])->GetCurSel(), kLatch);
            EXPECT_EQ(static_cast<CAlarmInputDlg&>(*dlg).m_bDoState,
                      (std::array<bool, 2>{false, false}));
            // The cycle goes on: the reading is polled and shown.
            EXPECT_EQ(dlg->GetDlgItemText(c.nValue0).size(), 7u);
            std::vector<std::string> sent = TakeRequests();
            EXPECT_LE(std::ranges::count(sent, "@01DI"), 5);
            EXPECT_GE(std::ranges::count(sent, "#01"), 3);
            dlg->OnCancel();
        }
    }
}

// A refused "@AADI" is the module's answer: asking again would bring the same, so the cycle goes on
// to the poll and the reading stays live.
TEST_F(AlarmInput, ARefusedDigitalStateReadLetsTheCycleGoOn)
{
    for (const SDialogCase& c : kDialogs) {
        SCOPED_TRACE(c.cls);
        CSimBus bus;
        TakeRequests();
        std::unique_ptr<CDialog> dlg = RunWithReplies(bus, c, "@01DI", "?01", 12);
        std::vector<std::string> sent = TakeRequests();
        EXPECT_GE(std::ranges::count(sent, "#01"), 4);
        EXPECT_TRUE(std::ranges::search(sent, std::vector<std::string>(2, "@01DI")).empty());
        EXPECT_EQ(dlg->GetDlgItemText(c.nValue0).size(), 7u) << "the reading is not live";
        dlg->OnCancel();
    }
}

// The reading field shows its own poll's outcome alone: while an unanswered output read ("@AADI",
// answered every time by nothing) holds the cycle, CH0 keeps the last poll's reading, and only an
// unanswered poll shows what silence shows.
TEST_F(AlarmInput, AnUnansweredOutputReadLeavesCh0WithItsPollsReading)
{
    // The output read goes out spoilt at the second of these ticks, and again at the next two.
    const int kAskedAgain = 4;
    const int kPolledAfter = 6;
    for (const SDialogCase& c : kDialogs) {
        SCOPED_TRACE(c.cls);
        std::string unanswered = ScreenWithPollsSpoilt(c, ESpoil::Silent, "#01")[5];
        std::string live = ScreenWithPollsSpoilt(c, std::nullopt, "#01", kPolledAfter)[5];
        ASSERT_NE(live, unanswered);
        std::vector<std::string> screen =
            ScreenWithPollsSpoilt(c, ESpoil::Silent, "@01DI", kAskedAgain);
        EXPECT_EQ(screen[4], "CH0");
        EXPECT_EQ(screen[5], live);
        EXPECT_EQ(ScreenWithPollsSpoilt(c, ESpoil::Silent, "@01DI", kPolledAfter)[5], live);
    }
}

// The reading of a single channel as each data format writes it.
TEST_F(AlarmInput, ASingleChannelReadingShowsInEachDataFormat)
{
    const struct {
        const char* format;
        const char* shown[2]; // by dialog: a +/-10 V input and a K thermocouple, both at 5
    } cases[] = {
        {"0", {"+05.000", "+0005.0"}},
        {"1", {"+050.00", "+000.36"}},
        {"2", {"4000", "00EF"}},
    };
    for (const auto& f : cases) {
        for (size_t i = 0; i < std::size(kDialogs); ++i) {
            const SDialogCase& c = kDialogs[i];
            SCOPED_TRACE(std::string(c.cls) + " format " + f.format);
            CSimBus bus;
            CSimModule& module = AddSingle(bus, c);
            module.SetInput(0, 5.0);
            module.SetFormat(static_cast<BYTE>(f.format[0] - '0'));
            std::unique_ptr<CDialog> dlg = Open(c, c.single, f.format);
            Tick(*dlg, 3);
            EXPECT_EQ(dlg->GetDlgItemText(c.nValue0), f.shown[i]);
        }
    }
}

// A limit or output read answered by anything but the module's own reply of its shape (a bare
// "!", another address, the reply of another request) is asked again, and shows nothing of it.
// The low limit's read follows the high limit's, whose reply has its shape: only a reply of
// another shape can be told from its own.
TEST_F(AlarmInput, AnAlarmReadAnsweredByAnotherReplyIsAskedAgain)
{
    const std::vector<ESpoil> all = {ESpoil::Bare, ESpoil::OtherAddress, ESpoil::Stale};
    const struct {
        const char* request;
        int nth; // which of the requests of that start
        std::vector<ESpoil> spoils;
    } reads[] = {
        {"@01RH", 1, all}, {"@01RL", 1, {ESpoil::Bare, ESpoil::OtherAddress}}, {"@01DI", 2, all}};
    for (const SDialogCase& c : kDialogs) {
        for (const auto& read : reads) {
            for (ESpoil spoil : read.spoils) {
                SCOPED_TRACE(std::string(c.cls) + " " + read.request + " " + SpoilName(spoil));
                CSimBus bus;
                AddSingle(bus, c);
                std::string request = read.request;
                CSpoiltLine line(spoil,
                                 [request, n = 0, nth = read.nth](const std::string& r) mutable {
                                     return r.starts_with(request) && ++n == nth;
                                 });
                std::unique_ptr<CDialog> dlg = Open(c, c.single);
                std::vector<std::string> statuses;
                for (int i = 0; i < 8; ++i) {
                    Tick(*dlg);
                    statuses.push_back(dlg->GetDlgItemText(c.nStatus));
                }
                std::vector<std::string> sent = TakeRequests();
                auto spoilt = std::ranges::find_if(
                    sent, [&request](const std::string& r) { return r == request; });
                if (read.nth == 2) spoilt = std::find(spoilt + 1, sent.end(), request);
                ASSERT_LT(spoilt + 1, sent.end());
                EXPECT_EQ(*(spoilt + 1), request) << "not asked again";
                // The spoilt reply: "!", "!02...", or the poll's ">...".
                for (const std::string& status : statuses) {
                    EXPECT_FALSE(status == "!" || status.starts_with("!02") ||
                                 status.starts_with(">"))
                        << status;
                }
                EXPECT_EQ(dlg->GetDlgItemText(c.nHighLimit).size(), 7u);
            }
        }
    }
}

// "FOLLOW CH0" goes on only on the module's own acknowledgement of its write: a bare "!", another
// address or the reply of another request writes no next channel.
TEST_F(AlarmInput, AFollowWriteAnsweredByAnotherReplyWritesNoNextChannel)
{
    for (const SDialogCase& c : kDialogs) {
        for (ESpoil spoil : {ESpoil::Bare, ESpoil::OtherAddress, ESpoil::Stale}) {
            SCOPED_TRACE(std::string(c.cls) + " " + SpoilName(spoil));
            CSimBus bus;
            CSimModule& module = bus.Add(c.perChannelSim, 1, 9600);
            m_link.Attach(1, bus);
            std::unique_ptr<CDialog> dlg = Open(c, c.perChannel);
            Tick(*dlg, 4);
            BYTE before = module.ChannelType(1);
            ui::ChooseRow(*dlg, c.nNumber, 0);
            ui::ChooseRow(*dlg, c.nType, c.nFollowRow);
            ui::Click(*dlg, c.nFollow);
            CSpoiltLine line(spoil, "$017C0", INT_MAX);
            TakeRequests();
            Tick(*dlg, 6);
            std::vector<std::string> sent = TakeRequests();
            EXPECT_NE(std::ranges::find(sent, std::string("$017C0R") + c.pszFollowCode),
                      sent.end());
            for (const std::string& r : sent) EXPECT_FALSE(r.starts_with("$017C1")) << r;
            EXPECT_EQ(module.ChannelType(1), before);
        }
    }
}

namespace {

std::function<std::string()> RowShown(CDialog& dlg, int id)
{
    return [&dlg, id] { return std::to_string(dlg.GetDlgItemAs<CComboBox>(id)->GetCurSel()); };
}

std::function<std::string()> BoxShown(CDialog& dlg, int id)
{
    return [&dlg, id] { return std::string(dlg.IsDlgButtonChecked(id) ? "1" : "0"); };
}

// The outputs of a single-channel module now.
BYTE OutputsOf(const CSimModule& module)
{
    auto& alarm =
        const_cast<CSimAnalogInputAlarm&>(dynamic_cast<const CSimAnalogInputAlarm&>(module));
    return alarm.Outputs(GetTickCount());
}

// One write of the shared part, on the single-channel model or the per-channel-type one.
struct SAlarmWrite {
    bool bSingle;
    const char* pszOnly; // the one dialog that makes the write; none: both
    // The module before the dialog opens: the bus it is on too, for requests made to it directly.
    std::function<void(CSimBus&, CSimModule&, const SDialogCase&)> prepare;
    std::function<SWriteCase<CSimModule>(const SDialogCase&)> write;
};

constexpr int kMomentary = 1;
constexpr int kConfChannel = 6;

const std::vector<SAlarmWrite>& AlarmWrites()
{
    static const std::vector<SAlarmWrite> writes = {
        {true,
         nullptr,
         {},
         [](const SDialogCase& c) -> SWriteCase<CSimModule> {
             return {"output lamp",
                     [id = c.nLamp0](CDialog& dlg) { ui::ClickAt(dlg, ui::CentreOf(dlg, id)); },
                     "@01DO01",
                     [](const CSimModule& m) { return OutputsOf(m) == 0x1; },
                     ShownByLamp(c.nLamp0),
                     "R",
                     "W"};
         }},
        {true,
         nullptr,
         {},
         [](const SDialogCase&) -> SWriteCase<CSimModule> {
             return {"alarm mode",
                     [](CDialog& dlg) {
                         ASSERT_TRUE(ui::ChooseRow(dlg, IDC_AI_ALARM_MODE, kMomentary));
                         ASSERT_TRUE(ui::Click(dlg, IDC_AI_ALARM_TYPE));
                     },
                     "@01EAM",
                     [](const CSimModule& m) {
                         return dynamic_cast<const CSimAnalogInputAlarm&>(m).AlarmMode() ==
                                CSimAnalogInputAlarm::Momentary;
                     },
                     [](CDialog& dlg) { return RowShown(dlg, IDC_AI_ALARM_MODE); },
                     "1",
                     "0"};
         }},
        // A latched high alarm whose input is back below the limit: the clear darkens output 1.
        {true, nullptr,
         [](CSimBus& bus, CSimModule& m, const SDialogCase&) {
             for (const char* request : {"@01EAL", "@01HI+0002.0"})
                 ASSERT_TRUE(bus.Exchange(ESimProtocol::Ascii, SSimLine{}, request, 0));
             m.SetInput(0, 5.0);
             ASSERT_EQ(OutputsOf(m), 0x2);
             m.SetInput(0, 0.0);
         },
         [](const SDialogCase& c) -> SWriteCase<CSimModule> {
             return {"alarm clear",
                     [id = c.nClear](CDialog& dlg) { ASSERT_TRUE(ui::Click(dlg, id)); }, "@01CA",
                     [](const CSimModule& m) { return OutputsOf(m) == 0; }};
         }},
        {false, nullptr,
         [](CSimBus&, CSimModule& m, const SDialogCase&) {
             dynamic_cast<CSimAnalogInput8&>(m).SetEnableMask(0x01);
         },
         [](const SDialogCase&) -> SWriteCase<CSimModule> {
             return {"enable box",
                     [](CDialog& dlg) { ASSERT_TRUE(ui::Click(dlg, kAiCheckIds[1])); },
                     "$01503",
                     [](const CSimModule& m) {
                         return dynamic_cast<const CSimAnalogInput8&>(m).EnableMask() == 0x03;
                     },
                     [](CDialog& dlg) { return BoxShown(dlg, kAiCheckIds[1]); },
                     "1",
                     "0"};
         }},
        // CH6 measures in the follow row's type; "CH CONF" writes the other row.
        {false, nullptr,
         [](CSimBus&, CSimModule& m, const SDialogCase& c) {
             m.SetChannelType(kConfChannel,
                              static_cast<BYTE>(std::stoi(c.pszFollowCode, nullptr, 16)));
         },
         [](const SDialogCase& c) -> SWriteCase<CSimModule> {
             return {"CH CONF",
                     [c](CDialog& dlg) {
                         ASSERT_TRUE(ui::ChooseRow(dlg, c.nNumber, kConfChannel));
                         ASSERT_TRUE(ui::ChooseRow(dlg, c.nType, c.nConfRow));
                         ASSERT_TRUE(ui::Click(dlg, c.nConf));
                     },
                     "$017C6R",
                     [code = c.pszFollowCode](const CSimModule& m) {
                         return SimHexPair(m.ChannelType(kConfChannel)) != code;
                     },
                     [id = c.nType](CDialog& dlg) { return RowShown(dlg, id); },
                     std::to_string(c.nConfRow),
                     std::to_string(c.nFollowRow)};
         }},
        // CH0 measures in the first row's type; the chain gives every channel the follow row's.
        {false, nullptr,
         [](CSimBus&, CSimModule& m, const SDialogCase& c) { m.SetChannelType(0, c.byRow0Code); },
         [](const SDialogCase& c) -> SWriteCase<CSimModule> {
             return {"FOLLOW CH0",
                     [c](CDialog& dlg) {
                         ASSERT_TRUE(ui::ChooseRow(dlg, c.nType, c.nFollowRow));
                         ASSERT_TRUE(ui::Click(dlg, c.nFollow));
                     },
                     "$017C0R",
                     [code = std::string(c.pszFollowCode)](const CSimModule& m) {
                         for (int k = 0; k < 8; ++k)
                             if (SimHexPair(m.ChannelType(k)) != code) return false;
                         return true;
                     },
                     [id = c.nType](CDialog& dlg) { return RowShown(dlg, id); },
                     std::to_string(c.nFollowRow),
                     "0"};
         }},
        // Each limit has its button in the thermocouple dialog; the module's high limit is 500.
        {true, "CM6386",
         [](CSimBus& bus, CSimModule&, const SDialogCase&) {
             ASSERT_TRUE(bus.Exchange(ESimProtocol::Ascii, SSimLine{}, "@01HI+0500.0", 0));
         },
         [](const SDialogCase&) -> SWriteCase<CSimModule> {
             return {"high limit",
                     [](CDialog& dlg) {
                         ASSERT_TRUE(ui::Type(dlg, IDC_TC_HIGH_LIMIT, "+0300.0"));
                         ASSERT_TRUE(ui::Click(dlg, IDC_TC_ALARMH_SETTING));
                     },
                     "@01HI+0300.0",
                     [](const CSimModule& m) {
                         return dynamic_cast<const CSimAnalogInputAlarm&>(m).HighLimit() == 300.0;
                     },
                     [](CDialog& dlg) -> std::function<std::string()> {
                         return [&dlg] { return dlg.GetDlgItemText(IDC_TC_HIGH_LIMIT); };
                     },
                     "+0300.0",
                     "+0500.0"};
         }},
    };
    return writes;
}

} // namespace

// Every write of the alarm group, the enable boxes and the channel types under every fault: it
// goes out once, and again once per poll the module answered, until the module hears or refuses
// it; its control keeps the operator's value meanwhile and shows the module's after a refusal.
TEST_F(AlarmInput, EveryWriteUnderEveryFault)
{
    for (const SDialogCase& c : kDialogs) {
        for (const SAlarmWrite& w : AlarmWrites()) {
            if (w.pszOnly && std::string(w.pszOnly) != c.cls) continue;
            SWriteCase<CSimModule> write = w.write(c);
            for (const SWriteFault& f : WriteFaults(ELinkKind::Ascii)) {
                SCOPED_TRACE(std::string(c.cls) + " " + write.pszName + ", " + f.pszName);
                CSimBus bus;
                CSimModule* module = nullptr;
                if (w.bSingle) {
                    module = &AddSingle(bus, c);
                } else {
                    module = &bus.Add(c.perChannelSim, 1, 9600);
                    m_link.Attach(1, bus);
                }
                if (w.prepare) w.prepare(bus, *module, c);
                module->SetChecksum(f.bChecksum);
                m_frame.*c.pBlock = {"01", "06", f.bChecksum ? "4" : "0",
                                     "0F", "0",  w.bSingle ? c.single : c.perChannel};
                std::unique_ptr<CDialog> dlg = CreateModuleDialog(c.cls);
                dlg->Create(c.idd);
                Tick(*dlg, 8); // the start-up reads are done, the polls go on
                ExpectWriteCase(*dlg, *module, m_link, f, write, ELinkKind::Ascii);
                dlg->OnCancel();
                m_link.Attach(1, m_bus);
            }
        }
    }
}

// An enable box and "CH CONF" asked for before one tick both reach the module, as do a lamp and
// the alarm mode.
TEST_F(AlarmInput, WritesToTwoControlsInOneTickBothReachTheModule)
{
    for (const SDialogCase& c : kDialogs) {
        SCOPED_TRACE(c.cls);
        {
            CSimBus bus;
            CSimModule& module = bus.Add(c.perChannelSim, 1, 9600);
            dynamic_cast<CSimAnalogInput8&>(module).SetEnableMask(0x01);
            m_link.Attach(1, bus);
            std::unique_ptr<CDialog> dlg = Open(c, c.perChannel);
            Tick(*dlg, 8);
            ASSERT_TRUE(ui::Click(*dlg, kAiCheckIds[1]));
            ASSERT_TRUE(ui::ChooseRow(*dlg, c.nNumber, kConfChannel));
            ASSERT_TRUE(ui::ChooseRow(*dlg, c.nType, c.nFollowRow));
            ASSERT_TRUE(ui::Click(*dlg, c.nConf));
            Tick(*dlg, 6);
            EXPECT_EQ(dynamic_cast<CSimAnalogInput8&>(module).EnableMask(), 0x03);
            EXPECT_EQ(SimHexPair(module.ChannelType(kConfChannel)), c.pszFollowCode);
            dlg->OnCancel();
            m_link.Attach(1, m_bus);
        }
        CSimBus bus;
        CSimModule& module = AddSingle(bus, c);
        std::unique_ptr<CDialog> dlg = Open(c, c.single);
        Tick(*dlg, 8);
        ui::ClickAt(*dlg, ui::CentreOf(*dlg, c.nLamp0));
        ASSERT_TRUE(ui::ChooseRow(*dlg, IDC_AI_ALARM_MODE, kMomentary));
        ASSERT_TRUE(ui::Click(*dlg, IDC_AI_ALARM_TYPE));
        TakeRequests();
        Tick(*dlg, 6);
        // The mode's write goes out after the lamp's and takes the outputs over.
        std::vector<std::string> sent = TakeRequests();
        EXPECT_EQ(std::ranges::count(sent, "@01DO01"), 1);
        EXPECT_EQ(std::ranges::count(sent, "@01EAM"), 1);
        EXPECT_EQ(dynamic_cast<CSimAnalogInputAlarm&>(module).AlarmMode(),
                  CSimAnalogInputAlarm::Momentary);
        dlg->OnCancel();
        m_link.Attach(1, m_bus);
    }
}

// What was never read is never written: a lamp's write carries the other output as "@AADI"
// reported it. Answered with output 1 on, a click on lamp 0 writes both on; with "@AADI" never
// answered (silent, late, refused, a bare "!01", from another address) it writes nothing, and the
// lamp shows the module's state.
TEST_F(AlarmInput, ALampWritesTheOutputsOnlyAsTheModuleReportedThem)
{
    for (const SDialogCase& c : kDialogs) {
        SCOPED_TRACE(c.cls);
        {
            CSimBus bus;
            AddSingle(bus, c);
            CScriptedLine line(CScriptedLine::Answering("@01DI", "!0100200"));
            std::unique_ptr<CDialog> dlg = Open(c, c.single);
            Tick(*dlg, 12);
            TakeRequests();
            ui::ClickAt(*dlg, ui::CentreOf(*dlg, c.nLamp0));
            Tick(*dlg, 3);
            EXPECT_EQ(std::ranges::count(TakeRequests(), "@01DO03"), 1);
            dlg->OnCancel();
        }
        for (ESpoil spoil :
             {ESpoil::Silent, ESpoil::Late, ESpoil::Refused, ESpoil::Bare, ESpoil::OtherAddress}) {
            SCOPED_TRACE(SpoilName(spoil));
            CSimBus bus;
            AddSingle(bus, c);
            CSpoiltLine line(spoil, "@01DI", INT_MAX);
            std::unique_ptr<CDialog> dlg = Open(c, c.single);
            Tick(*dlg, 12);
            TakeRequests();
            ui::ClickAt(*dlg, ui::CentreOf(*dlg, c.nLamp0));
            Tick(*dlg, 3);
            for (const std::string& request : TakeRequests())
                EXPECT_NE(request.substr(0, 5), "@01DO") << request;
            EXPECT_EQ(Icon(*dlg, c.nLamp0), IDI_LAMP_OFF);
            dlg->OnCancel();
        }
    }
}

// The reading field shows its poll's outcome alone: a limit read that goes unanswered from the
// opening on leaves CH0 with the reading of the polls, which the module answers every time.
TEST_F(AlarmInput, AnUnansweredLimitReadLeavesCh0WithItsPollsReading)
{
    for (const SDialogCase& c : kDialogs) {
        SCOPED_TRACE(c.cls);
        for (const char* read : {"@01RH", "@01RL"}) {
            SCOPED_TRACE(read);
            CSimBus bus;
            AddSingle(bus, c).SetInput(0, 5.0);
            CSpoiltLine line(ESpoil::Silent, read, INT_MAX);
            std::unique_ptr<CDialog> dlg = Open(c, c.single);
            for (int tick = 0; tick < 12; ++tick) {
                Tick(*dlg);
                if (tick >= 2) {
                    EXPECT_NE(dlg->GetDlgItemText(c.nValue0), "ERROR!!") << tick;
                }
            }
            EXPECT_EQ(dlg->GetDlgItemText(c.nValue0).size(), 7u);
            dlg->OnCancel();
        }
    }
}

// The opening "@AADI" lost: the alarm-mode box fills from a later "@AADI" reply, whose status digit
// is the mode.
TEST_F(AlarmInput, TheAlarmModeBoxFillsFromALaterDigitalStateReply)
{
    const int modeBoxes[] = {IDC_AI_ALARM_MODE, IDC_TC_ALARM_MODE};
    for (size_t i = 0; i < std::size(kDialogs); ++i) {
        const SDialogCase& c = kDialogs[i];
        SCOPED_TRACE(c.cls);
        CSimBus bus;
        AddSingle(bus, c);
        int asked = 0;
        // The first three go unanswered; later ones report the latched mode.
        CScriptedLine line([&asked](const std::string& request) {
            using SAnswer = CScriptedLine::SAnswer;
            if (!request.starts_with("@01DI")) return std::optional<SAnswer>();
            return std::optional<SAnswer>(
                SAnswer{++asked <= 3 ? std::nullopt : std::optional<std::string>("!0120000")});
        });
        std::unique_ptr<CDialog> dlg = Open(c, c.single);
        Tick(*dlg, 20);
        EXPECT_GT(asked, 3);
        EXPECT_EQ(dlg->GetDlgItemAs<CComboBox>(modeBoxes[i])->GetCurSel(), 2);
        dlg->OnCancel();
    }
}

namespace {

// What the module answers to "@AADI" for now: its own reply, its refusal, or nothing.
enum class EDio { Own, Refused, Silent };

CScriptedLine::Script DioAnswering(const EDio& dio)
{
    return [&dio](const std::string& request) -> std::optional<CScriptedLine::SAnswer> {
        if (!request.starts_with("@01DI") || dio == EDio::Own) return std::nullopt;
        if (dio == EDio::Refused) return CScriptedLine::SAnswer{"?01"};
        return CScriptedLine::SAnswer{std::nullopt};
    };
}

} // namespace

// The outputs are the module's only while it still reports them: "@AADI" answered with both on,
// then refused or unanswered for good, leaves the lamps as they look before the first read and a
// click writes nothing; answered again, the lamps show the outputs and a click switches one.
TEST_F(AlarmInput, OutputsNoLongerReportedAreUnknownUntilReadAgain)
{
    for (const SDialogCase& c : kDialogs) {
        for (EDio lost : {EDio::Refused, EDio::Silent}) {
            SCOPED_TRACE(std::string(c.cls) + (lost == EDio::Refused ? " refused" : " silent"));
            CSimBus bus;
            AddSingle(bus, c);
            ASSERT_TRUE(bus.Exchange(ESimProtocol::Ascii, SSimLine{}, "@01DO03", 0));
            EDio dio = EDio::Own;
            CScriptedLine line(DioAnswering(dio));
            std::unique_ptr<CDialog> dlg = Open(c, c.single);
            Tick(*dlg, 12);
            ASSERT_EQ(Icon(*dlg, c.nLamp0), IDI_LAMP_ON);
            dio = lost;
            Tick(*dlg, 12);
            EXPECT_EQ(Icon(*dlg, c.nLamp0), IDI_LAMP_OFF);
            EXPECT_EQ(Icon(*dlg, c.nLamp1), IDI_LAMP_OFF);
            TakeRequests();
            ui::ClickAt(*dlg, ui::CentreOf(*dlg, c.nLamp0));
            Tick(*dlg, 4);
            for (const std::string& request : TakeRequests())
                EXPECT_FALSE(request.starts_with("@01DO")) << request;
            dio = EDio::Own;
            Tick(*dlg, 12);
            EXPECT_EQ(Icon(*dlg, c.nLamp0), IDI_LAMP_ON);
            EXPECT_EQ(Icon(*dlg, c.nLamp1), IDI_LAMP_ON);
            TakeRequests();
            ui::ClickAt(*dlg, ui::CentreOf(*dlg, c.nLamp0));
            Tick(*dlg, 4);
            EXPECT_EQ(std::ranges::count(TakeRequests(), "@01DO02"), 1);
            dlg->OnCancel();
        }
    }
}

// A write the module heard leaves nothing it changed known from before it: after a clear or an
// alarm-mode write the module acknowledged, the outputs are unknown until "@AADI" reports them
// again (here it goes unanswered from then on): the lamps look unread and a click writes nothing.
TEST_F(AlarmInput, AHeardClearOrModeWriteLeavesTheOutputsUnknown)
{
    const struct {
        const char* name;
        std::function<void(CDialog&, const SDialogCase&)> press;
        const char* request;
    } writes[] = {
        {"clear", [](CDialog& dlg, const SDialogCase& c) { ASSERT_TRUE(ui::Click(dlg, c.nClear)); },
         "@01CA"},
        {"alarm mode",
         [](CDialog& dlg, const SDialogCase&) {
             ASSERT_TRUE(ui::ChooseRow(dlg, IDC_AI_ALARM_MODE, 0));
             ASSERT_TRUE(ui::Click(dlg, IDC_AI_ALARM_TYPE));
         },
         "@01DA"},
    };
    for (const SDialogCase& c : kDialogs) {
        for (const auto& w : writes) {
            SCOPED_TRACE(std::string(c.cls) + " " + w.name);
            CSimBus bus;
            AddSingle(bus, c);
            ASSERT_TRUE(bus.Exchange(ESimProtocol::Ascii, SSimLine{}, "@01DO03", 0));
            EDio dio = EDio::Own;
            CScriptedLine line(DioAnswering(dio));
            std::unique_ptr<CDialog> dlg = Open(c, c.single);
            Tick(*dlg, 12);
            ASSERT_EQ(Icon(*dlg, c.nLamp0), IDI_LAMP_ON);
            TakeRequests();
            w.press(*dlg, c);
            Tick(*dlg);
            ASSERT_EQ(TakeRequests(), std::vector<std::string>{w.request});
            dio = EDio::Silent;
            Tick(*dlg);
            EXPECT_EQ(Icon(*dlg, c.nLamp0), IDI_LAMP_OFF);
            ui::ClickAt(*dlg, ui::CentreOf(*dlg, c.nLamp0));
            Tick(*dlg, 6);
            for (const std::string& request : TakeRequests())
                EXPECT_FALSE(request.starts_with("@01DO")) << request;
            dlg->OnCancel();
        }
    }
}

// A limit read the module refuses comes back as a lost one does, once it has answered another
// request, and its field shows the limit once it is answered.
TEST_F(AlarmInput, ARefusedLimitReadComesBackAndShows)
{
    for (const SDialogCase& c : kDialogs) {
        for (const char* read : {"@01RH", "@01RL"}) {
            SCOPED_TRACE(std::string(c.cls) + " " + read);
            CSimBus bus;
            AddSingle(bus, c);
            CSpoiltLine line(ESpoil::Refused, read, 3);
            std::unique_ptr<CDialog> dlg = Open(c, c.single);
            Tick(*dlg, 40);
            EXPECT_EQ(line.Left(), 0);
            EXPECT_EQ(std::ranges::count(TakeRequests(), read), 4);
            EXPECT_EQ(dlg->GetDlgItemText(c.nHighLimit).size(), 7u);
            EXPECT_EQ(dlg->GetDlgItemText(c.nLowLimit).size(), 7u);
            dlg->OnCancel();
        }
    }
}

// The thermocouple dialog's limit buttons with the limit never read and nothing typed: the status
// says the limit was not read (the form of a limit is not at fault), and nothing goes out.
TEST_F(AlarmInput, ALimitButtonWithTheLimitUnreadSaysSo)
{
    const SDialogCase& c = kDialogs[1];
    const struct {
        const char* read;
        int button;
        const char* write;
    } limits[] = {{"@01RH", IDC_TC_ALARMH_SETTING, "@01HI"},
                  {"@01RL", IDC_TC_ALARML_SETTING, "@01LO"}};
    for (const auto& limit : limits) {
        SCOPED_TRACE(limit.read);
        CSimBus bus;
        AddSingle(bus, c);
        CSpoiltLine line(ESpoil::Silent, limit.read, INT_MAX);
        std::unique_ptr<CDialog> dlg = Open(c, c.single);
        Tick(*dlg, 12);
        m_boxes.m_boxes.clear();
        TakeRequests();
        ASSERT_TRUE(ui::Click(*dlg, limit.button));
        EXPECT_TRUE(m_boxes.Texts().empty());
        EXPECT_EQ(dlg->GetDlgItemText(c.nStatus), "Limit not read yet!");
        Tick(*dlg, 4);
        for (const std::string& request : TakeRequests())
            EXPECT_FALSE(request.starts_with(limit.write)) << request;
        dlg->OnCancel();
    }
}

// An output write pending while the line goes silent long enough for "@AADI" to be given up would
// carry an output nobody knows any more: it waits until the module reports its outputs again, then
// goes out once more with the output not clicked as the module reports it then.
TEST_F(AlarmInput, APendingOutputWriteWaitsForTheOutputsItCarries)
{
    for (const SDialogCase& c : kDialogs) {
        SCOPED_TRACE(c.cls);
        CSimBus bus;
        CSimModule& module = AddSingle(bus, c);
        ASSERT_TRUE(bus.Exchange(ESimProtocol::Ascii, SSimLine{}, "@01DO02", 0));
        std::unique_ptr<CDialog> dlg = Open(c, c.single);
        Tick(*dlg, 12);
        TakeRequests();
        module.Faults().nSilentAfter = 0;
        ui::ClickAt(*dlg, ui::CentreOf(*dlg, c.nLamp0));
        Tick(*dlg, 16);
        module.Faults() = {};
        Tick(*dlg, 12);
        EXPECT_EQ(std::ranges::count(TakeRequests(), "@01DO03"), 2);
        EXPECT_EQ(OutputsOf(module), 0x3);
        EXPECT_EQ(Icon(*dlg, c.nLamp0), IDI_LAMP_ON);
        EXPECT_EQ(Icon(*dlg, c.nLamp1), IDI_LAMP_ON);
        dlg->OnCancel();
    }
}

// Replies 1.2 to 2.9 time-outs late answer nothing: while they come so, neither limit field ever
// shows the other limit (the high limit's late reply never lands on the low limit's read); once
// they come in time again, the fields show the module's limits and "AlarmValue Setting" writes
// each back as the module holds it.
TEST_F(AlarmInput, LateRepliesNeverPutOneLimitInTheOthersField)
{
    for (const SDialogCase& c : kDialogs) {
        std::pair<std::string, std::string> held;
        {
            CSimBus bus;
            AddSingle(bus, c);
            std::unique_ptr<CDialog> dlg = Open(c, c.single);
            Tick(*dlg, 12);
            held = {dlg->GetDlgItemText(c.nHighLimit), dlg->GetDlgItemText(c.nLowLimit)};
            dlg->OnCancel();
        }
        ASSERT_EQ(held.first.size(), 7u);
        ASSERT_NE(held.first, held.second);
        for (double lateness : {1.2, 1.5, 1.9, 2.0, 2.1, 2.5, 2.9}) {
            SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(lateness));
            CSimBus bus;
            AddSingle(bus, c);
            CLateLine line(lateness);
            line.SetLate(true);
            std::unique_ptr<CDialog> dlg = Open(c, c.single);
            for (int i = 0; i < 40; ++i) {
                Tick(*dlg);
                EXPECT_NE(dlg->GetDlgItemText(c.nHighLimit), held.second) << i;
                EXPECT_NE(dlg->GetDlgItemText(c.nLowLimit), held.first) << i;
            }
            line.SetLate(false);
            Tick(*dlg, 24);
            EXPECT_EQ(dlg->GetDlgItemText(c.nHighLimit), held.first);
            EXPECT_EQ(dlg->GetDlgItemText(c.nLowLimit), held.second);
            TakeRequests();
            bool both = std::string(c.cls) == "CM6384"; // one button writes both limits
            for (int button : both ? std::vector<int>{IDC_AI_ALARM_VALUE}
                                   : std::vector<int>{IDC_TC_ALARMH_SETTING, IDC_TC_ALARML_SETTING})
                ASSERT_TRUE(ui::Click(*dlg, button));
            Tick(*dlg, 6);
            std::vector<std::string> sent = TakeRequests();
            EXPECT_EQ(std::ranges::count(sent, "@01HI" + held.first), 1);
            EXPECT_EQ(std::ranges::count(sent, "@01LO" + held.second), 1);
            dlg->OnCancel();
        }
    }
}
