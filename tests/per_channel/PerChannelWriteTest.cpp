// The writes of both per-channel engines under every fault of the line or the module: a channel's
// type and the enable mask go out once, and again once per poll the module answered, until the
// module hears or refuses them or their third send is not heard either; the list or box keeps the
// operator's choice meanwhile, shows the module's own again after a refusal or once given up, the
// Respond field says how the write ended, and the module ends with the operator's value or its
// own.
#include "ModuleDlg.h"
#include "PerChannelAsciiCases.h"
#include "WriteFaults.h"
#include "analog_input/M6384pModbus.h"

#include <climits>
#include <optional>

using namespace per_channel_test;

namespace {

std::function<std::string()> RowShown(CDialog& dlg, int channel)
{
    return [&dlg, channel] {
        return std::to_string(dlg.GetDlgItemAs<CComboBox>(IDC_PC_TYPE0 + channel)->GetCurSel());
    };
}

std::function<std::string()> BoxShown(CDialog& dlg, int channel)
{
    return [&dlg, channel] {
        return std::string(dlg.IsDlgButtonChecked(kPcCheckIds[static_cast<size_t>(channel)]) ? "1"
                                                                                             : "0");
    };
}

// The type write of a case's change, its list showing the row asked or the module's after a
// refusal.
SWriteCase<CSimModule> TypeWrite(const SDialogCase& c, int moduleRow)
{
    STypeChange change = c.change;
    return {"type",
            [change](CDialog& dlg) {
                ASSERT_TRUE(ui::ChooseRow(dlg, IDC_PC_TYPE0 + change.channel, change.row));
            },
            "",
            [change](const CSimModule& m) {
                return SimHexPair(m.ChannelType(change.channel)) == change.code;
            },
            [channel = change.channel](CDialog& dlg) { return RowShown(dlg, channel); },
            std::to_string(change.row),
            std::to_string(moduleRow)};
}

// A click on CH1's box, the module's mask marking CH0 only.
template <class Module>
SWriteCase<Module> MaskWrite(const char* write, std::function<bool(const Module&)> done)
{
    return {"mask",
            [](CDialog& dlg) { ASSERT_TRUE(ui::Click(dlg, kPcCheckIds[1])); },
            write,
            std::move(done),
            [](CDialog& dlg) { return BoxShown(dlg, 1); },
            "1",
            "0"};
}

bool MaskIs03(const CSimModule& m)
{
    return dynamic_cast<const CSimAnalogInput8&>(m).EnableMask() == 0x03;
}

} // namespace

TEST_F(PerChannelAscii, TheTypeAndMaskWritesUnderEveryFault)
{
    for (const SDialogCase& c : kCases) {
        for (const SWriteFault& f : WriteFaults(ELinkKind::Ascii)) {
            for (bool mask : {false, true}) {
                // The dialogs that read the types have no enable boxes.
                if (mask && (c.readsTypes || c.channels < 2)) continue;
                SCOPED_TRACE(std::string(c.cls) + (mask ? " mask, " : " type, ") + f.pszName);
                CSimModule& module = Module(c);
                module.SetChecksum(f.bChecksum);
                if (mask) SetMask(module, 0x01);
                auto dlg = Open(c, Block(c, f.bChecksum ? "4" : "0"));
                StartPolling(*dlg, c);
                int moduleRow = TypeRow(*dlg, c.change.channel);
                SWriteCase<CSimModule> write =
                    mask ? MaskWrite<CSimModule>("$01503", MaskIs03) : TypeWrite(c, moduleRow);
                std::string wire = Format("$017C%dR%s", c.change.channel, c.change.code);
                if (!mask) write.pszWrite = wire.c_str();
                SWriteRun run = RunWrite(
                    *dlg, module, m_link, f, write.pszWrite, ELinkKind::Ascii,
                    [&] { write.ask(*dlg); }, write.shown(*dlg), [&] { return Respond(*dlg); });
                ExpectWriteRun(run, f, write.strAsked, write.strRefused);
                EXPECT_EQ(write.done(module), WriteCarriedOut(f));
                // Refused or given up, the write says so as a refusal.
                if (mask) {
                    ExpectWriteText(run, f, "Enable/Disable Channels Successful",
                                    "Enable/Disable Channels UnSuccessful");
                } else {
                    ExpectWriteText(run, f, "Change Successful", "Change UnSuccessful");
                }
                // The search's list of types takes only a type the module was heard to take.
                bool heard = WriteCarriedOut(f) && f.eKind != EWriteFault::Unanswered;
                if (!mask && c.pTypes) {
                    EXPECT_EQ((m_frame.*c.pTypes)[static_cast<size_t>(c.change.channel)],
                              heard ? c.change.code : c.types[c.change.channel]);
                }
                Close(*dlg);
            }
        }
    }
}

// A type list and an enable box changed before one tick: both writes reach the module, and two
// type lists changed so both reach it too.
TEST_F(PerChannelAscii, WritesToSeveralControlsInOneTickAllReachTheModule)
{
    for (const SDialogCase& c : kCases) {
        SCOPED_TRACE(c.cls);
        CSimModule& module = Module(c);
        SetMask(module, 0x01);
        auto dlg = Open(c, Block(c));
        StartPolling(*dlg, c);
        int other = (c.change.channel + 1) % c.channels;
        ASSERT_TRUE(ui::ChooseRow(*dlg, IDC_PC_TYPE0 + c.change.channel, c.change.row));
        ASSERT_TRUE(ui::ChooseRow(*dlg, IDC_PC_TYPE0 + other, 0));
        if (!c.readsTypes) {
            ASSERT_TRUE(ui::Click(*dlg, kPcCheckIds[1]));
        }
        Tick(*dlg, 8);
        EXPECT_EQ(SimHexPair(module.ChannelType(c.change.channel)), c.change.code);
        EXPECT_EQ(SimHexPair(module.ChannelType(other)), c.row0Code);
        if (!c.readsTypes) {
            EXPECT_TRUE(MaskIs03(module));
        }
        Close(*dlg);
    }
}

// The Modbus engine's enable-mask write, as the 4384A's dialog makes it.
TEST_F(PerChannelAscii, TheModbusMaskWriteUnderEveryFault)
{
    for (const SWriteFault& f : WriteFaults(ELinkKind::Rtu)) {
        SCOPED_TRACE(f.pszName);
        CSimBus bus;
        CSimModule& module = bus.Add("6384P", 1, 9600, ESimProtocol::Rtu);
        SetMask(module, 0x01);
        m_link.Attach(1, bus);
        m_frame.m_strAnalogInputParams = {"01", "06", "0", "FF", "0", "4384A"};
        CM6384pModbus dlg;
        dlg.Create(IDD_M6384P_MODBUS);
        Tick(dlg, 4); // the start-up reads are done, the polls go on
        ExpectWriteCase<CSimModule>(dlg, module, m_link, f,
                                    MaskWrite<CSimModule>("010600DC0003", MaskIs03),
                                    ELinkKind::Rtu);
        dlg.OnCancel();
        m_link.Attach(1, m_bus);
    }
}

// Every reply to a write spoilt for good (late, from another address, padded, stale, and cut or of
// another lead where that spoils it: an ASCII "!01" cut is whole, a Modbus reply has no lead):
// each engine's type and mask writes go out three times at most, with an answered poll between
// two of them. Given up, the list or box shows the module's value again: the module took the
// write, and the value it reports once read again shows it (the ASCII dialog reads no types, and
// its list shows the search's).
TEST_F(PerChannelAscii, AWriteWhoseRepliesNeverFitGoesOutThreeTimesAtMost)
{
    struct SWrite {
        const char* name;
        std::function<std::unique_ptr<CDialog>()> open;
        std::function<void(CDialog&)> ask;
        const char* start;
        std::function<std::string(CDialog&)> shown;
        const char* module;
    };
    const SDialogCase& c = kCases[0]; // the 4384P over ASCII
    auto ascii = [this, &c] {
        CSimModule& module = Module(c);
        SetMask(module, 0x01);
        auto dlg = Open(c, Block(c));
        StartPolling(*dlg, c);
        return dlg;
    };
    auto modbus = [this] {
        m_caseBus = std::make_unique<CSimBus>();
        CSimModule& module = m_caseBus->Add("6384P", 1, 9600, ESimProtocol::Rtu);
        SetMask(module, 0x01);
        module.SetChannelType(2, 0x08);
        m_link.Attach(1, *m_caseBus);
        m_frame.m_strAnalogInputParams = {"01", "06", "0", "FF", "0", "4384A"};
        std::unique_ptr<CDialog> dlg = CreateModuleDialog("CM6384pModbus");
        dlg->Create(IDD_M6384P_MODBUS);
        Tick(*dlg, 4);
        return dlg;
    };
    auto choose = [](int channel, int row) {
        return [=](CDialog& dlg) { ASSERT_TRUE(ui::ChooseRow(dlg, IDC_PC_TYPE0 + channel, row)); };
    };
    auto click = [](CDialog& dlg) { ASSERT_TRUE(ui::Click(dlg, kPcCheckIds[1])); };
    auto row = [](int channel) { return [=](CDialog& dlg) { return RowShown(dlg, channel)(); }; };
    auto box = [](CDialog& dlg) { return BoxShown(dlg, 1)(); };
    const SWrite writes[] = {
        {"ASCII type", ascii, choose(3, 2), "$017C3R09", row(3), "3"},
        {"ASCII mask", ascii, click, "$01503", box, "1"},
        {"Modbus type", modbus, choose(2, 3), "01 06 00 CA 00 0A", row(2), "3"},
        {"Modbus mask", modbus, click, "01 06 00 DC 00 03", box, "1"},
    };
    for (const SWrite& w : writes) {
        bool rtu = std::string(w.name).starts_with("Modbus");
        for (ESpoil spoil : {rtu ? ESpoil::Cut : ESpoil::OtherLead, ESpoil::Late,
                             ESpoil::OtherAddress, ESpoil::Padded, ESpoil::Stale}) {
            SCOPED_TRACE(std::string(w.name) + ", " + SpoilName(spoil));
            std::unique_ptr<CDialog> dlg = w.open();
            std::vector<std::string> wire;
            {
                CSpoiltLine line(spoil, w.start, INT_MAX);
                TakeRequests();
                w.ask(*dlg);
                Tick(*dlg, 24);
                wire = TakeRequests();
            }
            auto isWrite = [&](const std::string& r) { return r.starts_with(w.start); };
            EXPECT_LE(std::ranges::count_if(wire, isWrite), kMostSends);
            for (size_t i = 1; i < wire.size(); ++i)
                EXPECT_FALSE(isWrite(wire[i]) && isWrite(wire[i - 1])) << "back to back";
            EXPECT_EQ(w.shown(*dlg), w.module) << "given up: the module's value, read again";
            Close(*dlg);
        }
    }
}

// The module's mask, answered, then unknown: a mask write whose replies never come is given up and
// may have been carried out, so the mask is read again, and that read refused. Meanwhile the boxes
// show their unread look, no channel's reading shows, a click writes nothing and says why; once
// the module answers the read, the boxes show its mask (the write given up was carried out).
TEST_F(PerChannelAscii, AMaskWriteGivenUpLeavesTheMaskUnknownUntilItIsReadAgain)
{
    struct SEngine {
        const char* cls;
        UINT idd;
        bool rtu;
        const char* write; // the start of the mask write
        const char* read;  // the start of the mask read
    } engines[] = {
        {"CM6384P", IDD_M6384P, false, "$015", "$016"},
        {"CM6384pModbus", IDD_M6384P_MODBUS, true, "01 06 00 DC", "01 03 00 DC"},
    };
    for (const SEngine& e : engines) {
        SCOPED_TRACE(e.cls);
        m_caseBus = std::make_unique<CSimBus>();
        CSimModule& module =
            m_caseBus->Add("6384P", 1, 9600, e.rtu ? ESimProtocol::Rtu : ESimProtocol::Ascii);
        SetMask(module, 0x01);
        m_link.Attach(1, *m_caseBus);
        m_frame.m_strAnalogInputParams = {"01", "06", "0", "FF", "0", e.rtu ? "4384A" : "4384P"};
        m_frame.m_strChannelTypes6384P = kCases[0].types;
        std::unique_ptr<CDialog> dlg = CreateModuleDialog(e.cls);
        dlg->Create(e.idd);
        Tick(*dlg, 4);
        ASSERT_EQ(Checked(*dlg, kCases[0]), "10000000");
        ASSERT_FALSE(dlg->GetDlgItemText(IDC_PC_VALUE0).empty());
        auto writes = [&] {
            return std::ranges::count_if(
                m_link.Requests(), [&](const std::string& r) { return r.starts_with(e.write); });
        };
        {
            CSpoiltLine silent(ESpoil::Silent, e.write, INT_MAX);
            ASSERT_TRUE(ui::Click(*dlg, kPcCheckIds[1]));
            for (int i = 0; i < 24 && writes() < kMostSends; ++i) Tick(*dlg);
            ASSERT_EQ(writes(), kMostSends);
        }
        std::optional<CSpoiltLine> refused(std::in_place, ESpoil::Refused, e.read, INT_MAX);
        Tick(*dlg, 3); // the last send given up; the mask read again, refused; a poll
        EXPECT_GE(refused->Spoilt(), 1) << "the mask is read again";
        EXPECT_EQ(Checked(*dlg, kCases[0]), "00000000") << "the boxes' unread look";
        EXPECT_EQ(dlg->GetDlgItemText(IDC_PC_VALUE0), "") << "no channel known to be enabled";
        m_link.ClearTraffic();
        ui::Click(*dlg, kPcCheckIds[2]);
        EXPECT_FALSE(dlg->IsDlgButtonChecked(kPcCheckIds[2]));
        EXPECT_EQ(Respond(*dlg), kMaskNotRead);
        Tick(*dlg, 4);
        EXPECT_EQ(writes(), 0) << "a click writes nothing while the mask is unknown";
        refused.reset();
        Tick(*dlg, 6000 / static_cast<int>(dlg->TimerPeriod(kPollTimer)));
        EXPECT_EQ(Checked(*dlg, kCases[0]), "11000000") << "the module's mask, read again";
        EXPECT_FALSE(dlg->GetDlgItemText(IDC_PC_VALUE0 + 1).empty());
        Close(*dlg);
        m_link.Attach(1, m_bus);
    }
}

// A type write whose replies never come is given up and may have been carried out: the channel's
// type is unknown (over Modbus the types are one read, all unknown, and no reading is scaled) and
// is read again, and that read refused: the lists show no row. Once the module answers the read,
// they show its types, the one written among them.
TEST_F(PerChannelAscii, ATypeWriteGivenUpLeavesTheTypeUnknownUntilItIsReadAgain)
{
    struct SEngine {
        const char* cls;
        UINT idd;
        bool rtu;
        int channel;
        int row;           // the row chosen
        const char* write; // the start of the type write
        const char* read;  // the start of the read that reads the channel's type again
    } engines[] = {
        {"CM6307p", IDD_M6307P, false, 5, 12, "$017C5R", "$018C5"},
        {"CM6384pModbus", IDD_M6384P_MODBUS, true, 2, 3, "01 06 00 CA", "01 03 00 C8"},
    };
    for (const SEngine& e : engines) {
        SCOPED_TRACE(e.cls);
        m_caseBus = std::make_unique<CSimBus>();
        CSimModule& module = m_caseBus->Add(e.rtu ? "6384P" : "6307A", 1, 9600,
                                            e.rtu ? ESimProtocol::Rtu : ESimProtocol::Ascii);
        m_link.Attach(1, *m_caseBus);
        if (e.rtu) {
            module.SetChannelType(e.channel, 0x09);
            m_frame.m_strAnalogInputParams = {"01", "06", "0", "FF", "0", "4384A"};
        } else {
            m_frame.m_strRtdInputParams = Block(Case("CM6307p"));
        }
        std::unique_ptr<CDialog> dlg = CreateModuleDialog(e.cls);
        dlg->Create(e.idd);
        Tick(*dlg, 9);
        const int before = TypeRow(*dlg, e.channel);
        ASSERT_GE(before, 0);
        ASSERT_NE(before, e.row);
        ASSERT_GE(TypeRow(*dlg, 0), 0);
        ASSERT_FALSE(dlg->GetDlgItemText(IDC_PC_VALUE0).empty());
        auto writes = [&] {
            return std::ranges::count_if(
                m_link.Requests(), [&](const std::string& r) { return r.starts_with(e.write); });
        };
        m_link.ClearTraffic();
        {
            CSpoiltLine silent(ESpoil::Silent, e.write, INT_MAX);
            ASSERT_TRUE(ui::ChooseRow(*dlg, IDC_PC_TYPE0 + e.channel, e.row));
            for (int i = 0; i < 24 && writes() < kMostSends; ++i) Tick(*dlg);
            ASSERT_EQ(writes(), kMostSends);
        }
        std::optional<CSpoiltLine> refused(std::in_place, ESpoil::Refused, e.read, INT_MAX);
        Tick(*dlg, 3); // the last send given up; the type read again, refused; a poll
        EXPECT_GE(refused->Spoilt(), 1) << "the type is read again";
        EXPECT_EQ(TypeRow(*dlg, e.channel), -1) << "the list's unread look";
        if (e.rtu) {
            EXPECT_EQ(TypeRow(*dlg, 0), -1) << "every type of the one read is unknown";
            EXPECT_EQ(dlg->GetDlgItemText(IDC_PC_VALUE0), "") << "scaled by no type";
        } else {
            EXPECT_EQ(TypeRow(*dlg, 0), 0) << "the other channels' reads stand";
        }
        refused.reset();
        Tick(*dlg, 6000 / static_cast<int>(dlg->TimerPeriod(kPollTimer)));
        EXPECT_EQ(TypeRow(*dlg, e.channel), e.row) << "the module's type, read again";
        EXPECT_GE(TypeRow(*dlg, 0), 0);
        EXPECT_FALSE(dlg->GetDlgItemText(IDC_PC_VALUE0).empty());
        Close(*dlg);
        m_link.Attach(1, m_bus);
    }
}
