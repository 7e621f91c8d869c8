// What every dialog that reads its module's channel-enable mask does when the opening read brings
// no mask (silence, a bare CR, a cut reply, one from another address, a late one, line noise): it
// asks again and shows the channels as soon as a reply fits; a channel click before that writes
// nothing and says so, and the saying goes once the channels show; a click's write asked before
// the read was lost is dropped, and no other write with it. A refusal is the module's answer: no
// channel is marked and the mask is unknown, as under silence. Replies of another shape up to the
// read's last try leave the mask unknown too. Either way the read comes back like a lost one, and
// the channels show once the module answers it. The other opening reads the channels need follow
// the same rule.
#include "EveryDialog.h"

#include "ModuleDialogs.h"
#include "ModuleDlg.h"
#include "PerChannelIds.h"
#include "SpoiltLine.h"
#include "UiDriver.h"
#include "WriteFaults.h"
#include "analog_input/AnalogInputIds.h"
#include "thermocouple/ThermocoupleIds.h"

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace {

// A dialog that reads the mask: the request that reads it (its start), the channel boxes, and the
// field where a refused click says so.
struct SMaskDialog {
    const char* pszMaskRead;
    std::array<int, 8> checkIds;
    int nChannels;
    int nStatusField;
    const char* pszMaskWrite; // the start of the write a click makes
    // The dialog's other opening read that its channels need (null: none), and the controls its
    // reply fills.
    const char* pszChannelsRead = nullptr;
    std::vector<int> filledIds = {};
    // Another write an operator may ask as the dialog opens (none: the dialog has none here), and
    // the start of its request.
    std::function<void(CDialog&)> otherWrite = {};
    const char* pszOtherWrite = nullptr;
    // The misfit to the mask read where its reader takes the one of Misfit.h (CMisfitLine).
    const char* pszMisfit = "";
};

// CH0's type list moved on by one row: its type write.
SMaskDialog WithTypeWrite(SMaskDialog mask, const char* request)
{
    mask.otherWrite = [](CDialog& dlg) {
        auto* list = dlg.GetDlgItemAs<CComboBox>(IDC_PC_TYPE0);
        ASSERT_TRUE(ui::ChooseRow(dlg, IDC_PC_TYPE0, (list->GetCurSel() + 1) % list->GetCount()));
    };
    mask.pszOtherWrite = request;
    return mask;
}

// The mask dialog that also reads its channels' types at the start ("01 03 00 C8").
SMaskDialog AlsoReadsTypes(SMaskDialog mask)
{
    mask.pszChannelsRead = "01 03 00 C8";
    for (int k = 0; k < mask.nChannels; ++k) mask.filledIds.push_back(IDC_PC_TYPE0 + k);
    return mask;
}

const SMaskDialog kPcAscii =
    WithTypeWrite({"$016", kPcCheckIds, 8, IDC_PC_RESPOND, "$015"}, "$017C0R");
const SMaskDialog kPcAscii6 =
    WithTypeWrite({"$016", kPcCheckIds, 6, IDC_PC_RESPOND, "$015"}, "$017C0R");
const SMaskDialog kPcModbus = WithTypeWrite(
    AlsoReadsTypes({"01 03 00 DC", kPcCheckIds, 8, IDC_PC_RESPOND, "01 06 00 DC"}), "01 06 00 C8");
const SMaskDialog kPcModbus6 = WithTypeWrite(
    AlsoReadsTypes({"01 03 00 DC", kPcCheckIds, 6, IDC_PC_RESPOND, "01 06 00 DC"}), "01 06 00 C8");
// The configuration read shows its outcome and the conversion mode.
const SMaskDialog kAi = {"$016", std::to_array(kAiCheckIds),  8, IDC_AI_STATUS, "$015",
                         "$012", {IDC_AI_STATUS, IDC_AI_MODE}};

// Every registered dialog: how it reads the mask, or nothing where it reads none.
const std::map<std::string, std::optional<SMaskDialog>>& MaskDialogs()
{
    static const std::map<std::string, std::optional<SMaskDialog>> dialogs = {
        {"CM6384", kAi},
        // Any two characters are a mask: a reply of another length is none.
        {"CM6386", SMaskDialog{.pszMaskRead = "$106",
                               .checkIds = std::to_array(kTcCheckIds),
                               .nChannels = 8,
                               .nStatusField = IDC_TC_CJC_STATUS,
                               .pszMaskWrite = "$105",
                               .pszMisfit = "!10*#*"}},
        {"CM6384P", kPcAscii},
        {"CM6386P", kPcAscii},
        {"CM6381p", kPcAscii},
        {"CM6382p", kPcAscii6},
        {"CM63828p", kPcAscii6},
        {"CM6384pModbus", kPcModbus},
        {"CM6386PModbus", WithTypeWrite(AlsoReadsTypes({"01 03 00 DC", kTcpCheckIds, 8,
                                                        IDC_PC_RESPOND, "01 06 00 DC"}),
                                        "01 06 00 C8")},
        {"CM6382pModbus", kPcModbus6},
        {"CM6382TModbus", kPcModbus6},
        // The mask is not read: the boxes start as the module's type read or all ticked.
        {"CM6307p", std::nullopt},
        {"CM6386Modbus", std::nullopt},
        // The mask is read, but every box starts ticked, as every channel shows until the read
        // says otherwise (tests/analog_input/M6384ModbusTest.cpp).
        {"CM6384Modbus", std::nullopt},
        {"CM6530rtu", std::nullopt},
        {"CM63508", std::nullopt},
        {"CM6363", std::nullopt},
        {"CM6380", std::nullopt},
        {"CM6309x", std::nullopt},
        {"CM6307pModbus", std::nullopt},
        {"CM6300Modbus", std::nullopt},
        {"CM6387", std::nullopt},
        {"C6385pModbus", std::nullopt},
        {"CM6359", std::nullopt},
        {"CM6359Modbus", std::nullopt},
        {"CM6359p", std::nullopt},
        {"CM6359pModbus", std::nullopt},
        {"CM6373", std::nullopt},
        {"CM6373Modbus", std::nullopt},
        {"CV1333E", std::nullopt},
        {"CV1333M", std::nullopt},
        {"CV1327", std::nullopt},
        {"CV1359", std::nullopt},
        {"CV1300", std::nullopt},
        {"CV1384H", std::nullopt},
    };
    return dialogs;
}

TEST(EveryMaskReadDialog, EveryRegisteredDialogSaysWhetherItReadsTheMask)
{
    ExpectOneEntryPerRow(MaskDialogs(), "MaskDialogs");
}

class EveryMaskRead : public CEveryDialogTest {
protected:
    const SMaskDialog& Mask() const
    {
        return *EntryOf(MaskDialogs(), "MaskDialogs", GetParam().name);
    }

    std::string Boxes(CDialog& dlg) const
    {
        std::string marks;
        for (int k = 0; k < Mask().nChannels; ++k)
            marks += dlg.IsDlgButtonChecked(Mask().checkIds[static_cast<size_t>(k)]) ? '1' : '0';
        return marks;
    }
    std::string NoBoxes() const { return std::string(static_cast<size_t>(Mask().nChannels), '0'); }
    std::string Status(CDialog& dlg) const { return dlg.GetDlgItemText(Mask().nStatusField); }
    // What the controls that the other opening read fills show.
    std::vector<std::string> Filled(CDialog& dlg) const
    {
        std::vector<std::string> texts;
        for (int id : Mask().filledIds) texts.push_back(dlg.GetDlgItemText(id));
        return texts;
    }
    // The screen once the opening reads were answered well.
    struct SScreen {
        std::string boxes;
        std::vector<std::string> filled;
    };
    SScreen ModulesScreen()
    {
        std::unique_ptr<CDialog> dlg = Open(GetParam());
        Tick(*dlg, kStartupTicks);
        SScreen screen = {Boxes(*dlg), Filled(*dlg)};
        Close(*dlg);
        return screen;
    }
    void Close(CDialog& dlg)
    {
        dlg.OnCancel();
        CloseLine();
        m_bus = CSimBus{};
    }
    // The mask writes on the wire since the requests were last taken.
    std::vector<std::string> MaskWrites()
    {
        std::vector<std::string> writes;
        for (const std::string& r : TakeRequests()) {
            if (r.starts_with(Mask().pszMaskWrite)) writes.push_back(r);
        }
        return writes;
    }
};

TEST_P(EveryMaskRead, ALostOpeningReadIsAskedAgainAndAClickMeanwhileWritesNothing)
{
    const std::string marks = ModulesScreen().boxes;
    ASSERT_NE(marks.find('1'), std::string::npos) << "the module enables no channel";
    const int box = Mask().checkIds[marks.find('1')];
    for (ESpoil spoil : {ESpoil::Silent, ESpoil::Blank, ESpoil::Cut, ESpoil::OtherAddress,
                         ESpoil::Late, ESpoil::Garbled}) {
        SCOPED_TRACE(SpoilName(spoil));
        CSpoiltLine line(spoil, Mask().pszMaskRead);
        std::unique_ptr<CDialog> dlg = Open(GetParam());
        Tick(*dlg);
        ASSERT_EQ(line.Left(), 0) << "the opening read did not go out";
        EXPECT_EQ(Boxes(*dlg), NoBoxes());

        // The mask is read again within a few ticks, the readings poll going on between. Until
        // then a click springs back, says why and writes nothing.
        TakeRequests();
        for (int ticks = 0; Boxes(*dlg) != marks && ticks < 8; ++ticks) {
            ui::Click(*dlg, box);
            EXPECT_FALSE(dlg->IsDlgButtonChecked(box));
            EXPECT_EQ(Status(*dlg), kMaskNotRead);
            Tick(*dlg);
        }
        EXPECT_EQ(Boxes(*dlg), marks);
        EXPECT_EQ(MaskWrites(), std::vector<std::string>{});
        // The channels show: the excuse goes, and from then on a click writes the mask.
        EXPECT_NE(Status(*dlg), kMaskNotRead);
        int off = Mask().checkIds[static_cast<size_t>(
            marks.find('0') != std::string::npos ? marks.find('0') : marks.find('1'))];
        ui::Click(*dlg, off);
        Tick(*dlg, 2);
        EXPECT_EQ(MaskWrites().size(), 1u);
        Close(*dlg);
    }
}

// A module that refuses a read for a while: its refusal is its answer, but it reports nothing. The
// read comes back like a lost one, once after another answered request, then once every 5 s;
// the run counts its sends while the refusals last, then lets the module answer.
class CRefusedForAWhile {
public:
    explicit CRefusedForAWhile(const char* request)
        : m_line(std::in_place, ESpoil::Refused, request, INT_MAX)
    {
    }
    int Refused() const { return m_nRefused.value_or(m_line->Spoilt()); }
    // The refusals end: the module answers the read from now on.
    void End()
    {
        m_nRefused = m_line->Spoilt();
        m_line.reset();
    }
    // Twelve seconds of ticks of dlg's timer: the read came back after the answered requests in
    // them, and no more than once every 5 s.
    void ExpectComesBack(CDialog& dlg, int startupTicks)
    {
        int period = static_cast<int>(dlg.TimerPeriod(kPollTimer));
        ASSERT_GT(period, 0);
        int ticks = std::max(40, 12000 / period);
        for (int i = 0; i < ticks; ++i) dlg.FireTimer(kPollTimer);
        EXPECT_GE(Refused(), 3) << "the refused read never came back";
        EXPECT_LE(Refused(), 3 + (ticks + startupTicks) * period / 5000)
            << "a refused read comes back once every 5 s at most";
    }

private:
    std::optional<CSpoiltLine> m_line;
    std::optional<int> m_nRefused;
};

// The module's refusal of the mask read is its answer, but it reports no mask: no channel is
// marked and the mask is unknown, as under silence. A box the operator clicks goes back, nothing
// is written (it would switch channels nobody touched), and the status says why. The read comes
// back, and once the module gives the mask the boxes show it.
TEST_P(EveryMaskRead, ARefusedReadLeavesTheMaskUnknownUntilItComesBackAnswered)
{
    const std::string marks = ModulesScreen().boxes;
    CRefusedForAWhile line(Mask().pszMaskRead);
    std::unique_ptr<CDialog> dlg = Open(GetParam());
    Tick(*dlg, kStartupTicks);
    EXPECT_EQ(Boxes(*dlg), NoBoxes());

    TakeRequests();
    ui::Click(*dlg, Mask().checkIds[0]);
    EXPECT_FALSE(dlg->IsDlgButtonChecked(Mask().checkIds[0]));
    EXPECT_EQ(Status(*dlg), kMaskNotRead);
    line.ExpectComesBack(*dlg, kStartupTicks);
    EXPECT_EQ(MaskWrites(), std::vector<std::string>{});
    EXPECT_EQ(Boxes(*dlg), NoBoxes());

    line.End();
    Tick(*dlg, 6000 / static_cast<int>(dlg->TimerPeriod(kPollTimer)));
    EXPECT_EQ(Boxes(*dlg), marks) << "the mask read came back answered";
    Close(*dlg);
}

// The module's replies to the mask read are none of its shape, up to the read's last try: the
// dialog goes on without the mask, which stays unknown. No channel is marked, a click writes
// nothing and says why, and the read comes back once the module has answered another request.
TEST_P(EveryMaskRead, AReadAnsweredByMisfitsEndsAtItsLastTryAndComesBack)
{
    CMisfitLine line(Mask().pszMaskRead, Mask().pszMisfit);
    std::unique_ptr<CDialog> dlg = Open(GetParam());
    for (int ticks = 0; line.Given() < kMostSends && ticks < kStartupTicks; ++ticks) Tick(*dlg);
    EXPECT_EQ(line.Given(), kMostSends) << "the read, and again up to its last try";
    EXPECT_EQ(Boxes(*dlg), NoBoxes());

    TakeRequests();
    ui::Click(*dlg, Mask().checkIds[0]);
    EXPECT_FALSE(dlg->IsDlgButtonChecked(Mask().checkIds[0]));
    EXPECT_EQ(Status(*dlg), kMaskNotRead);
    Tick(*dlg, kStartupTicks);
    EXPECT_EQ(MaskWrites(), std::vector<std::string>{});
    EXPECT_GT(line.Given(), kMostSends) << "the lost read came back";
    // Once more after an answered request, then once every 5 s at most.
    int period = static_cast<int>(dlg->TimerPeriod(kPollTimer));
    EXPECT_LE(line.Given(), kMostSends + 2 + 2 * kStartupTicks * period / 5000)
        << "asked again and again";
    EXPECT_EQ(Boxes(*dlg), NoBoxes());
    Close(*dlg);
}

INSTANTIATE_TEST_SUITE_P(, EveryMaskRead,
                         ::testing::ValuesIn(RowsWhere(MaskDialogs(),
                                                       [](const std::optional<SMaskDialog>& mask) {
                                                           return mask.has_value();
                                                       })),
                         DialogRowName);

// The other opening reads the channels need: lost, they are asked again until the module's reply
// shows; refused, they come back like a lost read until the module answers them.
class EveryChannelsRead : public EveryMaskRead {};

TEST_P(EveryChannelsRead, ALostReadIsAskedAgainUntilItsReplyShows)
{
    const std::vector<std::string> shown = ModulesScreen().filled;
    for (ESpoil spoil :
         {ESpoil::Silent, ESpoil::Cut, ESpoil::OtherAddress, ESpoil::Late, ESpoil::Garbled}) {
        SCOPED_TRACE(SpoilName(spoil));
        CSpoiltLine line(spoil, Mask().pszChannelsRead);
        std::unique_ptr<CDialog> dlg = Open(GetParam());
        int ticks = 0;
        while (line.Left() > 0 && ticks++ < kStartupTicks) Tick(*dlg);
        ASSERT_EQ(line.Left(), 0) << "the read did not go out";
        Tick(*dlg);
        EXPECT_NE(Filled(*dlg), shown) << "the lost reply filled the controls";
        while (Filled(*dlg) != shown && ticks++ < kStartupTicks) Tick(*dlg);
        EXPECT_EQ(Filled(*dlg), shown);
        Close(*dlg);
    }
}

TEST_P(EveryChannelsRead, ARefusedReadComesBackUntilItsReplyShows)
{
    const std::vector<std::string> shown = ModulesScreen().filled;
    CRefusedForAWhile line(Mask().pszChannelsRead);
    std::unique_ptr<CDialog> dlg = Open(GetParam());
    Tick(*dlg, kStartupTicks);
    EXPECT_NE(Filled(*dlg), shown) << "a refusal filled the controls";
    line.ExpectComesBack(*dlg, kStartupTicks);
    line.End();
    Tick(*dlg, 6000 / static_cast<int>(dlg->TimerPeriod(kPollTimer)));
    EXPECT_EQ(Filled(*dlg), shown) << "the read came back answered";
    Close(*dlg);
}

INSTANTIATE_TEST_SUITE_P(, EveryChannelsRead,
                         ::testing::ValuesIn(RowsWhere(MaskDialogs(),
                                                       [](const std::optional<SMaskDialog>& mask) {
                                                           return mask && mask->pszChannelsRead;
                                                       })),
                         DialogRowName);

// The operator acts before the first tick, and the mask read then turns out lost (silence): the
// click's write would change channels nobody touched, so it alone is dropped, whichever came
// first; the other write goes out, once. The mask is read again, and the boxes show the module's.
class EveryWriteBeforeALostMaskRead : public EveryMaskRead {};

TEST_P(EveryWriteBeforeALostMaskRead, OnlyTheClicksWriteIsDropped)
{
    const std::string marks = ModulesScreen().boxes;
    ASSERT_NE(marks.find('1'), std::string::npos) << "the module enables no channel";
    const int box = Mask().checkIds[marks.find('1')];
    for (bool clickFirst : {true, false}) {
        SCOPED_TRACE(clickFirst ? "a box, then a type" : "a type, then a box");
        CSpoiltLine line(ESpoil::Silent, Mask().pszMaskRead);
        std::unique_ptr<CDialog> dlg = Open(GetParam());
        TakeRequests();
        if (!clickFirst) Mask().otherWrite(*dlg);
        ui::Click(*dlg, box);
        if (clickFirst) Mask().otherWrite(*dlg);
        std::vector<std::string> wire;
        for (int ticks = 0; ticks < kStartupTicks; ++ticks) {
            Tick(*dlg);
            for (const std::string& r : TakeRequests()) wire.push_back(r);
        }
        EXPECT_EQ(line.Left(), 0) << "the mask read went out";
        auto starts = [&wire](const char* start) {
            return std::ranges::count_if(
                wire, [start](const std::string& r) { return r.starts_with(start); });
        };
        EXPECT_EQ(starts(Mask().pszMaskWrite), 0) << "the click's write went out";
        EXPECT_EQ(starts(Mask().pszOtherWrite), 1) << "the other write did not go out once";
        EXPECT_EQ(Boxes(*dlg), marks) << "the module's channels";
        Close(*dlg);
    }
}

INSTANTIATE_TEST_SUITE_P(, EveryWriteBeforeALostMaskRead,
                         ::testing::ValuesIn(RowsWhere(MaskDialogs(),
                                                       [](const std::optional<SMaskDialog>& mask) {
                                                           return mask && mask->otherWrite;
                                                       })),
                         DialogRowName);

} // namespace
