// The RTD-input dialog over ASCII against simulated RTD modules.
#include "rtd/M6309x.h"
#include "ModuleFixture.h"
#include "rtd/RtdIds.h"

#include "AsciiCommand.h"
#include "ModuleDialogs.h"
#include "ScriptedLine.h"
#include "SimRtd.h"
#include "Strings.h"
#include "UiDriver.h"

namespace {

using Requests = std::vector<std::string>;

// A 6309 that refuses the switch to Modbus RTU.
class CSimRtdWithoutModbus : public CSimRtd {
public:
    // Only the model name is passed to CSimRtd; every behaviour except the one request overridden
    // below comes from the base simulator.
    CSimRtdWithoutModbus() : CSimRtd("6309") {}

protected:
    std::optional<std::string> OnAscii(char lead, std::string_view body, DWORD now) override
    {
        // Only the switch request body "R1" under the '$' lead is refused; all other requests,
        // reads included, get the ordinary reply, so the dialog still polls normally.
        if (lead == '$' && body == "R1") return Refuse();
        return CSimRtd::OnAscii(lead, body, now);
    }
};

// A 6309 that writes each resistance in eight characters.
class CSimRtdWideOhms : public CSimRtd {
public:
    CSimRtdWideOhms() : CSimRtd("6309") {}

protected:
    std::optional<std::string> OnAscii(char lead, std::string_view body, DWORD now) override
    {
        // Starts from the ordinary reply so only its layout changes; silence, other leads and
        // other request bodies pass through untouched.
        std::optional<std::string> reply = CSimRtd::OnAscii(lead, body, now);
        if (!reply || lead != '$' || body != "A") return reply;
        std::string wide = ">";
        // Each seven-character resistance after '>' gains a leading zero, so ">0138.50" becomes
        // ">00138.50"; a trailing group shorter than seven characters is dropped by the k + 7
        // bound.
        for (size_t k = 1; k + 7 <= reply->size(); k += 7) wide += "0" + reply->substr(k, 7);
        return wide;
    }
};

// Holds one main dialog, m_dlg, opened by Open, plus any number of extra dialogs from OpenAnother
// for table-driven cases; both kinds read their parameter block from m_frame when they are
// created.
class M6309x : public CModuleFixture {
protected:
    // A 6309 at 0x13 with CH0..CH3 at 100, 200, -10 and 0 degrees (Pt100 -200 to 400).
    CSimModule& AddFourChannels()
    {
        // Inputs are set right after Add so the very first poll already returns them, in CH0..CH3
        // order as in the array.
        CSimModule& m = m_bus.Add("6309", 0x13, 9600);
        const double values[] = {100.0, 200.0, -10.0, 0.0};
        for (int ch = 0; ch < 4; ++ch) m.SetInput(ch, values[ch]);
        return m;
    }
    // Opens the dialog on a block: address, baud code, check, range, format, model.
    void Open(ModuleParamBlock block)
    {
        // The block goes onto the frame before Create because the dialog takes its address, list
        // rows and model from there as it is created; setting it later would not reach this
        // dialog.
        m_frame.m_strRtdInputParams = block;
        m_dlg.Create(IDD_M6309X);
    }
    // One more dialog on a block, for tables of cases; it lives as long as the test.
    CM6309x& OpenAnother(const ModuleParamBlock& block)
    {
        m_frame.m_strRtdInputParams = block;
        // Each dialog is heap-held, so the reference returned stays valid when m_others grows and
        // reallocates.
        m_others.push_back(std::make_unique<CM6309x>());
        m_others.back()->Create(IDD_M6309X);
        return *m_others.back();
    }
    // Field ids come from the per-channel tables, so ch must index within them; the tests use
    // 0..5.
    std::string Input(int ch) { return m_dlg.GetDlgItemText(kRtdInputIds[ch]); }
    std::string Ohm(int ch) { return m_dlg.GetDlgItemText(kRtdOhmIds[ch]); }
    bool Enabled(int id) { return m_dlg.GetDlgItem(id)->IsWindowEnabled(); }
    bool Visible(int id) { return m_dlg.GetDlgItem(id)->IsWindowVisible(); }
    int Row(int id) { return m_dlg.GetDlgItemAs<CComboBox>(id)->GetCurSel(); }
    // Types the address, presses Setting and runs the two ticks that send it and judge the reply.
    void Setting(const char* address)
    {
        ui::Type(m_dlg, IDC_RTD_ADDRESS, address);
        ui::Click(m_dlg, IDC_RTD_SETTING);
        // Clears the recorded requests, so a later m_link.Requests() holds only what the setting
        // sends.
        TakeRequests();
        Tick(m_dlg, 2);
    }

    CM6309x m_dlg;
    std::vector<std::unique_ptr<CM6309x>> m_others;
};

} // namespace

TEST_F(M6309x, ReadsInputValuesAndResistancesInTurn)
{
    AddFourChannels();
    Open({"13", "06", "0", "20", "0", "6309"});
    // The address shows in decimal: block address 13 is hex, 0x13 = 19.
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_RTD_ADDRESS), "19");
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_RTD_MODEL), "6309");
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_RTD_ZERO_VALUE), "+000.00");
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_RTD_CHANNEL), "0");
    // Opening starts the poll timer and sends the first input poll at once, before any tick.
    EXPECT_TRUE(m_dlg.IsTimerActive(kPollTimer));
    EXPECT_EQ(TakeRequests(), Requests{"#13"});

    DWORD before = GetTickCount();
    // Each tick judges the pending reply and sends the next poll; the polls alternate between the
    // input request "#13" and the resistance request "$13A".
    Tick(m_dlg);
    EXPECT_EQ(GetTickCount() - before, 150u) << "the pause follows every exchange";
    EXPECT_EQ(Input(0), "+0100.00");
    EXPECT_EQ(Input(1), "+0200.00");
    EXPECT_EQ(Input(2), "-0010.00");
    EXPECT_EQ(Input(3), "+0000.00");
    // Resistances are still empty because only the input poll has been answered so far.
    EXPECT_EQ(Ohm(0), "");
    Tick(m_dlg);
    EXPECT_EQ(Ohm(0), "0138.50");
    EXPECT_EQ(Ohm(3), "0100.00");
    // Two more ticks add one poll of each kind, giving four requests since the opening "#13" was
    // taken.
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(), (Requests{"$13A", "#13", "$13A", "#13"}));
    // Fields past the module's four channels are disabled, e.g. input field 4 and resistance field
    // 5, while CH3's fields stay enabled.
    EXPECT_FALSE(Enabled(kRtdInputIds[4]));
    EXPECT_FALSE(Enabled(kRtdOhmIds[5]));
    EXPECT_TRUE(Enabled(kRtdOhmIds[3]));
}

TEST_F(M6309x, WithTheChecksumOnRequestsCarryItAndRepliesLoseIt)
{
    AddFourChannels().SetChecksum(true);
    Open({"13", "06", "4", "20", "0", "6309"});
    // Every request carries its checksum while the fields still show plain readings, so the
    // reply's checksum is removed before the readings are cut.
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(),
              (Requests{"#13" + AppendChecksum("#13"), "$13A" + AppendChecksum("$13A"),
                        "#13" + AppendChecksum("#13")}));
    EXPECT_EQ(Input(3), "+0000.00");
    EXPECT_EQ(Ohm(3), "0100.00");
    EXPECT_EQ(Row(IDC_RTD_CHECKSUM), 0);
}

TEST_F(M6309x, ModelNameChoosesTheRangeListAndTheChannels)
{
    struct Case {
        const char* model;
        const char* script;
        int shownList;
        int row;
        int channels;
    } cases[] = {
        {"6308", "21", IDC_RTD_RANGE13, 1, 1},  {"4300", "2B", IDC_RTD_RANGE13, 8, 3},
        {"6307", "2F", IDC_RTD_RANGE13, 12, 6}, {"4307", "28", IDC_RTD_RANGE13, -1, 6},
        {"6300A", "25", IDC_RTD_RANGE6, 5, 3},  {"4308A", "20", IDC_RTD_RANGE6, 0, 1},
        {"6309", "26", IDC_RTD_RANGE6, -1, 4},  {"4309", "2B", IDC_RTD_RANGE6, -1, 4},
    };
    // Each model picks one of the two range lists and how many channels are enabled; cases with
    // row -1 leave the shown list with no selection for their range code.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        auto& dlg = OpenAnother({"01", "06", "0", c.script, "0", c.model});
        // Whichever list the case does not name must be hidden.
        int hidden = c.shownList == IDC_RTD_RANGE13 ? IDC_RTD_RANGE6 : IDC_RTD_RANGE13;
        EXPECT_TRUE(dlg.GetDlgItem(c.shownList)->IsWindowVisible());
        EXPECT_FALSE(dlg.GetDlgItem(hidden)->IsWindowVisible());
        EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(c.shownList)->GetCurSel(), c.row);
        // All six input fields are checked: exactly the model's first channels are enabled, e.g.
        // 6300A enables CH0..CH2 only.
        for (int ch = 0; ch < 6; ++ch)
            EXPECT_EQ(dlg.GetDlgItem(kRtdInputIds[ch])->IsWindowEnabled() != 0, ch < c.channels)
                << ch;
        // Closed before the next case opens its own dialog.
        dlg.OnCancel();
    }
}

TEST_F(M6309x, ReadingsInEachFormShortRepliesAndSilence)
{
    CSimModule& three = m_bus.Add("6300", 0x14, 9600);
    // Format 0x02 makes the module reply in hex, matching the block's format code "2".
    three.SetFormat(0x02);
    three.SetInput(0, 25.0);
    Open({"14", "06", "0", "20", "2", "6300"});
    Tick(m_dlg);
    EXPECT_EQ(Input(0).size(), 4u) << "three equal hex groups";
    // The three four-digit fields laid end to end equal the twelve characters after '>' in the
    // first recorded reply.
    EXPECT_EQ(Input(0) + Input(1) + Input(2), m_link.Traffic()[0].strReply.substr(1, 12));

    // From here the module answers nothing; three ticks cover both polls, after which every input
    // and resistance field of the three channels shows the silence text.
    three.Faults().nSilentAfter = 0;
    Tick(m_dlg, 3);
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_EQ(Input(ch), "ERROR!!");
        EXPECT_EQ(Ohm(ch), "ERROR!!");
    }
}

// A reply takes as many readings as the row's model has channels, each of its form: one from a
// module with fewer channels answers no request of the dialog, and shows as silence. Input values
// beyond the channels run on in the last channel's field; resistances of another count are none.
TEST_F(M6309x, AReplyWithMoreOrFewerReadingsThanChannels)
{
    struct Case {
        const char* row;    // the model the row names
        const char* module; // the module on the line
        const char* input;  // CH0's input value
        int last;           // the row's last channel
        int runOn;          // the readings in its field
    } cases[] = {{"6300", "6308", "ERROR!!", 2, 0},
                 {"6300", "6309", "+0050.00", 2, 2},
                 {"6309", "6307", "+0050.00", 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        CSimBus bus;
        // A 6308 answers no request of this dialog, so CH0 shows silence; a 6309's four readings
        // in a 6300 row of three leave two in CH2's field, and a 6307's six readings in a 6309 row
        // leave three in CH3's.
        bus.Add(c.module, 0x14, 9600).SetInput(0, 50.0);
        // This case's bus is attached before the dialog opens, since opening already sends the
        // first poll.
        m_link.Attach(1, bus);
        CM6309x& dlg = OpenAnother({"14", "06", "0", "20", "0", c.row});
        Tick(dlg, 2);
        EXPECT_EQ(dlg.GetDlgItemText(kRtdInputIds[0]), c.input);
        EXPECT_EQ(dlg.GetDlgItemText(kRtdOhmIds[0]), "ERROR!!");
        if (c.runOn == 0) continue;
        std::string lastField = dlg.GetDlgItemText(kRtdInputIds[c.last]);
        // Each reading carries exactly one sign, so counting '+' and '-' in the last field counts
        // the readings run into it.
        EXPECT_EQ(std::ranges::count(lastField, '+') + std::ranges::count(lastField, '-'), c.runOn)
            << lastField;
    }
}

// Resistances carry no sign, whatever their width; input values carry one in engineering units
// and percent, none in hex and ohms. A late reply of the one poll is no reading of the other where
// the format tells them apart.
TEST_F(M6309x, EachPollTakesTheReadingsOfItsOwnShape)
{
    struct Case {
        BYTE format;
        bool wideOhms; // the module writes its resistances in eight characters
        const char* input;
        const char* ohm;
    } cases[] = {
        {0x00, false, "+0100.00", "0138.50"},
        {0x00, true, "+0100.00", "00138.50"},
        {0x01, false, "+025.00", "0138.50"},
        {0x03, false, "0138.50", "0138.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Format("format %d wide %d", c.format, c.wideOhms));
        CSimBus bus;
        // The wide-ohm module writes resistances in eight characters; the dialog must still show
        // them whole, as "00138.50".
        std::unique_ptr<CSimRtd> sim =
            c.wideOhms ? std::make_unique<CSimRtdWideOhms>() : std::make_unique<CSimRtd>("6309");
        CSimModule& module = bus.Add(std::move(sim));
        module.SetAddress(0x14);
        module.SetFormat(c.format);
        module.SetInput(0, 100.0);
        m_link.Attach(1, bus);
        // The block's format code is the module's format, so the dialog expects replies of the
        // module's shape.
        CM6309x& dlg = OpenAnother({"14", "06", "0", "20", Format("%d", c.format), "6309"});
        // The first tick judges the input reply and the second the resistance reply.
        Tick(dlg, 2);
        EXPECT_EQ(dlg.GetDlgItemText(kRtdInputIds[0]), c.input);
        EXPECT_EQ(dlg.GetDlgItemText(kRtdOhmIds[0]), c.ohm);
    }
}

// Input values are cut as the reply is written, whatever format the block lists: at their signs
// where the reply opens with one, else four hex digits each. Only a module listed in ohms writes
// them as resistances: from any other, such a reply cannot be told from the other poll's.
TEST_F(M6309x, InputValuesAreCutAsTheReplyIsWritten)
{
    struct Case {
        const char* blockFormat;
        BYTE moduleFormat;
        const char* input;
    } cases[] = {
        {"0", 0x02, "0000|2000|4000|E000"},
        {"1", 0x02, "0000|2000|4000|E000"},
        {"2", 0x00, "+0000.00|+0100.00|+0200.00|-0100.00"},
        {"3", 0x00, "+0000.00|+0100.00|+0200.00|-0100.00"},
        {"0", 0x03, "ERROR!!|ERROR!!|ERROR!!|ERROR!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Format("block %s module %d", c.blockFormat, c.moduleFormat));
        CSimBus bus;
        CSimModule& module = bus.Add("6309", 0x14, 9600);
        module.SetFormat(c.moduleFormat);
        // CH0..CH2 get 0, 100 and 200 and CH3 gets -100, so hex replies give four distinct groups
        // and signed replies a negative last reading.
        for (int ch = 0; ch < 4; ++ch) module.SetInput(ch, ch < 3 ? 100.0 * ch : -100.0);
        m_link.Attach(1, bus);
        CM6309x& dlg = OpenAnother({"14", "06", "0", "20", c.blockFormat, "6309"});
        // One tick judges only the input reply.
        Tick(dlg);
        std::string shown;
        for (int ch = 0; ch < 4; ++ch)
            shown += (ch ? "|" : "") + dlg.GetDlgItemText(kRtdInputIds[ch]);
        // A block listing hex still cuts at signs when the reply has them, and one listing
        // engineering units cuts hex in fours; a module in ohms sends a reply shaped like the
        // resistance poll's, so every field shows silence.
        EXPECT_EQ(shown, c.input);
    }
}

// A one-channel module's readings as it writes them, and at their edges: a reading of its form in
// any width shows whole, as the whole reply after ">"; a hex reading is four digits; a reply cut
// short, padded, of another lead or of the other poll shows as silence does.
TEST_F(M6309x, AOneChannelReadingIsTakenByItsForm)
{
    using Reply = std::optional<std::string>;
    // The text a missing or unreadable reply leaves in a field.
    const char* silence = "ERROR!!";
    struct Case {
        const char* what;
        const char* format;
        Reply input;
        const char* shownInput;
        Reply ohm;
        const char* shownOhm;
    } cases[] = {
        {"its own", "0", ">+0050.00", "+0050.00", ">0119.25", "0119.25"},
        {"a character wider", "0", ">+00050.00", "+00050.00", ">00119.25", "00119.25"},
        {"a character narrower", "0", ">+050.00", "+050.00", ">119.25", "119.25"},
        {"in percent", "1", ">+025.00", "+025.00", ">0119.25", "0119.25"},
        {"in hex", "2", ">0A1B", "0A1B", ">0119.25", "0119.25"},
        {"in ohms", "3", ">0119.25", "0119.25", ">0119.25", "0119.25"},
        {"silence", "0", std::nullopt, silence, std::nullopt, silence},
        {"cut short", "0", ">+00", silence, ">011", silence},
        {"cut after the point", "0", ">+0050.", silence, ">0119.", silence},
        {"padded", "0", ">+0050.00567890123456789", silence, ">0119.25567890123456789", silence},
        {"hex a digit wider", "2", ">00A1B", silence, ">0119.25", "0119.25"},
        {"hex a digit narrower", "2", ">A1B", silence, ">0119.25", "0119.25"},
        {"of another lead", "0", "!15+0050.00", silence, "!150119.25", silence},
        {"of the other poll", "0", ">0119.25", silence, ">+0050.00", silence},
    };
    m_bus.Add("4308", 0x15, 9600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Answers the input poll "#15" with c.input and the resistance poll "$15A" with c.ohm; any
        // other request gets no answer, and a nullopt inside SAnswer gives no reply, as in the
        // "silence" case.
        CScriptedLine line([&c](const std::string& r) -> std::optional<CScriptedLine::SAnswer> {
            if (r.starts_with("#15")) return CScriptedLine::SAnswer{c.input};
            if (r.starts_with("$15A")) return CScriptedLine::SAnswer{c.ohm};
            return std::nullopt;
        });
        // Range code "21" with model 4308 makes a one-channel dialog, so each reply is read as a
        // single reading.
        CM6309x& dlg = OpenAnother({"15", "06", "0", "21", c.format, "4308"});
        Tick(dlg, 2);
        EXPECT_EQ(dlg.GetDlgItemText(kRtdInputIds[0]), c.shownInput);
        EXPECT_EQ(dlg.GetDlgItemText(kRtdOhmIds[0]), c.shownOhm);
        // Closed before the next case opens its own dialog.
        dlg.OnCancel();
    }
}

// Four readings: each from its sign to the next in whatever width the module writes them, or four
// hex digits each. A hex reply that lost a reading's worth of digits, or one digit of each, is no
// reply of four readings.
TEST_F(M6309x, FourReadingsAreTakenByTheirForm)
{
    struct Case {
        const char* format;
        const char* reply;
        std::vector<std::string> shown;
    } cases[] = {
        {"0",
         ">+0100.00+0200.00-0010.50+0000.00",
         {"+0100.00", "+0200.00", "-0010.50", "+0000.00"}},
        {"0", ">+00100.00+0200.000-10.50+0.00", {"+00100.00", "+0200.000", "-10.50", "+0.00"}},
        {"2", ">0A1B0C2D0E3F0F40", {"0A1B", "0C2D", "0E3F", "0F40"}},
        {"0", ">+0100.00+0200.00-0010.50", {"ERROR!!", "ERROR!!", "ERROR!!", "ERROR!!"}},
        {"0",
         ">+0100.00+0200.00-0010.50+0000.00-0005.00",
         {"+0100.00", "+0200.00", "-0010.50", "+0000.00-0005.00"}},
        {"0",
         ">+0100.00+0200.00-0010.50+0000.00-0005.",
         {"ERROR!!", "ERROR!!", "ERROR!!", "ERROR!!"}},
        {"2", ">0A1B0C2D0E3F", {"ERROR!!", "ERROR!!", "ERROR!!", "ERROR!!"}},
        {"2", ">A1BC2DE3FF40", {"ERROR!!", "ERROR!!", "ERROR!!", "ERROR!!"}},
    };
    m_bus.Add("6309", 0x13, 9600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // Every input poll to 0x13 gets c.reply for this case.
        CScriptedLine line(CScriptedLine::Answering("#13", c.reply));
        CM6309x& dlg = OpenAnother({"13", "06", "0", "20", c.format, "6309"});
        // One tick judges only the input reply.
        Tick(dlg);
        std::vector<std::string> shown;
        for (int ch = 0; ch < 4; ++ch) shown.push_back(dlg.GetDlgItemText(kRtdInputIds[ch]));
        // A fifth signed reading runs on into CH3's field, while a reply cut inside a reading, or
        // hex short by a whole reading or by one digit per reading, leaves all four fields showing
        // silence.
        EXPECT_EQ(shown, c.shown);
        dlg.OnCancel();
    }
}

TEST_F(M6309x, OneChannelModelShowsTheWholeReplyInBothPhases)
{
    m_bus.Add("6308", 0x15, 9600).SetInput(0, 50.0);
    Open({"15", "06", "0", "21", "0", "6308"});
    // Despite the single channel, both polls fill CH0's fields: 50 degrees shows "+0050.00" and
    // its resistance "0119.25".
    Tick(m_dlg, 2);
    EXPECT_EQ(Input(0), "+0050.00");
    EXPECT_EQ(Ohm(0), "0119.25");
}

TEST_F(M6309x, SettingSendsThePercentRequestWritesBackAndCloses)
{
    CSimModule& module = AddFourChannels();
    Open({"13", "06", "0", "20", "0", "6309"});
    Tick(m_dlg, 2);
    // Range row 3 and format row 3 become codes "23" and "3" in the written-back block.
    ui::ChooseRow(m_dlg, IDC_RTD_RANGE6, 3);
    ui::ChooseRow(m_dlg, IDC_RTD_FORMAT, 3);
    // The address is typed in decimal, so 31 goes out as 1F.
    ui::Type(m_dlg, IDC_RTD_ADDRESS, "31");
    ui::Click(m_dlg, IDC_RTD_SETTING);
    EXPECT_FALSE(m_frame.m_bRtdInputChanged) << "nothing has gone out yet";
    TakeRequests();
    Tick(m_dlg);
    // The request reads '%', old address 13, new address 1F, range 23, baud 06 and format 03, the
    // same codes as the written-back block.
    EXPECT_EQ(TakeRequests(), Requests{"%131F230603"});
    EXPECT_TRUE(m_frame.m_bRtdInputChanged) << "written back as the request goes out";
    EXPECT_EQ(m_frame.m_strNewRowText,
              (RowTexts{"6309", "1F", "9600", "Disable", "BA1 -200-650C"}));
    EXPECT_EQ(m_frame.m_strNewParams,
              (ModuleParamBlock{"1F", "06", "0", "23", "3", m_frame.m_strNewParams[5]}));
    WatchTimerAtBoxes(m_dlg);
    // This tick judges the reply: a success box, then the dialog stops, the ASCII line closes and
    // the module holds its new address and range.
    Tick(m_dlg);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Setting Configuration OK!"});
    EXPECT_EQ(m_boxes.m_boxes[0].caption, "Setting");
    // The poll timer must not have run while the result box was up.
    EXPECT_FALSE(m_bTimerRanUnderBox);
    EXPECT_FALSE(m_dlg.IsRunning());
    EXPECT_FALSE(m_link.IsAsciiOpen());
    EXPECT_EQ(g_bDialogClosed, 1);
    EXPECT_EQ(module.Address(), 0x1F);
    EXPECT_EQ(module.Type(), 0x23);
}

TEST_F(M6309x, SettingIsFramedWithTheChecksumInForceBeforeTheClick)
{
    struct Case {
        const char* check;
        int newRow;
        std::string wire;
    } cases[] = {
        {"0", 0, "%1313200640"},
        {"4", 1, "%1313200600" + AppendChecksum("%1313200600")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check);
        CSimBus bus;
        bus.Add("6309", 0x13, 9600);
        m_link.Attach(1, bus);
        auto& dlg = OpenAnother({"13", "06", c.check, "20", "0", "6309"});
        // With check "0" in force the setting goes out plain, with "4" it carries a checksum,
        // whichever checksum row is chosen just before the click.
        ui::ChooseRow(dlg, IDC_RTD_CHECKSUM, c.newRow);
        ui::Click(dlg, IDC_RTD_SETTING);
        TakeRequests();
        Tick(dlg);
        EXPECT_EQ(TakeRequests(), Requests{c.wire});
        dlg.OnCancel();
    }
}

TEST_F(M6309x, SwitchToModbusGoesToTheOldAddressAndWritesBackNothingItDidNotSend)
{
    CSimModule& module = AddFourChannels();
    Open({"13", "06", "0", "20", "0", "6309"});
    // The row as it stood before; the switch sends neither address nor range, so this row must
    // stay as it is.
    const RowTexts rowBefore = {"6309", "19(13)ASC", "9600", "Disable", "Pt100 -200-400C"};
    m_frame.m_strNewRowText = rowBefore;
    ui::ChooseRow(m_dlg, IDC_RTD_PROTOCOL, 1);
    ui::ChooseRow(m_dlg, IDC_RTD_RANGE6, 2);
    ui::Type(m_dlg, IDC_RTD_ADDRESS, "40");
    ui::Click(m_dlg, IDC_RTD_SETTING);
    // The click alone writes nothing back.
    EXPECT_EQ(m_frame.m_strNewRowText, rowBefore);
    TakeRequests();
    Tick(m_dlg, 2);
    // The switch goes to the old address 13, not the typed 40, and the module keeps 0x13
    // afterwards.
    EXPECT_EQ(m_link.Requests(), Requests{"$13R1"});
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Setting Modbus/RTU OK!"});
    EXPECT_EQ(module.Protocol(), ESimProtocol::Rtu);
    EXPECT_EQ(module.Address(), 0x13);
}

// The switch carries no range or format code, so lists without a row do not stand in its way.
TEST_F(M6309x, TheSwitchToModbusGoesOutWithRangeAndFormatListsWithoutARow)
{
    CSimModule& module = AddFourChannels();
    Open({"13", "06", "0", "26", "7", "6309"});
    // Range code "26" and format code "7" have no row in their lists, yet the switch needs
    // neither.
    ASSERT_EQ(Row(IDC_RTD_RANGE6), -1);
    ASSERT_EQ(Row(IDC_RTD_FORMAT), -1);
    ui::ChooseRow(m_dlg, IDC_RTD_PROTOCOL, 1);
    Setting("19");
    EXPECT_EQ(m_link.Requests(), Requests{"$13R1"});
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Setting Modbus/RTU OK!"});
    EXPECT_EQ(module.Protocol(), ESimProtocol::Rtu);
}

TEST_F(M6309x, ARefusalIsNeverReportedAsSuccess)
{
    struct Case {
        bool modbus;
        const char* box;
    } cases[] = {
        {false, "Setting Configuration Error! \r\n Please Connect Init* to GND!"},
        {true, "Setting Configuration Error! \r\n Please Connect Init* to GND!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modbus);
        CSimBus bus;
        bus.Add(std::make_unique<CSimRtdWithoutModbus>()).SetAddress(0x13);
        m_link.Attach(1, bus);
        auto& dlg = OpenAnother({"13", "06", "0", "20", "0", "6309"});
        m_boxes.m_boxes.clear();
        ui::ChooseRow(dlg, IDC_RTD_PROTOCOL, c.modbus ? 1 : 0);
        ui::ChooseRow(dlg, IDC_RTD_BAUD, 4); // a new rate outside INIT is refused
        ui::Click(dlg, IDC_RTD_SETTING);
        // This module refuses both the configuration request and the Modbus switch; either path
        // shows the same error box and stops the dialog.
        Tick(dlg, 2);
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{c.box});
        EXPECT_FALSE(dlg.IsRunning());
    }
}

TEST_F(M6309x, AnUnansweredRequestIsJudgedByTheProtocolRow)
{
    for (bool modbus : {false, true}) {
        SCOPED_TRACE(modbus);
        CSimBus bus;
        // The module answers only the opening poll, so the setting request goes unanswered.
        bus.Add("6309", 0x13, 9600).Faults().nSilentAfter = 1;
        m_link.Attach(1, bus);
        auto& dlg = OpenAnother({"13", "06", "0", "20", "0", "6309"});
        m_boxes.m_boxes.clear();
        ui::ChooseRow(dlg, IDC_RTD_PROTOCOL, modbus ? 1 : 0);
        ui::Click(dlg, IDC_RTD_SETTING);
        Tick(dlg, 2);
        // Silence after the Modbus switch counts as success, while silence after a configuration
        // request is reported as an error.
        EXPECT_EQ(m_boxes.Texts(),
                  std::vector<std::string>{
                      modbus ? "Setting Modbus/RTU OK!"
                             : "Setting Configuration Error! \r\n Please Connect Init* to GND!"});
    }
}

TEST_F(M6309x, AddressTextZeroClosesWithoutRequestOrWriteBack)
{
    AddFourChannels();
    Open({"13", "06", "0", "20", "0", "6309"});
    TakeRequests();
    // Text "0" is refused before anything is sent: a warning box with no caption and an
    // exclamation icon, the dialog stops, the line closes and nothing is written back.
    ui::Type(m_dlg, IDC_RTD_ADDRESS, "0");
    ui::Click(m_dlg, IDC_RTD_SETTING);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"地址不能为0!"});
    EXPECT_EQ(m_boxes.m_boxes[0].caption, "");
    EXPECT_EQ(m_boxes.m_boxes[0].nType, MB_ICONEXCLAMATION);
    EXPECT_FALSE(m_dlg.IsRunning());
    EXPECT_FALSE(m_link.IsAsciiOpen());
    EXPECT_FALSE(m_frame.m_bRtdInputChanged);
    EXPECT_TRUE(TakeRequests().empty());
}

TEST_F(M6309x, DoubleZeroIsAnAddress)
{
    AddFourChannels();
    Open({"13", "06", "0", "20", "0", "6309"});
    // Text "00" passes the zero check and goes out as new address 00.
    Setting("00");
    EXPECT_EQ(m_link.Requests()[0], "%1300200600");
}

TEST_F(M6309x, AListWithoutARowRefusesTheSettingWhenTheBlockHasNoCodeOfItsOwn)
{
    AddFourChannels();
    struct Case {
        ModuleParamBlock block;
        const char* box;
    } refused[] = {
        {{"13", "06", "0", "26", "0", "6309"}, "Choose the Input Range!"},
        {{"13", "06", "0", "", "0", "6309"}, "Choose the Input Range!"},
        {{"13", "0B", "0", "20", "0", "6309"}, "Choose the Baudrate!"},
        {{"13", "06", "0", "20", "7", "6309"}, "Choose the Data Format!"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.box);
        // Reset per case so each case's own write-back, if any, would show.
        m_frame.m_bRtdInputChanged = false;
        auto& dlg = OpenAnother(c.block);
        m_boxes.m_boxes.clear();
        TakeRequests();
        ui::Click(dlg, IDC_RTD_SETTING);
        Tick(dlg, 2);
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{c.box});
        EXPECT_FALSE(m_frame.m_bRtdInputChanged);
        // Polls may still go out, but no setting request starting with '%'; the dialog keeps
        // running after the box.
        for (const std::string& r : TakeRequests()) EXPECT_NE(r[0], '%');
        EXPECT_TRUE(dlg.IsRunning());
        dlg.OnCancel();
    }
    // Range code "26" has no row; choosing row 1 lets the setting through with range 21 on the
    // wire.
    Open({"13", "06", "0", "26", "0", "6309"});
    ui::ChooseRow(m_dlg, IDC_RTD_RANGE6, 1);
    ui::Click(m_dlg, IDC_RTD_SETTING);
    Tick(m_dlg);
    EXPECT_EQ(m_link.Requests().back(), "%1313210600");
}

TEST_F(M6309x, AddressZeroOpensAt9600WithoutChecksum)
{
    CSimModule& module = m_bus.Add("6309", 7, 19200);
    module.SetInit(true);
    // The module sits at address 7 at 19200 with INIT set, yet block address 00 opens the line at
    // 9600 without a checksum and the module still answers.
    Open({"00", "07", "4", "20", "0", "6309"});
    EXPECT_EQ(m_dlg.GetDlgItemText(IDC_RTD_ADDRESS), "0");
    // The lists show baud row 4 and checksum row 0 while the line itself runs at 9600.
    EXPECT_EQ(Row(IDC_RTD_BAUD), 4);
    EXPECT_EQ(Row(IDC_RTD_CHECKSUM), 0);
    ASSERT_EQ(m_link.Traffic().size(), 1u);
    EXPECT_EQ(m_link.Traffic()[0].line.dwBaud, 9600u);
    EXPECT_EQ(m_link.Traffic()[0].strRequest, "#00");
    Tick(m_dlg);
    EXPECT_NE(Input(0), "ERROR!!");
}

TEST_F(M6309x, OpenComErrorLeavesTheDialogWithoutTimerOrRequest)
{
    // With the link's port detached, opening fails: an error box, no poll timer and no traffic,
    // while the dialog stays running.
    m_link.Detach(1);
    Open({"13", "06", "0", "20", "0", "6309"});
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"Open Com Error!"});
    EXPECT_FALSE(m_dlg.IsTimerActive(kPollTimer));
    EXPECT_TRUE(m_link.Traffic().empty());
    EXPECT_TRUE(m_dlg.IsRunning());
}
