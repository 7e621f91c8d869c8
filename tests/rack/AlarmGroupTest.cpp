// The alarm group both analog slot dialogs share, run once with each dialog's steps: the 1384 in
// the analog input dialog and the 1384H in the speed input dialog.
#include "AnalogSlotFixture.h"
#include "rack/SlotAi.h"
#include "rack/V1300.h"
#include "rack/V1384H.h"

#include "DeafLine.h"
#include "LateLine.h"
#include "SpoiltLine.h"
#include "UiDriver.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>

namespace {

struct SDialogKind {
    const char* pszName;
    const char* pszModel;
    int nSlot;
    UINT nTemplate;
    int nStartupTicks;           // ticks until the first value read has been sent
    const char* pszReadOrder[4]; // the alarm read's tails after "C<channel>"
    bool bClosesAfterAlarmOk;
    bool bPollsAfterLatchClear;
    bool bReadsMaskAfterEdit; // a channel box click in the idle dialog reads the mask back
};

const SDialogKind kKinds[] = {
    {"AnalogInput", "1384", 1, IDD_RACK_AI, 6, {"RHU", "RLU", "AH", "AL"}, false, true, true},
    {"SpeedInput", "1384H", 3, IDD_RACK_SPEED, 15, {"AH", "RHU", "AL", "RLU"}, true, false, false},
};

class AlarmGroup : public CAnalogSlotFixture, public ::testing::WithParamInterface<SDialogKind> {
protected:
    AlarmGroup()
    {
        m_pDlg = NewDialog();
        OpenSlot(GetParam().pszModel, GetParam().nSlot);
    }
    std::unique_ptr<CAnalogSlotDlg> NewDialog() const
    {
        if (GetParam().nTemplate == IDD_RACK_AI) return std::make_unique<CV1300>();
        return std::make_unique<CV1384H>();
    }
    // A fresh dialog, opened on a module whose channel 0 alarms have these types and that refuses
    // these request bodies.
    void OpenAfresh(char highType, char lowType, const std::vector<const char*>& refused)
    {
        m_pDlg = NewDialog();
        m_boxes.m_boxes.clear();
        Module().refused.clear();
        for (const char* body : refused)
            if (body) Module().refused.insert(body);
        Module().Channel(0).high = {highType, 80.0, false};
        Module().Channel(0).low = {lowType, -20.0, false};
        Open();
    }
    CSimAnalogSlotBase& Module() { return Slot(GetParam().nSlot); }
    CAnalogSlotDlg& Dlg() { return *m_pDlg; }
    void Open()
    {
        Dlg().Create(GetParam().nTemplate);
        Tick(Dlg(), GetParam().nStartupTicks);
        TakeRequests();
    }
    // "$50S<slot>" + body.
    std::string Req(const std::string& body, char lead = '$') const
    {
        return lead + std::string("50S") + std::to_string(GetParam().nSlot) + body;
    }
    std::vector<std::string> Reads(int channel) const
    {
        std::vector<std::string> reads;
        for (const char* tail : GetParam().pszReadOrder)
            reads.push_back(Req("C" + std::to_string(channel) + tail));
        return reads;
    }
    std::string FirstValueRead() const { return Req("C0", '#'); }
    void SetLimits(const char* high, const char* low)
    {
        ui::Type(Dlg(), rack_alarm::IDC_HIGH_LIMIT, high);
        ui::Type(Dlg(), rack_alarm::IDC_LOW_LIMIT, low);
    }

    std::unique_ptr<CAnalogSlotDlg> m_pDlg;
};

void PrintTo(const SDialogKind& kind, std::ostream* out)
{
    *out << kind.pszName;
}

std::string KindName(const ::testing::TestParamInfo<SDialogKind>& info)
{
    return info.param.pszName;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(BothDialogs, AlarmGroup, ::testing::ValuesIn(kKinds), KindName);

TEST_P(AlarmGroup, StartUpReadsChannel0sAlarms)
{
    Module().Channel(0).high = {'L', 55.5, false};
    Open();
    EXPECT_EQ(Row(Dlg(), rack_alarm::IDC_CHANNEL), 0);
    EXPECT_EQ(Row(Dlg(), rack_alarm::IDC_HIGH_TYPE), 1);
    EXPECT_EQ(Row(Dlg(), rack_alarm::IDC_LOW_TYPE), 0);
    EXPECT_EQ(Text(Dlg(), rack_alarm::IDC_HIGH_LIMIT), "+055.50");
    EXPECT_EQ(Text(Dlg(), rack_alarm::IDC_LOW_LIMIT), "-020.00");
    EXPECT_EQ(TickRequests(Dlg(), 1), std::vector<std::string>{Req("C0S")});
}

TEST_P(AlarmGroup, ChoosingAChannelReadsItsAlarmsThenPollsFromTheFirstValue)
{
    Module().Channel(2).high = {'D', 50.0, false};
    Module().Channel(2).low = {'L', -5.0, false};
    Open();
    ASSERT_TRUE(ui::ChooseRow(Dlg(), rack_alarm::IDC_CHANNEL, 2));
    EXPECT_EQ(TickRequests(Dlg(), 5), Join(Reads(2), {FirstValueRead()}));
    EXPECT_EQ(Row(Dlg(), rack_alarm::IDC_HIGH_TYPE), kAlarmDisableRow);
    EXPECT_FALSE(Enabled(Dlg(), rack_alarm::IDC_HIGH_LIMIT));
    EXPECT_EQ(Row(Dlg(), rack_alarm::IDC_LOW_TYPE), 1);
    EXPECT_TRUE(Enabled(Dlg(), rack_alarm::IDC_LOW_LIMIT));
    EXPECT_EQ(Text(Dlg(), rack_alarm::IDC_LOW_LIMIT), "-005.00");
    EXPECT_EQ(Dlg().m_strHighAlarmMark, "EE");
    EXPECT_EQ(Dlg().m_strLowAlarmMark, "");
    EXPECT_FALSE(Dlg().m_bHighTypeChanged);

    // A channel that is off: its controls are disabled, its alarms read all the same.
    Module().SetEnableMask(0xFD);
    Dlg().m_bChannel[1] = false;
    ASSERT_TRUE(ui::ChooseRow(Dlg(), rack_alarm::IDC_CHANNEL, 1));
    for (int id : {rack_alarm::IDC_HIGH_TYPE, rack_alarm::IDC_LOW_TYPE, rack_alarm::IDC_HIGH_LIMIT,
                   rack_alarm::IDC_LOW_LIMIT})
        EXPECT_FALSE(Enabled(Dlg(), id)) << id;
    EXPECT_EQ(TickRequests(Dlg(), 4), Reads(1));
    EXPECT_EQ(Row(Dlg(), rack_alarm::IDC_HIGH_TYPE), 0);
    EXPECT_FALSE(Enabled(Dlg(), rack_alarm::IDC_HIGH_LIMIT));
}

// The reply to an alarm read of the channel the operator has just left is read, and shows nothing:
// what the group showed was the channel left's, so the lists and edits show nothing until the new
// channel's reads answer.
TEST_P(AlarmGroup, AnAlarmReplyOfTheChannelLeftShowsNothing)
{
    Module().Channel(0).high = {'L', 55.5, false};
    Module().Channel(2).high = {'D', 33.0, false};
    Module().Channel(2).low = {'D', -3.0, false};
    Module().Channel(3).high = {'L', 44.0, false};
    Open();
    ASSERT_EQ(Text(Dlg(), rack_alarm::IDC_HIGH_LIMIT), "+055.50");
    ASSERT_TRUE(ui::ChooseRow(Dlg(), rack_alarm::IDC_CHANNEL, 2));
    ASSERT_EQ(TickRequests(Dlg(), 1), std::vector<std::string>{Reads(2)[0]});
    ASSERT_TRUE(ui::ChooseRow(Dlg(), rack_alarm::IDC_CHANNEL, 3));
    EXPECT_EQ(TickRequests(Dlg(), 1), std::vector<std::string>{Reads(3)[0]});
    EXPECT_EQ(Row(Dlg(), rack_alarm::IDC_HIGH_TYPE), -1);
    EXPECT_EQ(Row(Dlg(), rack_alarm::IDC_LOW_TYPE), -1);
    EXPECT_EQ(Text(Dlg(), rack_alarm::IDC_HIGH_LIMIT), "");
    EXPECT_EQ(Text(Dlg(), rack_alarm::IDC_LOW_LIMIT), "");
    EXPECT_EQ(Dlg().m_strHighAlarmMark, "");
    EXPECT_EQ(TickRequests(Dlg(), 4),
              Join({Reads(3)[1], Reads(3)[2], Reads(3)[3]}, {FirstValueRead()}));
    EXPECT_EQ(Row(Dlg(), rack_alarm::IDC_HIGH_TYPE), 1);
    EXPECT_EQ(Text(Dlg(), rack_alarm::IDC_HIGH_LIMIT), "+044.00");
    EXPECT_EQ(Dlg().m_strHighAlarmMark, "");
    // Back on channel 0, the group shows what the module reported for it.
    ASSERT_TRUE(ui::ChooseRow(Dlg(), rack_alarm::IDC_CHANNEL, 0));
    EXPECT_EQ(Text(Dlg(), rack_alarm::IDC_HIGH_LIMIT), "+055.50");
}

// After another alarm channel is chosen, Update writes that channel's types and limits as the
// module reports them, or nothing at all: never those of the channel left, whether the new
// channel's reads are silent, late or answered, and Update pressed at once or a second later.
TEST_P(AlarmGroup, UpdateAfterAChannelChoiceNeverWritesTheChannelLeftsAlarms)
{
    enum class ELine { Answers, Silent, Late };
    struct Case {
        const char* name;
        ELine line;
        int ticksBeforeUpdate;
        bool sent; // the chain goes out, with channel 1's own values
    } cases[] = {
        {"answered, at once", ELine::Answers, 0, false},
        {"answered, a second later", ELine::Answers, 20, true},
        {"silent, at once", ELine::Silent, 0, false},
        {"silent, a second later", ELine::Silent, 20, false},
        {"late, at once", ELine::Late, 0, false},
        {"late, a second later", ELine::Late, 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Module().Channel(0).high = {'L', 55.5, false};
        Module().Channel(0).low = {'M', -20.0, false};
        OpenAfresh('L', 'M', {});
        Module().Channel(1).high = {'M', 33.0, false};
        Module().Channel(1).low = {'D', -7.0, false};
        const std::string channel1 = Req("C1");
        std::optional<CSpoiltLine> spoilt;
        if (c.line != ELine::Answers) {
            spoilt.emplace(c.line == ELine::Silent ? ESpoil::Silent : ESpoil::Late,
                           [channel1](const std::string& r) { return r.starts_with(channel1); });
        }
        ASSERT_TRUE(ui::ChooseRow(Dlg(), rack_alarm::IDC_CHANNEL, 1));
        Tick(Dlg(), c.ticksBeforeUpdate);
        TakeRequests();
        m_boxes.m_boxes.clear();
        ui::Click(Dlg(), rack_alarm::IDC_UPDATE);
        std::vector<std::string> writes;
        for (const std::string& r : TickRequests(Dlg(), 8))
            if (r.starts_with(Req("C0A")) || r.starts_with(Req("C1A"))) writes.push_back(r);
        if (c.sent) {
            EXPECT_EQ(writes, (std::vector<std::string>{Req("C1AHM"), Req("C1ALED"),
                                                        Req("C1AHU+033.00"), Req("C1ALU-007.00")}));
        } else {
            for (const std::string& w : writes)
                EXPECT_FALSE(w.size() > Req("C1A").size() + 1) << "a chain link went out: " << w;
            EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Setting Alarm Fail!"});
        }
        EXPECT_EQ(Module().Channel(1).high.cType, 'M');
        EXPECT_EQ(Module().Channel(1).low.cType, 'D');
        EXPECT_EQ(Module().Channel(1).high.dLimit, 33.0);
        EXPECT_EQ(Module().Channel(1).low.dLimit, -7.0);
        if (Dlg().IsRunning()) Dlg().OnCancel();
    }
}

TEST_P(AlarmGroup, ATypeChangeWaitsForUpdateWithoutAnyExchange)
{
    Open();
    ASSERT_TRUE(ui::ChooseRow(Dlg(), rack_alarm::IDC_LOW_TYPE, 1));
    EXPECT_TRUE(Dlg().m_bLowTypeChanged);
    EXPECT_EQ(TickRequests(Dlg(), 4), (std::vector<std::string>{"", "", "", ""}));
}

TEST_P(AlarmGroup, AChannelBoxClickInTheIdleDialogReadsTheMaskOrWaitsForUpdate)
{
    Open();
    ASSERT_TRUE(ui::ChooseRow(Dlg(), rack_alarm::IDC_LOW_TYPE, 1));
    Tick(Dlg());
    TakeRequests();
    ASSERT_TRUE(ui::Click(Dlg(), rack_analog::kChannelIds[1].nEnable));
    std::string expected = GetParam().bReadsMaskAfterEdit ? Req("6") : "";
    EXPECT_EQ(TickRequests(Dlg(), 1), std::vector<std::string>{expected});
}

TEST_P(AlarmGroup, UpdateChainSendsEachLinkAndReportsEveryOutcome)
{
    // One entry a tick after the press: the body sent, "" for a tick that sends nothing (the box
    // before the next link is open), "restart" for the dialog's restart of its poll, "ok" for what
    // follows "Setting Alarm OK!" (the analog input dialog restarts, the speed input one closes).
    struct Case {
        const char* name;
        const char* refused; // the body (after the slot) the module refuses
        // Channel 0's alarms as the module holds them: "D" ones are enabled before their type
        // is set (the operator changes both types); a disabled limit edit is sent as it stands.
        char highType, lowType;
        std::vector<std::string> ticks;
        std::vector<std::string> boxes;
    } cases[] = {
        // clang-format off
        {"all accepted", nullptr, 'M', 'M',
         {"C0AHL", "C0ALM", "C0AHU90", "C0ALU-10.5", "ok"}, {"Setting Alarm OK!"}},
        {"enable first", nullptr, 'D', 'M',
         {"C0AHEE", "C0AHL", "C0ALM", "C0AHU+080.00", "C0ALU-10.5", "ok"}, {"Setting Alarm OK!"}},
        {"low enable first", nullptr, 'M', 'D',
         {"C0AHL", "C0ALEE", "C0ALM", "C0AHU90", "C0ALU-020.00", "ok"}, {"Setting Alarm OK!"}},
        {"enable refused", "C0AHEE", 'D', 'M',
         {"C0AHEE", "restart"}, {"Setting High AlarmType Fail!"}},
        {"enable low refused", "C0ALEE", 'M', 'D',
         {"C0AHL", "C0ALEE", "restart"}, {"Setting Low AlarmType Fail!"}},
        {"high type refused", "C0AHL", 'M', 'M',
         {"C0AHL", "", "C0ALM", "C0AHU90", "C0ALU-10.5", "ok"},
         {"Setting AlarmHType Fail!", "Setting Alarm OK!"}},
        {"low type refused", "C0ALM", 'M', 'M',
         {"C0AHL", "C0ALM", "", "C0AHU90", "C0ALU-10.5", "ok"},
         {"Setting AlarmLType Fail!", "Setting Alarm OK!"}},
        {"high limit refused", "C0AHU90", 'M', 'M',
         {"C0AHL", "C0ALM", "C0AHU90", "", "C0ALU-10.5", "ok"},
         {"Setting AlarmLValue Fail!", "Setting Alarm OK!"}},
        {"low limit refused", "C0ALU-10.5", 'M', 'M',
         {"C0AHL", "C0ALM", "C0AHU90", "C0ALU-10.5", "restart"}, {"Setting Alarm Fail!"}},
        // clang-format on
    };
    const bool analogInput = GetParam().nTemplate == IDD_RACK_AI;
    const std::string restart = analogInput ? FirstValueRead() : Req("B");
    const std::vector<std::string> heldBoxes = {
        "Setting AlarmHType Fail!", "Setting AlarmLType Fail!", "Setting AlarmLValue Fail!"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAfresh(c.highType, c.lowType, {c.refused});
        ui::ChooseRow(Dlg(), rack_alarm::IDC_HIGH_TYPE, 1);
        ui::ChooseRow(Dlg(), rack_alarm::IDC_LOW_TYPE, 0);
        SetLimits("90", "-10.5");
        // No tick runs under a box that the chain goes on after.
        std::vector<std::string> underHeldBoxes;
        m_boxes.m_onBox = [&](const MessageBoxRequest& box) {
            if (std::find(heldBoxes.begin(), heldBoxes.end(), box.text) != heldBoxes.end()) {
                Tick(Dlg());
                for (const std::string& r : TakeRequests()) underHeldBoxes.push_back(r);
            }
            return IDOK;
        };
        ASSERT_TRUE(ui::Click(Dlg(), rack_alarm::IDC_UPDATE));
        std::vector<std::string> expected;
        for (const std::string& t : c.ticks) {
            if (t == "ok")
                expected.push_back(analogInput ? restart : "");
            else if (t == "restart")
                expected.push_back(restart);
            else
                expected.push_back(t.empty() ? "" : Req(t));
        }
        EXPECT_EQ(TickRequests(Dlg(), static_cast<int>(expected.size())), expected);
        EXPECT_EQ(m_boxes.Texts(), c.boxes);
        EXPECT_TRUE(underHeldBoxes.empty());
        bool closed = c.ticks.back() == "ok" && !analogInput;
        EXPECT_EQ(Dlg().IsRunning(), !closed);
        if (!c.refused) {
            EXPECT_EQ(Module().Channel(0).high.cType, 'L');
            EXPECT_EQ(Module().Channel(0).low.cType, 'M');
            EXPECT_EQ(Module().Channel(0).high.dLimit, c.highType == 'D' ? 80.0 : 90.0);
        }
        m_boxes.m_onBox = nullptr;
        if (Dlg().IsRunning()) Dlg().OnCancel();
    }
}

// A link of the Update chain after its first is a write like any: not heard, it waits for the
// module to answer the dialog's poll and goes out again, and the chain goes on from its answer;
// answered three times by replies that do not acknowledge it, it is given up as if refused: its
// failure text, the control showing the module's type again, and the chain going on.
TEST_P(AlarmGroup, ALaterLinkNotHeardGoesOutAgainAndIsGivenUpAfterItsThirdMisfit)
{
    const std::string link = Req("C0ALL");
    struct Case {
        const char* name;
        bool misfit;
        long sends;
        char moduleLow;
        std::vector<std::string> boxes;
        int lowRow;
    } cases[] = {
        {"not heard once", false, 2, 'L', {"Setting Alarm OK!"}, 1},
        {"misfits", true, 3, 'M', {"Setting AlarmLType Fail!", "Setting Alarm OK!"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAfresh('M', 'M', {});
        std::optional<CSpoiltLine> silent;
        std::optional<CDeafLine> deaf;
        if (c.misfit)
            deaf.emplace(*m_pRack, CDeafLine::EReply::Misfit, link, INT_MAX);
        else
            silent.emplace(ESpoil::Silent, link, 1);
        ASSERT_TRUE(ui::ChooseRow(Dlg(), rack_alarm::IDC_LOW_TYPE, 1));
        ASSERT_TRUE(ui::Click(Dlg(), rack_alarm::IDC_UPDATE));
        for (int i = 0; i < 20 && Dlg().IsRunning(); ++i) Tick(Dlg());
        EXPECT_EQ(std::ranges::count(TakeRequests(), link), c.sends);
        EXPECT_EQ(m_boxes.Texts(), c.boxes);
        EXPECT_EQ(Module().Channel(0).low.cType, c.moduleLow);
        if (Dlg().IsRunning()) {
            EXPECT_EQ(Row(Dlg(), rack_alarm::IDC_LOW_TYPE), c.lowRow);
            Dlg().OnCancel();
        }
    }
}

// Another alarm channel chosen while a link of the Update chain awaits its answer: the chain, made
// for the channel left, ends there, and no write of it stays pending to hold the group's controls
// from what the module reports; they show the chosen channel's alarms as the module holds them.
TEST_P(AlarmGroup, ChoosingAnotherChannelWhileALinkAwaitsItsAnswerEndsTheChain)
{
    struct Case {
        const char* name;
        int linksOut; // links of the chain on the wire before the channel is chosen
    } cases[] = {{"the first link", 1}, {"a later link", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAfresh('M', 'M', {});
        Module().Channel(1).high = {'M', 33.0, false};
        Module().Channel(1).low = {'L', -7.0, false};
        ASSERT_TRUE(ui::ChooseRow(Dlg(), rack_alarm::IDC_HIGH_TYPE, 1));
        SetLimits("90", "-10.5");
        ASSERT_TRUE(ui::Click(Dlg(), rack_alarm::IDC_UPDATE));
        std::vector<std::string> chain = {Req("C0AHL"), Req("C0ALM"), Req("C0AHU90"),
                                          Req("C0ALU-10.5")};
        EXPECT_EQ(TickRequests(Dlg(), c.linksOut),
                  std::vector<std::string>(chain.begin(), chain.begin() + c.linksOut));
        ASSERT_TRUE(ui::ChooseRow(Dlg(), rack_alarm::IDC_CHANNEL, 1));
        std::vector<std::string> after = TickRequests(Dlg(), 12);
        EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 4), Reads(1));
        for (const std::string& link : chain) {
            EXPECT_EQ(std::ranges::count(after, link), 0) << link;
            std::string other = link;
            other.replace(other.find("C0"), 2, "C1");
            EXPECT_EQ(std::ranges::count(after, other), 0) << other;
        }
        EXPECT_EQ(Row(Dlg(), rack_alarm::IDC_HIGH_TYPE), 0);
        EXPECT_EQ(Row(Dlg(), rack_alarm::IDC_LOW_TYPE), 1);
        EXPECT_EQ(Text(Dlg(), rack_alarm::IDC_HIGH_LIMIT), "+033.00");
        EXPECT_EQ(Text(Dlg(), rack_alarm::IDC_LOW_LIMIT), "-007.00");
        EXPECT_TRUE(m_boxes.Texts().empty());
        EXPECT_TRUE(Dlg().IsRunning());
        Dlg().OnCancel();
    }
}

TEST_P(AlarmGroup, ALimitTheModuleCannotTakeIsRefusedBeforeAnythingIsSent)
{
    Open();
    for (const char* typed : {"", "abc", "1e3", "--1", "1.2.3", "+", "80 "}) {
        SCOPED_TRACE(typed);
        m_boxes.m_boxes.clear();
        SetLimits("80", typed);
        ui::Click(Dlg(), rack_alarm::IDC_UPDATE);
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Please Input Valid Value!"});
        for (const std::string& r : TickRequests(Dlg(), 2))
            EXPECT_EQ(r.find("AHU"), std::string::npos);
    }
}

// The module reports an alarm disabled and its limit read fails: the disabled edit, which the
// operator cannot fill, holds no limit. Its link is left out; the rest of the chain goes out.
TEST_P(AlarmGroup, UpdateLeavesOutOnlyALimitTheOperatorCannotChangeAndThatHoldsNone)
{
    struct Case {
        const char* name;
        std::vector<const char*> refused;
        char highType, lowType;
        int highRow, lowRow; // the rows the operator chooses; -1: the row read stays
        std::vector<std::string> ticks;
        std::vector<std::string> boxes;
    } cases[] = {
        // clang-format off
        {"high left out", {"C0RHU"}, 'D', 'M', -1, 1,
         {"C0AHED", "C0ALL", "C0ALU-020.00", "ok"}, {"Setting Alarm OK!"}},
        {"low left out", {"C0RLU"}, 'M', 'D', 1, -1,
         {"C0AHL", "C0ALED", "C0AHU+080.00", "ok"}, {"Setting Alarm OK!"}},
        {"both left out", {"C0RHU", "C0RLU"}, 'D', 'D', -1, -1,
         {"C0AHED", "C0ALED", "ok"}, {"Setting Alarm OK!"}},
        {"high refused, low left out", {"C0RLU", "C0AHU+080.00"}, 'M', 'D', 1, -1,
         {"C0AHL", "C0ALED", "C0AHU+080.00", "restart"}, {"Setting AlarmLValue Fail!"}},
        // clang-format on
    };
    const bool analogInput = GetParam().nTemplate == IDD_RACK_AI;
    const std::string restart = analogInput ? FirstValueRead() : Req("B");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAfresh(c.highType, c.lowType, c.refused);
        // A refused limit read comes back once the module has answered the read after it, in place
        // of the next: the opening's alarm reads are done a few ticks later.
        Tick(Dlg(), 4);
        TakeRequests();
        if (c.highRow >= 0) ui::ChooseRow(Dlg(), rack_alarm::IDC_HIGH_TYPE, c.highRow);
        if (c.lowRow >= 0) ui::ChooseRow(Dlg(), rack_alarm::IDC_LOW_TYPE, c.lowRow);
        ASSERT_TRUE(ui::Click(Dlg(), rack_alarm::IDC_UPDATE));
        EXPECT_TRUE(m_boxes.Texts().empty());
        std::vector<std::string> expected;
        for (const std::string& t : c.ticks)
            expected.push_back(t == "restart" ? restart
                               : t == "ok"    ? (analogInput ? restart : "")
                                              : Req(t));
        EXPECT_EQ(TickRequests(Dlg(), static_cast<int>(expected.size())), expected);
        EXPECT_EQ(m_boxes.Texts(), c.boxes);
        if (Dlg().IsRunning()) Dlg().OnCancel();
    }
}

TEST_P(AlarmGroup, LatchClearsReportTheirOutcome)
{
    Module().Channel(0).high = {'L', 10.0, false};
    Module().Channel(0).dValue = 20.0;
    Open();
    Tick(Dlg(), 2);
    EXPECT_EQ(Lamp(Dlg(), rack_analog::kChannelIds[0].nHighLamp), "red");
    Module().Channel(0).dValue = 0.0;
    EXPECT_TRUE(Module().HighActive(0)); // latched
    TakeRequests();
    ui::Click(Dlg(), rack_alarm::IDC_CLEAR_HIGH);
    std::vector<std::string> after = {GetParam().bPollsAfterLatchClear ? FirstValueRead() : ""};
    EXPECT_EQ(TickRequests(Dlg(), 2), Join({Req("C0CH")}, after));
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Clear High Latch Succeeded!"});
    EXPECT_FALSE(Module().HighActive(0));
    EXPECT_TRUE(Dlg().IsRunning());

    Module().refused.insert("C0CL");
    ui::Click(Dlg(), rack_alarm::IDC_CLEAR_LOW);
    EXPECT_EQ(TickRequests(Dlg(), 2), Join({Req("C0CL")}, after));
    EXPECT_EQ(m_boxes.Texts().back(), "Clear Low Latch Error!");
}

// The chain sends every type and limit as the lists and edits show them: with a type or a limit the
// chain would send never read for the alarm channel (its read unanswered, or refused), Update sends
// nothing of it and says it did not take. The operator has typed both limits.
TEST_P(AlarmGroup, UpdateSaysSoAndSendsNothingWhileATypeOrLimitIsUnknown)
{
    for (const char* tail : {"AH", "AL", "RHU", "RLU"}) {
        for (ESpoil spoil : {ESpoil::Silent, ESpoil::Refused}) {
            SCOPED_TRACE(std::string(tail) + ", " + SpoilName(spoil));
            const std::string read = Req(std::string("C0") + tail);
            CSpoiltLine line(spoil, [read](const std::string& r) { return r == read; });
            OpenAfresh('M', 'M', {});
            Tick(Dlg(), 10);
            TakeRequests();
            SetLimits("90", "-10");
            ui::Click(Dlg(), rack_alarm::IDC_UPDATE);
            EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Setting Alarm Fail!"});
            std::vector<std::string> sent = TickRequests(Dlg(), 12);
            // The read may come back once; no link of the chain goes out.
            EXPECT_LE(std::ranges::count(sent, read), 1);
            for (const std::string& r : sent)
                EXPECT_TRUE(r == read || !r.starts_with(Req("C0A"))) << r;
            EXPECT_EQ(Module().Channel(0).high.dLimit, 80.0);
            EXPECT_EQ(Module().Channel(0).low.cType, 'M');
            if (Dlg().IsRunning()) Dlg().OnCancel();
        }
    }
}

// A refused alarm read, or a refused mask read, comes back like a lost one once the module has
// answered another request, and shows once answered. Refused again for good after it was
// answered, the alarm's type is unknown once more: its list shows none, and Update says it did not
// take.
TEST_P(AlarmGroup, ARefusedAlarmOrMaskReadComesBackAndShowsOnceAnswered)
{
    for (const char* tail : {"C0AL", "6"}) {
        SCOPED_TRACE(tail);
        std::optional<CSpoiltLine> refused;
        refused.emplace(ESpoil::Refused, Req(tail), 1);
        Module().Channel(0).low = {'L', -20.0, false};
        Module().SetEnableMask(0xFB);
        m_pDlg = NewDialog();
        Dlg().Create(GetParam().nTemplate);
        Tick(Dlg(), 30);
        EXPECT_EQ(refused->Spoilt(), 1);
        EXPECT_GE(std::ranges::count(TakeRequests(), Req(tail)), 2);
        EXPECT_EQ(Row(Dlg(), rack_alarm::IDC_LOW_TYPE), 1);
        EXPECT_TRUE(Enabled(Dlg(), rack_analog::kChannelIds[0].nEnable));
        EXPECT_FALSE(Dlg().IsDlgButtonChecked(rack_analog::kChannelIds[2].nEnable));
        EXPECT_TRUE(Dlg().IsDlgButtonChecked(rack_analog::kChannelIds[3].nEnable));
        Dlg().OnCancel();
    }
    Module().SetEnableMask(0xFF);
    Module().Channel(0).low = {'M', -20.0, false};
    m_pDlg = NewDialog();
    Open();
    ASSERT_EQ(Row(Dlg(), rack_alarm::IDC_LOW_TYPE), 0);
    CSpoiltLine refused(ESpoil::Refused, Req("C0AL"), INT_MAX);
    ASSERT_TRUE(ui::ChooseRow(Dlg(), rack_alarm::IDC_CHANNEL, 1));
    Tick(Dlg(), 6);
    ASSERT_TRUE(ui::ChooseRow(Dlg(), rack_alarm::IDC_CHANNEL, 0));
    Tick(Dlg(), 6);
    EXPECT_EQ(Row(Dlg(), rack_alarm::IDC_LOW_TYPE), -1);
    TakeRequests();
    SetLimits("90", "-10");
    ui::Click(Dlg(), rack_alarm::IDC_UPDATE);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Setting Alarm Fail!"});
    for (const std::string& r : TickRequests(Dlg(), 6))
        EXPECT_FALSE(r.starts_with(Req("C0A")) && r != Req("C0AL")) << r;
}

// With every reply late by 1.2 to 2.9 time-outs, no alarm read takes the reply of the read before
// it: the low alarm never shows the high alarm's type or limit, and an Update pressed then writes
// neither into the low alarm.
TEST_P(AlarmGroup, LateRepliesNeverShowOrWriteOneAlarmsValuesForTheOther)
{
    for (double lateness : {1.2, 1.9, 2.0, 2.1, 2.5, 2.9}) {
        SCOPED_TRACE(lateness);
        Module().Channel(0).high = {'L', 55.5, false};
        Module().Channel(0).low = {'M', -20.0, false};
        OpenAfresh('L', 'M', {});
        CLateLine line(lateness);
        line.SetLate(true);
        ASSERT_TRUE(ui::ChooseRow(Dlg(), rack_alarm::IDC_CHANNEL, 0));
        for (int tick = 0; tick < 30; ++tick) {
            Tick(Dlg());
            EXPECT_NE(Row(Dlg(), rack_alarm::IDC_LOW_TYPE), 1);
            EXPECT_NE(Text(Dlg(), rack_alarm::IDC_LOW_LIMIT), "+055.50");
            EXPECT_NE(Text(Dlg(), rack_alarm::IDC_HIGH_LIMIT), "-020.00");
        }
        TakeRequests();
        ui::Click(Dlg(), rack_alarm::IDC_UPDATE);
        for (const std::string& r : TickRequests(Dlg(), 12)) {
            EXPECT_NE(r, Req("C0ALL"));
            EXPECT_NE(r, Req("C0ALU+055.50"));
        }
        EXPECT_EQ(Module().Channel(0).low.cType, 'M');
        EXPECT_EQ(Module().Channel(0).low.dLimit, -20.0);
        if (Dlg().IsRunning()) Dlg().OnCancel();
    }
}
