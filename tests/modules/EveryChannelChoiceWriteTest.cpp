// Every write that goes to the channel or slot the operator chose and carries what the module
// reported for it: another channel chosen, with its reads answered, silent or late, and the write
// pressed at once or a second later, never carries the values of the channel left. The chosen
// channel's own write goes out only once its reads were answered.
#include "EveryDialog.h"

#include "HexText.h"
#include "ModuleDialogs.h"
#include "SimOutputDi.h"
#include "SimRack.h"
#include "SimRackAnalog.h"
#include "SimRackModbus.h"
#include "SpoiltLine.h"
#include "Strings.h"
#include "UiDriver.h"

#include "analog_output/OutputDiIds.h"
#include "rack/RackIds.h"
#include "rack/RackModbusIds.h"
#include "rack/V1333M.h"
#include "rack/V1333RTUIO.h"
#include "rack/V1384HM.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Act = std::function<void(CDialog&)>;

// One write of a dialog with a channel (or slot) choice: channel A is the one shown once the
// dialog has opened, channel B the one chosen. Requests are ASCII text, or Modbus hex digits
// without the CRC.
struct SChoiceWrite {
    const char* pszDialog; // the every-dialog row
    const char* pszHow;
    // Gives A and B values of their own in the row's module (module 0 on the bus).
    std::function<void(CSimModule&)> values;
    Act choose;                      // chooses B
    Act press;                       // asks for the write, as far as the dialog lets the operator
    std::vector<std::string> bReads; // the requests that read B
    std::vector<std::string> carryingA; // B's write with A's values: never on the wire
    std::string strOwn;                 // B's write with its own values
    int nSecondTicks;                   // a second at the dialog's period
    Act showA = {};                     // shows A where the dialog opens on none
    // The window whose ticks carry the reads and the writes (none: the dialog).
    std::function<CDialog&(CDialog&)> page = {};
};

// The request on the wire is this one (a Modbus request, with its CRC after it).
bool IsRequest(const std::string& onWire, const std::string& request, ELinkKind link)
{
    if (link == ELinkKind::Ascii) return onWire == request;
    return onWire.starts_with(Trim(BytesToHexText(HexTextToBytes(request))));
}

enum class ELine { Answers, Silent, Late };

struct SCase {
    const char* pszName;
    ELine eLine;
    bool bLater; // the write is asked a second after the choice, not at once
};

const SCase kCases[] = {
    {"AnsweredAtOnce", ELine::Answers, false}, {"AnsweredLater", ELine::Answers, true},
    {"SilentAtOnce", ELine::Silent, false},    {"SilentLater", ELine::Silent, true},
    {"LateAtOnce", ELine::Late, false},        {"LateLater", ELine::Late, true},
};

// ---- the rack's analog input slots: the alarm group's Update

CSimAnalogSlotBase& AnalogSlot(CSimModule& rack, int slot)
{
    return dynamic_cast<CSimRack&>(rack).SlotAs<CSimAnalogSlotBase>(slot);
}

// Channel 0 (A) and channel 1 (B) with alarms of other types and limits; Update pressed on B as
// the group shows it. The Update chain writes both types and both limits.
SChoiceWrite AlarmUpdate(const char* dialog, int slot, std::vector<const char*> readTails)
{
    auto req = [slot](const std::string& body) { return Format("$50S%dC1", slot) + body; };
    std::vector<std::string> reads;
    for (const char* tail : readTails) reads.push_back(req(tail));
    return {
        .pszDialog = dialog,
        .pszHow = "AlarmUpdate",
        .values =
            [slot](CSimModule& rack) {
                AnalogSlot(rack, slot).Channel(0).high = {'L', 55.5, false};
                AnalogSlot(rack, slot).Channel(0).low = {'M', -20.0, false};
                AnalogSlot(rack, slot).Channel(1).high = {'M', 33.0, false};
                AnalogSlot(rack, slot).Channel(1).low = {'D', -7.0, false};
            },
        .choose = [](CDialog& dlg) { ASSERT_TRUE(ui::ChooseRow(dlg, rack_alarm::IDC_CHANNEL, 1)); },
        .press = [](CDialog& dlg) { ui::Click(dlg, rack_alarm::IDC_UPDATE); },
        .bReads = reads,
        .carryingA = {req("AHL"), req("ALM"), req("AHU+055.50"), req("ALU-020.00")},
        .strOwn = req("AHM"),
        .nSecondTicks = 20};
}

// ---- the Modbus rack window: a slot's tab

CDialog& AnalogPage(CDialog& dlg)
{
    auto& rack = dynamic_cast<CV1333M&>(dlg);
    return rack.m_tab.m_pAnalogPage ? static_cast<CDialog&>(*rack.m_tab.m_pAnalogPage) : dlg;
}

CDialog& DigitalPage(CDialog& dlg)
{
    auto& rack = dynamic_cast<CV1333M&>(dlg);
    return rack.m_tab.m_pDigitalPage ? static_cast<CDialog&>(*rack.m_tab.m_pDigitalPage) : dlg;
}

Act RackTab(int tab)
{
    return [tab](CDialog& dlg) { ASSERT_TRUE(ui::SelectTab(dlg, IDC_RACK_TAB, tab)); };
}

// The writes, by dialog. A dialog whose channels each have controls and reads of their own, or
// whose writes carry only what the operator chose, has none.
const std::vector<SChoiceWrite>& ChoiceWrites()
{
    static const std::vector<SChoiceWrite> writes = {
        AlarmUpdate("CV1300", 1, {"RHU", "RLU", "AH", "AL"}),
        AlarmUpdate("CV1384H", 3, {"AH", "RHU", "AL", "RLU"}),
        // The general Update writes the chosen channel's range as the module reported it, with
        // the slew rate chosen: channel 0 is 4 to 20 mA, channel 1 0 to 10 V.
        {.pszDialog = "CV1359",
         .pszHow = "UpdateSetting",
         .values =
             [](CSimModule& rack) {
                 auto& slot = dynamic_cast<CSimRack&>(rack).SlotAs<CSimAnalogOutputSlot>(1);
                 slot.Channel(0).cRange = '1';
                 slot.Channel(1).cRange = '2';
             },
         .choose = [](CDialog& dlg) { ASSERT_TRUE(ui::ChooseRow(dlg, rack_ao::IDC_CHANNEL, 1)); },
         .press =
             [](CDialog& dlg) {
                 ui::ChooseRow(dlg, rack_ao::IDC_SLEW, 3);
                 ui::Click(dlg, rack_ao::IDC_UPDATE);
             },
         .bReads = {"$50S1C1B", "$50S1C16"},
         .carryingA = {"$50S1C1A310C"},
         .strOwn = "$50S1C1A320C",
         .nSecondTicks = 10},
        // The slider and Output go by the chosen channel's range as the module reported it: CH0
        // 0 to 20 mA, CH2 -10 to +10 V. The slider's top is 20 mA on CH0, +10 V on CH2.
        {.pszDialog = "CM6359p",
         .pszHow = "SliderOutput",
         .values =
             [](CSimModule& module) {
                 module.SetChannelType(0, 0x30);
                 module.SetChannelType(2, 0x32);
             },
         .choose = [](CDialog& dlg) { ASSERT_TRUE(ui::ChooseRow(dlg, IDC_ODI_CHANNEL, 2)); },
         .press =
             [](CDialog& dlg) {
                 ui::DragSlider(dlg, IDC_ODI_SLIDER, 20000);
                 ui::Click(dlg, IDC_ODI_OUTPUT);
             },
         .bReads = {"$078C2", "$07DC2", "$076C2"},
         .carryingA = {"#07C2+20.000"},
         .strOwn = "#07C2+10.000",
         .nSecondTicks = 5},
        // An output's count is the value scaled by its slot's type as the module reported it:
        // slot 4 (A) 4 to 20 mA, slot 6 (B) 0 to 10 V; 8 is 0x3FF on A's scale, 0xCCB on B's.
        // The types of every slot come with one read, B's among them.
        {.pszDialog = "CV1333M",
         .pszHow = "SendOutput",
         .values =
             [](CSimModule& module) {
                 auto& rack = dynamic_cast<CSimRackModbus&>(module);
                 rack.SetSlot(6, kSimSlot1359, 40049, 40056);
                 rack.SetSlotType(6, 0x32);
             },
         .choose = RackTab(7),
         .press =
             [](CDialog& dlg) {
                 ui::Type(AnalogPage(dlg), kRackAoEntryIds[0], "8");
                 ui::Click(AnalogPage(dlg), kRackAoSendIds[0]);
             },
         .bReads = {"010327D80040", "010300300008", "010327800002"},
         .carryingA = {"0106003003FF"},
         .strOwn = "010600300CCB",
         .nSecondTicks = 5,
         .showA = RackTab(5),
         .page = AnalogPage},
        // A lamp's press turns over the coil its slot reported: slot 3's (A) coil 0 is on, slot
        // 1's (B) off.
        {.pszDialog = "CV1333M",
         .pszHow = "Lamp0",
         .values =
             [](CSimModule& module) {
                 auto& rack = dynamic_cast<CSimRackModbus&>(module);
                 rack.Slot(3).nCoils = 0x0001;
                 rack.Slot(1).nCoils = 0x0500;
             },
         .choose = RackTab(2),
         .press = [](CDialog& dlg) { ui::Click(DigitalPage(dlg), kRackIoLampIds[0]); },
         .bReads = {"010100100010"},
         .carryingA = {"010500100000"},
         .strOwn = "01050010FF00",
         .nSecondTicks = 5,
         .showA = RackTab(4),
         .page = DigitalPage},
    };
    return writes;
}

struct SRun {
    SDialogRow row;
    SChoiceWrite write;
    SCase under;
    std::string strName;
};

void PrintTo(const SRun& run, std::ostream* os)
{
    *os << run.strName;
}

std::vector<SRun> Runs()
{
    std::vector<SRun> runs;
    for (const SChoiceWrite& write : ChoiceWrites()) {
        auto row =
            std::ranges::find(EveryDialogRows(), std::string(write.pszDialog), &SDialogRow::name);
        if (row == EveryDialogRows().end()) continue;
        for (const SCase& c : kCases)
            runs.push_back({*row, write, c,
                            std::string(write.pszDialog) + "_" + write.pszHow + "_" + c.pszName});
    }
    return runs;
}

class EveryChannelChoiceWrite : public CEveryDialogFixture,
                                public ::testing::WithParamInterface<SRun> {
protected:
    ~EveryChannelChoiceWrite() override
    {
        if (m_dlg && m_dlg->IsRunning()) m_dlg->OnCancel();
    }

    // Enough for every start-up read, one of B's given up after its last try among them.
    static constexpr int kOpenTicks = 30;
    // Enough for the write, and a chain of them, to go out once asked.
    static constexpr int kTicksAfter = 12;
    std::unique_ptr<CDialog> m_dlg;
};

TEST(EveryChannelChoiceWriteTable, NamesDialogsThatHaveARow)
{
    for (const SChoiceWrite& write : ChoiceWrites()) {
        EXPECT_TRUE(std::ranges::any_of(EveryDialogRows(), [&](const SDialogRow& row) {
            return row.name == write.pszDialog;
        })) << write.pszDialog;
    }
}

// B's reads spoilt from the opening on (silent or late) are never answered: neither B's write
// with A's values nor B's own goes out. Answered, B's own write goes out a second after the
// choice; never one with A's values.
TEST_P(EveryChannelChoiceWrite, NeverCarriesAnotherChannelsValues)
{
    const SRun& run = GetParam();
    const SChoiceWrite& write = run.write;
    Prepare(run.row);
    write.values(m_bus.Module(0));
    const ELinkKind link = run.row.eLink;
    auto count = [link](const std::vector<std::string>& wire, const std::string& request) {
        return std::ranges::count_if(
            wire, [&](const std::string& r) { return IsRequest(r, request, link); });
    };
    std::optional<CSpoiltLine> spoilt;
    if (run.under.eLine != ELine::Answers) {
        spoilt.emplace(run.under.eLine == ELine::Silent ? ESpoil::Silent : ESpoil::Late,
                       [reads = write.bReads, link](const std::string& r) {
                           return std::ranges::any_of(reads, [&](const std::string& read) {
                               return IsRequest(r, read, link);
                           });
                       });
    }
    m_dlg = CreateModuleDialog(run.row.name);
    ASSERT_NE(m_dlg, nullptr);
    m_dlg->Create(run.row.nTemplate);
    Tick(*m_dlg, kOpenTicks);
    if (write.showA) write.showA(*m_dlg);
    CDialog& target = write.page ? write.page(*m_dlg) : *m_dlg;
    if (write.showA) Tick(target, kOpenTicks);
    TakeRequests();
    write.choose(*m_dlg);
    if (run.under.bLater) Tick(target, write.nSecondTicks);
    write.press(*m_dlg);
    Tick(target, kTicksAfter);
    const std::vector<std::string> wire = TakeRequests();
    for (const std::string& a : write.carryingA)
        EXPECT_EQ(count(wire, a), 0) << "A's values went to B: " << a;
    const auto own = count(wire, write.strOwn);
    if (run.under.eLine != ELine::Answers) {
        EXPECT_EQ(own, 0) << "B's reads were never answered";
    } else if (run.under.bLater) {
        EXPECT_GE(own, 1) << "B's own write";
    }
}

INSTANTIATE_TEST_SUITE_P(, EveryChannelChoiceWrite, ::testing::ValuesIn(Runs()),
                         [](const ::testing::TestParamInfo<SRun>& info) {
                             return info.param.strName;
                         });

} // namespace
