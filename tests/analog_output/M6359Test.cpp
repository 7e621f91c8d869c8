// The analog-output dialog over ASCII against simulated one-, two- and four-channel modules.
#include "analog_output/M6359.h"
#include "ModuleFixture.h"
#include "analog_output/AnalogOutputIds.h"

#include "AsciiCommand.h"
#include "LateLine.h"
#include "QuotedLine.h"
#include "SimAnalogOutput.h"
#include "SpoiltLine.h"
#include "Strings.h"

#include <QApplication>
#include <QFocusEvent>
#include <QSlider>

#include <optional>
#include <set>

namespace {

using Requests = std::vector<std::string>;

class M6359 : public CModuleFixture {
protected:
    CSimAnalogOutput& AddModule(const char* model, int address = 1, BYTE type = 0x30)
    {
        auto& ao = static_cast<CSimAnalogOutput&>(m_bus.Add(model, address, 9600));
        if (std::string(model) != "6355") ao.SetType(type);
        return ao;
    }
    // Opens the dialog on a block: address, baud code, check, range, format, model.
    void Open(ModuleParamBlock block)
    {
        m_frame.m_strAnalogOutputParams = block;
        m_dlg.Create(IDD_M6359);
    }
    std::string Text(int id) { return m_dlg.GetDlgItemText(id); }
    std::string Output(int k) { return Text(kAoChannels[static_cast<size_t>(k)].nOutput); }
    std::string ReadBack(int k) { return Text(kAoChannels[static_cast<size_t>(k)].nReadBack); }
    bool Enabled(int id) { return m_dlg.GetDlgItem(id)->IsWindowEnabled(); }
    bool Visible(int id) { return m_dlg.GetDlgItem(id)->IsWindowVisible(); }
    CComboBox* Combo(int id) { return m_dlg.GetDlgItemAs<CComboBox>(id); }
    CSliderCtrl* SliderCtrl(int k)
    {
        return m_dlg.GetDlgItemAs<CSliderCtrl>(kAoChannels[static_cast<size_t>(k)].nSlider);
    }
    QSlider* Slider(int k) { return qobject_cast<QSlider*>(SliderCtrl(k)->GetWidget()); }
    // The operator drags slider k to position and lets go of it.
    void Drag(int k, int position)
    {
        ASSERT_TRUE(ui::DragSlider(m_dlg, kAoChannels[static_cast<size_t>(k)].nSlider, position));
    }
    // The operator moves slider k one page with the keyboard.
    void PageUp(int k) { Slider(k)->triggerAction(QAbstractSlider::SliderPageStepAdd); }

    CM6359 m_dlg;
};

} // namespace

TEST_F(M6359, EachKindOpensWithItsPanelsAndReadsItsChannelsInTurn)
{
    struct Case {
        const char* model;
        Requests opening;
        Requests cycle;
    } cases[] = {
        {"6358", {"$016"}, {"$016", "$016", "$016"}},
        {"6355", {"$0190", "$0191", "$0160"}, {"$0161", "$0160", "$0161"}},
        {"6359", {"$0160"}, {"$0161", "$0162", "$0163", "$0160"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        CSimBus bus;
        auto& ao = static_cast<CSimAnalogOutput&>(bus.Add(c.model, 1, 9600));
        for (int k = 0; k < ao.Channels(); ++k) ao.SetInput(k, 1.5 + k);
        m_link.Attach(1, bus);
        m_link.ClearTraffic();
        CM6359 dlg;
        m_frame.m_strAnalogOutputParams = ModuleParamBlock{"01", "06", "0", "30", "0", c.model};
        dlg.Create(IDD_M6359);
        EXPECT_EQ(TakeRequests(), c.opening);
        Tick(dlg, static_cast<int>(c.cycle.size()));
        EXPECT_EQ(TakeRequests(), c.cycle);
        EXPECT_TRUE(dlg.IsTimerActive(kPollTimer));
        EXPECT_EQ(m_clock.TickCount() > 0, true);
        bool four = std::string(c.model) == "6359";
        bool two = std::string(c.model) == "6355";
        EXPECT_EQ(dlg.GetDlgItem(IDC_AO_RANGE4)->IsWindowVisible(), four);
        EXPECT_EQ(dlg.GetDlgItem(IDC_AO_RANGE_CH0)->IsWindowVisible(), two);
        EXPECT_EQ(dlg.GetDlgItem(IDC_AO_CH1_SET)->IsWindowVisible(), two);
        EXPECT_EQ(dlg.GetDlgItem(IDC_AO_WATCHDOG)->IsWindowVisible(), !two);
        EXPECT_EQ(dlg.GetDlgItem(kAoChannels[1].nSlider)->IsWindowEnabled(),
                  !c.cycle.empty() && c.model[3] != '8');
        EXPECT_EQ(dlg.GetDlgItem(kAoChannels[2].nOutput)->IsWindowEnabled(), four);
        EXPECT_EQ(dlg.GetDlgItem(kAoChannels[2].labels[0])->IsWindowEnabled(),
                  !(c.model[3] == '8'));
        for (int id : {IDC_AO_CAL_ZERO, IDC_AO_CAL_SPAN, IDC_AO_TRIM, IDC_AO_SET_SAFE})
            EXPECT_FALSE(dlg.GetDlgItem(id)->IsWindowEnabled()) << id;
        EXPECT_FALSE(dlg.GetDlgItem(IDC_AO_ZERO_HIDDEN)->IsWindowVisible());
        // The first value of each channel also sets its Output edit and slider.
        auto* slider0 = dlg.GetDlgItemAs<CSliderCtrl>(kAoChannels[0].nSlider);
        EXPECT_EQ(slider0->GetPos(), 1500);
        std::string first = dlg.GetDlgItemText(kAoChannels[0].nReadBack);
        EXPECT_EQ(first, four ? "+01.500" : "01.500");
        EXPECT_EQ(dlg.GetDlgItemText(kAoChannels[0].nOutput), first);
        ui::CloseBox(dlg);
    }
}

TEST_F(M6359, RangeCodesSetLabelsSlidersAndTheSlewList)
{
    struct Case {
        const char* script;
        const char* format;
        const char* low;
        const char* unit;
        int max;
        int row;
        int slewBox;
        int slewRow;
    } cases[] = {
        {"30", "0", "0", "mA", 20000, 0, IDC_AO_SLEW_MA, 0},
        {"31", "4", "4", "mA", 20000, 1, IDC_AO_SLEW_MA, 1},
        {"32", "9", "0", "V", 10000, 2, IDC_AO_SLEW_V, 2},
        {"3F", "0", "0", "v/a", -1, -1, IDC_AO_SLEW_MA, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        CSimBus bus;
        bus.Add("6359", 1, 9600);
        m_link.Attach(1, bus);
        CM6359 dlg;
        m_frame.m_strAnalogOutputParams =
            ModuleParamBlock{"01", "06", "0", c.script, c.format, "6359"};
        dlg.Create(IDD_M6359);
        EXPECT_EQ(dlg.GetDlgItemText(kAoChannels[3].labels[0]), c.low);
        EXPECT_EQ(dlg.GetDlgItemText(kAoChannels[3].nUnit), c.unit);
        if (c.max > 0) {
            EXPECT_EQ(dlg.GetDlgItemAs<CSliderCtrl>(kAoChannels[3].nSlider)->GetRangeMax(), c.max);
        }
        EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(IDC_AO_RANGE4)->GetCurSel(), c.row);
        EXPECT_TRUE(dlg.GetDlgItem(c.slewBox)->IsWindowVisible());
        EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(c.slewBox)->GetCurSel(), c.slewRow);
        ui::CloseBox(dlg);
    }
}

TEST_F(M6359, ChecksumFramesRequestsAndIsCutFromReplies)
{
    CSimAnalogOutput& ao = AddModule("6358");
    ao.SetChecksum(true);
    ao.SetInput(0, 5.0);
    Open({"01", "06", "4", "30", "0", "6358"});
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(),
              (Requests{"$016" + AppendChecksum("$016"), "$016" + AppendChecksum("$016")}));
    EXPECT_EQ(ReadBack(0), "05.000");
}

TEST_F(M6359, OnlyTheFirstValueOfAChannelReachesItsOutputEditAndSlider)
{
    CSimAnalogOutput& ao = AddModule("6359");
    ao.SetInput(2, 5.0);
    Open({"01", "06", "0", "30", "0", "6359"});
    Tick(m_dlg, 3);
    EXPECT_EQ(ReadBack(2), "+05.000");
    EXPECT_EQ(Output(2), "+05.000");
    EXPECT_EQ(SliderCtrl(2)->GetPos(), 5000);
    ao.SetInput(2, 7.0);
    Tick(m_dlg, 4);
    EXPECT_EQ(ReadBack(2), "+07.000");
    EXPECT_EQ(Output(2), "+05.000");
    EXPECT_EQ(SliderCtrl(2)->GetPos(), 5000);
}

TEST_F(M6359, SliderReleaseWritesKeyboardMovesOnlyUpdateTheEdits)
{
    struct Case {
        const char* model;
        int channel;
        const char* write;
        const char* edit;
        const char* pageEdit;
    } cases[] = {
        {"6359", 2, "#012+05.000", "+05.000", "+01.000"},
        {"6355", 1, "#01105.000", "05.000", "01.000"},
        {"6358", 0, "#0105.000", "05.000", "01.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        CSimBus bus;
        auto& ao = static_cast<CSimAnalogOutput&>(bus.Add(c.model, 1, 9600));
        if (std::string(c.model) != "6355")
            ao.SetType(0x32);
        else
            bus.Exchange(ESimProtocol::Ascii, {}, "$019120", 0);
        m_link.Attach(1, bus);
        CM6359 dlg;
        m_frame.m_strAnalogOutputParams = ModuleParamBlock{"01", "06", "0", "32", "0", c.model};
        dlg.Create(IDD_M6359);
        Tick(dlg, 2);
        m_link.ClearTraffic();
        auto* slider = qobject_cast<QSlider*>(
            dlg.GetDlgItem(kAoChannels[static_cast<size_t>(c.channel)].nSlider)->GetWidget());
        slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(dlg.GetDlgItemText(kAoChannels[static_cast<size_t>(c.channel)].nOutput),
                  c.pageEdit);
        Tick(dlg);
        EXPECT_EQ(TakeRequests().size(), 1u);
        EXPECT_TRUE(ao.OutputLog().empty());
        slider->setSliderDown(true);
        slider->setSliderPosition(5000);
        slider->triggerAction(QAbstractSlider::SliderMove);
        EXPECT_EQ(dlg.GetDlgItemText(kAoChannels[static_cast<size_t>(c.channel)].nOutput), c.edit);
        Tick(dlg);
        EXPECT_TRUE(ao.OutputLog().empty()) << "dragging sends nothing";
        TakeRequests();
        slider->setSliderDown(false);
        Tick(dlg);
        EXPECT_EQ(TakeRequests(), Requests{c.write});
        ASSERT_EQ(ao.OutputLog().size(), 1u);
        EXPECT_EQ(ao.Output(c.channel), 5.0);
        // The tick after the write starts the reading again at channel 0.
        Tick(dlg);
        EXPECT_EQ(TakeRequests(), Requests{c.model[3] == '8' ? "$016" : "$0160"});
        ui::CloseBox(dlg);
    }
}

// A slider let go of, or a value typed, while the module's replies fail waits: the reads go on
// (each channel asked three times in a row at most, then the next) until one is answered, and the
// write goes out on the tick after it. A range command waits too.
TEST_F(M6359, AWriteAskedForWhileTheModuleIsSilentGoesOutOnceItAnswers)
{
    CSimAnalogOutput& ao = AddModule("6359");
    Open({"01", "06", "0", "30", "0", "6359"});
    Tick(m_dlg, 4);
    ao.Faults().nSilentAfter = 0;
    Tick(m_dlg);
    Drag(2, 5000);
    Tick(m_dlg, 3);
    EXPECT_EQ(Output(2), "+05.000");
    EXPECT_TRUE(ao.OutputLog().empty());
    ao.Faults().nSilentAfter = -1;
    TakeRequests();
    Tick(m_dlg, 4);
    // After the write the reading starts again at channel 0, and the read of it given up during
    // the silence comes back.
    EXPECT_EQ(TakeRequests(), (Requests{"$0161", "#012+05.000", "$0160", "$0160"}));
    EXPECT_EQ(ao.Output(2), 5.0);

    // Writes of two channels asked for meanwhile both go out, each after an answered read.
    ao.Faults().nSilentAfter = 0;
    Tick(m_dlg);
    Drag(2, 7000);
    ASSERT_TRUE(ui::Type(m_dlg, kAoChannels[1].nOutput, "8"));
    Tick(m_dlg, 2);
    ao.Faults().nSilentAfter = -1;
    TakeRequests();
    Tick(m_dlg, 5);
    EXPECT_EQ(TakeRequests(), (Requests{"$0160", "#012+07.000", "$0160", "#011+08.000", "$0160"}));
    EXPECT_EQ(ao.Output(2), 7.0);
    EXPECT_EQ(ao.Output(1), 8.0);
}

// A write that went out as the module fell silent may never have been heard: it goes out again
// once the module answers a read.
TEST_F(M6359, AWriteTheModuleDidNotAnswerGoesOutAgainOnceItAnswers)
{
    CSimAnalogOutput& ao = AddModule("6359");
    Open({"01", "06", "0", "30", "0", "6359"});
    Tick(m_dlg, 4);
    Drag(2, 5000);
    ao.Faults().nSilentAfter = 0;
    TakeRequests();
    Tick(m_dlg, 3);
    EXPECT_EQ(TakeRequests(), (Requests{"#012+05.000", "$0160", "$0160"}));
    ao.Faults().nSilentAfter = -1;
    Tick(m_dlg, 4);
    EXPECT_EQ(TakeRequests(), (Requests{"$0160", "#012+05.000", "$0160", "$0161"}));
    EXPECT_EQ(ao.Output(2), 5.0);
}

TEST_F(M6359, AClickOnASlidersGrooveWritesTheValueItMovedTo)
{
    CSimAnalogOutput& ao = AddModule("6359", 1, 0x32);
    Open({"01", "06", "0", "32", "0", "6359"});
    Tick(m_dlg, 4);
    TakeRequests();
    ASSERT_TRUE(ui::PressSlider(m_dlg, kAoChannels[2].nSlider, ui::SliderSpot::GrooveAfterThumb));
    EXPECT_EQ(Output(2), "+01.000"); // one page
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), Requests{"#012+01.000"});
    EXPECT_EQ(ao.Output(2), 1.0);
}

TEST_F(M6359, TypedOutputsMustBeNumbersInsideTheRange)
{
    CSimAnalogOutput& ao = AddModule("6359", 1, 0x31); // 4 to 20 mA
    Open({"01", "06", "0", "31", "0", "6359"});
    Tick(m_dlg, 4);
    TakeRequests();
    struct Case {
        const char* typed;
        const char* sent; // nullptr: refused
    } cases[] = {
        {"+7.5", "#010+07.500"}, {"12", "#010+12.000"}, {"abc", nullptr},
        {"3.9", nullptr},        {"20.5", nullptr},     {"7.5V", nullptr},
        {"", nullptr},           {"+1.2345", nullptr},  {"20", "#010+20.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        m_boxes.m_boxes.clear();
        ASSERT_TRUE(ui::Type(m_dlg, kAoChannels[0].nOutput, c.typed));
        Tick(m_dlg);
        Requests sent = TakeRequests();
        ASSERT_EQ(sent.size(), 1u);
        if (c.sent) {
            EXPECT_EQ(sent[0], c.sent);
            EXPECT_TRUE(m_boxes.Texts().empty());
            Tick(m_dlg); // the restart read
            TakeRequests();
        } else {
            EXPECT_EQ(sent[0].substr(0, 4), "$016");
            EXPECT_EQ(m_boxes.Texts(), Requests{"Output must be a number from 4 to 20!"});
        }
    }
    EXPECT_EQ(ao.OutputLog().size(), 3u);
    EXPECT_EQ(SliderCtrl(0)->GetPos(), 20000);
}

// A module whose configuration reports percent of the range or two's complement hex takes its
// outputs in that format: a typed value is checked against it and goes out in the module's form,
// and a slider's value is written in it too. The slider shows where the value lies in the range.
TEST_F(M6359, OutputsFollowTheDataFormatOfTheModulesConfiguration)
{
    struct Case {
        const char* model;
        BYTE type;
        const char* format; // the block's Format digit
        int channel;
        const char* typed;
        const char* sent; // nullptr: refused with the message
        const char* message;
        double output; // what the module then drives
        int position;  // the slider
    } cases[] = {
        {"6359", 0x30, "1", 0, "25", "#010+025.00", nullptr, 5.0, 5000},
        {"6359", 0x31, "1", 3, "+050.00", "#013+050.00", nullptr, 12.0, 12000},
        {"6359", 0x30, "1", 0, "100.01", nullptr, "Output must be a number from 0 to 100!", 0, 0},
        {"6359", 0x30, "1", 0, "25.005", nullptr, "Output must be a number from 0 to 100!", 0, 0},
        {"6358", 0x32, "2", 0, "7fff", "#017FFF", nullptr, 5.0, 5000},
        {"6358", 0x32, "2", 0, "FFFF", "#01FFFF", nullptr, 10.0, 10000},
        {"6358", 0x32, "2", 0, "10000", nullptr, "Output must be a number from 0000 to FFFF!", 0,
         0},
        {"6358", 0x32, "2", 0, "5.0", nullptr, "Output must be a number from 0000 to FFFF!", 0, 0},
        {"6355", 0x30, "1", 1, "50", "#011050.00", nullptr, 10.0, 10000},
        {"6355", 0x30, "5", 0, "20", "#010020.00", nullptr, 4.0, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " format " + c.format + " " + c.typed);
        CSimBus bus;
        auto& ao = static_cast<CSimAnalogOutput&>(bus.Add(c.model, 1, 9600));
        if (ao.Channels() == 2) {
            ao.SetChannelType(0, c.type);
            ao.SetChannelType(1, c.type);
        } else {
            ao.SetType(c.type);
        }
        ao.SetFormat(static_cast<BYTE>(StrToLong(c.format, 16) & 0x03));
        m_link.Attach(1, bus);
        m_boxes.m_boxes.clear();
        CM6359 dlg;
        std::string range = ao.Channels() == 2 ? "3F" : Format("%02X", c.type);
        m_frame.m_strAnalogOutputParams = {"01", "06", "0", range, c.format, c.model};
        dlg.Create(IDD_M6359);
        Tick(dlg, 5);
        TakeRequests();
        int slider = kAoChannels[static_cast<size_t>(c.channel)].nSlider;
        ASSERT_TRUE(ui::Type(dlg, kAoChannels[static_cast<size_t>(c.channel)].nOutput, c.typed));
        Tick(dlg, 2);
        Requests sent = TakeRequests();
        if (c.sent) {
            EXPECT_TRUE(m_boxes.Texts().empty());
            EXPECT_EQ(std::ranges::count(sent, c.sent), 1);
            EXPECT_NEAR(ao.Output(c.channel), c.output, 1e-4);
            EXPECT_EQ(dlg.GetDlgItemAs<CSliderCtrl>(slider)->GetPos(), c.position);
        } else {
            EXPECT_EQ(m_boxes.Texts(), Requests{c.message});
            EXPECT_TRUE(
                std::ranges::none_of(sent, [](const std::string& r) { return r[0] == '#'; }));
        }
        dlg.OnCancel();
    }

    // A slider let go of writes its value in the module's format, and the read-back shows it so.
    CSimBus bus;
    auto& ao = static_cast<CSimAnalogOutput&>(bus.Add("6359", 1, 9600));
    ao.SetFormat(0x01);
    m_link.Attach(1, bus);
    CM6359 dlg;
    m_frame.m_strAnalogOutputParams = {"01", "06", "0", "30", "1", "6359"};
    dlg.Create(IDD_M6359);
    Tick(dlg, 5);
    TakeRequests();
    ASSERT_TRUE(ui::DragSlider(dlg, kAoChannels[2].nSlider, 15000));
    EXPECT_EQ(dlg.GetDlgItemText(kAoChannels[2].nOutput), "+075.00");
    Tick(dlg, 6);
    EXPECT_EQ(std::ranges::count(TakeRequests(), "#012+075.00"), 1);
    EXPECT_EQ(ao.Output(2), 15.0);
    EXPECT_EQ(dlg.GetDlgItemText(kAoChannels[2].nReadBack), "+075.00");
    dlg.OnCancel();
}

TEST_F(M6359, LeavingAnOutputEditWritesItsValueAgain)
{
    CSimAnalogOutput& ao = AddModule("6359");
    ao.SetInput(1, 2.0);
    Open({"01", "06", "0", "30", "0", "6359"});
    Tick(m_dlg, 2);
    TakeRequests();
    QWidget* edit = m_dlg.GetDlgItem(kAoChannels[1].nOutput)->GetWidget();
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), Requests{"#011+02.000"});
}

TEST_F(M6359, ChannelRangeButtonsWriteRangeAndSlewAndReportTheOutcome)
{
    CSimAnalogOutput& ao = AddModule("6355");
    Open({"01", "06", "0", "3F", "0", "6355"});
    EXPECT_EQ(Combo(IDC_AO_RANGE_CH0)->GetCurSel(), 0);
    EXPECT_EQ(Combo(IDC_AO_SLEW_CH1)->GetCurSel(), 0);
    EXPECT_FALSE(Enabled(IDC_AO_SLEW_MA));
    Tick(m_dlg);
    TakeRequests();

    ui::ChooseRow(m_dlg, IDC_AO_RANGE_CH1, 2);
    ui::ChooseRow(m_dlg, IDC_AO_SLEW_CH1, 12);
    ui::Click(m_dlg, IDC_AO_CH1_SET);
    Tick(m_dlg, 2);
    EXPECT_EQ(TakeRequests(), (Requests{"$0191212", "$0160"}));
    EXPECT_EQ(Text(IDC_AO_STATUS), "CH1 Ready!");
    EXPECT_EQ(ao.SlewIndex(1), 12);

    // A refusal: the lists show the module's rows again, and the command goes out no more.
    ui::ChooseRow(m_dlg, IDC_AO_SLEW_CH0, 3);
    ui::Click(m_dlg, IDC_AO_CH0_SET);
    {
        CSpoiltLine refusing(ESpoil::Declined, "$0190");
        refusing.HideFrom(m_bus);
        Tick(m_dlg, 4);
    }
    EXPECT_EQ(std::ranges::count(TakeRequests(), "$019003"), 1);
    EXPECT_EQ(Text(IDC_AO_STATUS), "CH0 Error!");
    EXPECT_EQ(Combo(IDC_AO_SLEW_CH0)->GetCurSel(), 0);
    EXPECT_EQ(ao.SlewIndex(0), 0);

    // A command the module does not answer says nothing yet: it goes out again once the module
    // answers a read, and its answer is the outcome. A later read is no answer to it.
    ui::ChooseRow(m_dlg, IDC_AO_SLEW_CH1, 5);
    ui::Click(m_dlg, IDC_AO_CH1_SET);
    ao.Faults().nSilentAfter = 0;
    Tick(m_dlg, 3);
    EXPECT_EQ(Text(IDC_AO_STATUS), "CH0 Error!");
    EXPECT_EQ(Combo(IDC_AO_SLEW_CH1)->GetCurSel(), 5) << "the operator's row stays";
    ao.Faults().nSilentAfter = -1;
    TakeRequests();
    Tick(m_dlg, 4);
    EXPECT_EQ(TakeRequests(), (Requests{"$0160", "$019125", "$0160", "$0161"}));
    EXPECT_EQ(Text(IDC_AO_STATUS), "CH1 Ready!");
    EXPECT_EQ(ao.SlewIndex(1), 5);
}

// A channel takes the range of an acknowledged range command: its labels, unit and slider, and
// so what may be typed; a refused command leaves the channel as it was.
TEST_F(M6359, AnAcknowledgedRangeCommandRescalesItsChannel)
{
    CSimAnalogOutput& ao = AddModule("6355");
    Open({"01", "06", "0", "3F", "0", "6355"});
    Tick(m_dlg);
    ui::ChooseRow(m_dlg, IDC_AO_RANGE_CH0, 2); // 0 to 10 V
    ui::Click(m_dlg, IDC_AO_CH0_SET);
    ui::ChooseRow(m_dlg, IDC_AO_RANGE_CH0, 1); // chosen after the click: not sent
    Tick(m_dlg, 2);
    ASSERT_EQ(Text(IDC_AO_STATUS), "CH0 Ready!");
    EXPECT_EQ(Text(kAoChannels[0].labels[1]), "5");
    EXPECT_EQ(Text(kAoChannels[0].labels[2]), "10");
    EXPECT_EQ(Text(kAoChannels[0].nUnit), "V");
    EXPECT_EQ(SliderCtrl(0)->GetRangeMax(), 10000);
    EXPECT_EQ(Text(kAoChannels[1].nUnit), "mA") << "the other channel keeps its range";
    TakeRequests();
    ASSERT_TRUE(ui::Type(m_dlg, kAoChannels[0].nOutput, "15"));
    Tick(m_dlg);
    EXPECT_EQ(m_boxes.Texts(), Requests{"Output must be a number from 0 to 10!"});
    EXPECT_TRUE(ao.OutputLog().empty());

    ui::ChooseRow(m_dlg, IDC_AO_RANGE_CH1, 1); // 4 to 20 mA
    ui::Click(m_dlg, IDC_AO_CH1_SET);
    CSpoiltLine refusing(ESpoil::Declined, "$0191");
    refusing.HideFrom(m_bus);
    Tick(m_dlg, 2);
    EXPECT_EQ(Text(IDC_AO_STATUS), "CH1 Error!");
    EXPECT_EQ(Text(kAoChannels[1].labels[0]), "0");
    EXPECT_EQ(SliderCtrl(1)->GetRangeMin(), 0);
    EXPECT_EQ(Combo(IDC_AO_RANGE_CH1)->GetCurSel(), 0) << "the module's range again";
}

TEST_F(M6359, TwoChannelModelsReadTheirRangesAtOpening)
{
    CSimAnalogOutput& ao = AddModule("6355");
    ao.SetChannelType(1, 0x31);
    m_bus.Exchange(ESimProtocol::Ascii, {}, "$0191113", 0);
    Open({"01", "06", "0", "3F", "0", "6355"});
    EXPECT_EQ(Combo(IDC_AO_RANGE_CH1)->GetCurSel(), 1);
    EXPECT_EQ(Combo(IDC_AO_SLEW_CH1)->GetCurSel(), 13);
    EXPECT_EQ(Text(kAoChannels[1].labels[1]), "12");
    EXPECT_EQ(SliderCtrl(1)->GetRangeMin(), 4000);
    EXPECT_EQ(Text(kAoChannels[0].labels[2]), "20");

    // A module that answers neither range read is not there: the dialog stays without polling.
    CSimBus silent;
    m_link.Attach(1, silent);
    CM6359 dlg;
    dlg.Create(IDD_M6359);
    EXPECT_FALSE(dlg.IsTimerActive(kPollTimer));
    EXPECT_TRUE(dlg.IsRunning());

    // A reply read at its places: what follows the two rows does not matter.
    CSimBus padded;
    padded.Add("6355", 1, 9600).Faults().nLongTo = 8;
    m_link.Attach(1, padded);
    CM6359 paddedDlg;
    paddedDlg.Create(IDD_M6359);
    EXPECT_TRUE(paddedDlg.IsTimerActive(kPollTimer));
    EXPECT_EQ(paddedDlg.GetDlgItemAs<CComboBox>(IDC_AO_RANGE_CH1)->GetCurSel(), 0);
}

// A read's reply that comes after its time-out is dropped before the next request goes out, so no
// channel shows another's value or range rows.
TEST_F(M6359, ALateReplyShowsInNoOtherChannel)
{
    CSimAnalogOutput& ao = AddModule("6359");
    for (int ch = 0; ch < 4; ++ch) ao.SetInput(ch, ch + 1.0);
    Open({"01", "06", "0", "30", "0", "6359"});
    std::set<std::string> shown;
    {
        CSpoiltLine late(ESpoil::Late, "$0162", INT_MAX);
        for (int i = 0; i < 40; ++i) {
            Tick(m_dlg);
            for (int k : {0, 1, 3}) shown.insert(ReadBack(k));
        }
    }
    EXPECT_FALSE(shown.contains("+03.000"));
    EXPECT_TRUE(shown.contains("+04.000"));
    EXPECT_EQ(ReadBack(2), "");

    // The range rows at opening: CH0's, come late, are not CH1's.
    CSimBus bus;
    auto& two = static_cast<CSimAnalogOutput&>(bus.Add("6355", 1, 9600));
    two.SetChannelType(0, 0x32);
    m_link.Attach(1, bus);
    CSpoiltLine late(ESpoil::Late, "$0190", 3);
    CM6359 dlg;
    m_frame.m_strAnalogOutputParams = {"01", "06", "0", "3F", "0", "6355"};
    dlg.Create(IDD_M6359);
    EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(IDC_AO_RANGE_CH1)->GetCurSel(), 0);
    Tick(dlg, 4);
    EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(IDC_AO_RANGE_CH0)->GetCurSel(), 2) << "read again";
    EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(IDC_AO_RANGE_CH1)->GetCurSel(), 0);
    dlg.OnCancel();
}

// A module whose replies come 1.2 to 2.9 times their time-out late, as the dialog opens: no
// channel's ReadBack or Output edit shows another channel's value. Once the module answers in time,
// a touch of each Output edit writes the channel's own value, never a neighbour's.
TEST_F(M6359, RepliesAfterTheTimeOutShowAndWriteNoOtherChannelsValue)
{
    auto own = [](int ch) { return Format("+%02d.000", ch + 5); };
    for (double lateness : {1.2, 1.9, 2.0, 2.1, 2.5, 2.9}) {
        SCOPED_TRACE(lateness);
        CSimBus bus;
        auto& ao = static_cast<CSimAnalogOutput&>(bus.Add("6359", 1, 9600));
        ao.SetType(0x30);
        for (int ch = 0; ch < 4; ++ch) ao.SetInput(ch, ch + 5.0);
        m_link.Attach(1, bus);
        CM6359 dlg;
        m_frame.m_strAnalogOutputParams = {"01", "06", "0", "30", "0", "6359"};
        {
            CLateLine line(lateness);
            line.SetLate(true);
            dlg.Create(IDD_M6359);
            for (int i = 0; i < 24; ++i) {
                Tick(dlg);
                for (int ch = 0; ch < 4; ++ch) {
                    for (int other = 0; other < 4; ++other) {
                        if (other == ch) continue;
                        const SAoChannelIds& ids = kAoChannels[static_cast<size_t>(ch)];
                        EXPECT_NE(dlg.GetDlgItemText(ids.nReadBack), own(other))
                            << "tick " << i << " CH" << ch;
                        EXPECT_NE(dlg.GetDlgItemText(ids.nOutput), own(other))
                            << "tick " << i << " CH" << ch;
                    }
                }
            }
        }
        Tick(dlg, 16);
        TakeRequests();
        for (int ch = 0; ch < 4; ++ch) {
            int edit = kAoChannels[static_cast<size_t>(ch)].nOutput;
            ui::Type(dlg, edit, dlg.GetDlgItemText(edit));
        }
        Tick(dlg, 12);
        Requests requests = TakeRequests();
        for (int ch = 0; ch < 4; ++ch) {
            std::string write = Format("#01%d", ch);
            EXPECT_EQ(std::ranges::count_if(
                          requests, [&](const std::string& r) { return r.starts_with(write); }),
                      1);
            EXPECT_EQ(std::ranges::count(requests, write + own(ch)), 1) << "CH" << ch;
            EXPECT_DOUBLE_EQ(ao.Output(ch), ch + 5.0) << "CH" << ch;
        }
        dlg.OnCancel();
    }
}

// A read-back's reply cut short, padded or from another address carries no value of the model's
// shape: the ReadBack edit keeps what it showed, and the reading starts again at channel 0 as
// after a read the module did not answer.
TEST_F(M6359, AReadBackOfAnotherShapeIsAMissedExchange)
{
    struct Fault {
        const char* name;
        int cutTo;
        int longTo;
    } faults[] = {{"cut", 6, 0}, {"padded", -1, 12}};
    struct Kind {
        const char* model;
        const char* shown;
        const char* firstRead;
    } kinds[] = {
        {"6358", "01.500", "$016"}, {"6355", "01.500", "$0160"}, {"6359", "+01.500", "$0160"}};
    for (const Kind& k : kinds) {
        for (const Fault& f : faults) {
            SCOPED_TRACE(std::string(k.model) + " " + f.name);
            CSimBus bus;
            auto& ao = static_cast<CSimAnalogOutput&>(bus.Add(k.model, 1, 9600));
            ao.SetInput(0, 1.5);
            m_link.Attach(1, bus);
            CM6359 dlg;
            m_frame.m_strAnalogOutputParams = {"01", "06", "0", "30", "0", k.model};
            dlg.Create(IDD_M6359);
            Tick(dlg);
            ASSERT_EQ(dlg.GetDlgItemText(kAoChannels[0].nReadBack), k.shown);
            ao.SetInput(0, 2.5);
            ao.Faults().nCutTo = f.cutTo;
            ao.Faults().nLongTo = f.longTo;
            Tick(dlg); // the reply in hand came before the fault
            m_link.ClearTraffic();
            Tick(dlg, 2);
            EXPECT_EQ(dlg.GetDlgItemText(kAoChannels[0].nReadBack), k.shown);
            EXPECT_EQ(TakeRequests(), (Requests{k.firstRead, k.firstRead}));
            dlg.OnCancel();
        }
    }
}

namespace {
struct ConfigCase {
    const char* name;
    ModuleParamBlock block;
    const char* address;
    int checksumRow;
    int slewRow; // in the list of the output kind
    int formatRow;
    int protocolRow;
    const char* request;
    RowTexts rowTexts;
    RowTexts params;
};
} // namespace

TEST_F(M6359, SettingSendsOneConfigurationAndWritesTheRowBackAsItGoesOut)
{
    const ConfigCase cases[] = {
        {"four, bit 7 carried, slew and format",
         {"01", "06", "8", "30", "D", "6359"},
         "2",
         1,
         5,
         0,
         0,
         "%0102300694",
         {"6359", "02", "9600", "Disable", "0 to 20 mA"},
         {"02", "06", "9", "30", "4"}},
        {"one, voltage",
         {"01", "06", "0", "32", "0", "6358"},
         "1",
         1,
         15,
         2,
         0,
         "%01013206 3E",
         {"6358", "01", "9600", "Disable", "0 to 10 V"},
         {"01", "06", "3", "32", "E"}},
        {"two",
         {"01", "06", "0", "3F", "1", "6355"},
         "3",
         1,
         -1,
         1,
         0,
         "%01033F0601",
         {"6355", "03", "9600", "Disable", ""},
         {"03", "06", "0", "3F", "1"}},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSimBus bus;
        bus.Add(c.block[kModule], 1, 9600).SetType(c.block[kModule] == "6355" ? 0x3F : 0x30);
        m_link.Attach(1, bus);
        m_frame.m_bAnalogOutputChanged = false;
        m_frame.m_strNewParams = {};
        m_frame.m_strAnalogOutputParams = c.block;
        CM6359 dlg;
        dlg.Create(IDD_M6359);
        WatchTimerAtBoxes(dlg);
        Tick(dlg);
        TakeRequests();
        ui::Type(dlg, IDC_AO_ADDRESS, c.address);
        ui::ChooseRow(dlg, IDC_AO_CHECKSUM, c.checksumRow);
        int slewBox = c.block[kScript] == "32" ? IDC_AO_SLEW_V : IDC_AO_SLEW_MA;
        if (c.slewRow >= 0) ui::ChooseRow(dlg, slewBox, c.slewRow);
        ui::ChooseRow(dlg, IDC_AO_FORMAT, c.formatRow);
        ui::ChooseRow(dlg, IDC_AO_PROTOCOL, c.protocolRow);
        ASSERT_TRUE(ui::Click(dlg, IDC_AO_SETTING));
        EXPECT_FALSE(m_frame.m_bAnalogOutputChanged) << "nothing has gone out yet";
        Tick(dlg);
        std::string want = Remove(c.request, ' ');
        EXPECT_EQ(TakeRequests(), Requests{want});
        EXPECT_TRUE(m_frame.m_bAnalogOutputChanged);
        EXPECT_EQ(m_frame.m_strNewRowText, c.rowTexts);
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(m_frame.m_strNewParams[i], c.params[i]) << i;
        m_boxes.m_boxes.clear();
        Tick(dlg);
        EXPECT_EQ(m_boxes.Texts(), Requests{"Setting Configuration OK!"});
        EXPECT_EQ(m_boxes.m_boxes.back().caption, "Setting");
        EXPECT_FALSE(dlg.IsRunning());
        EXPECT_FALSE(m_bTimerRanUnderBox);
        EXPECT_TRUE(TakeRequests().empty());
    }
}

TEST_F(M6359, ConfigurationOutcomes)
{
    struct Case {
        const char* name;
        int protocolRow;
        int faultGarbage;
        bool silent;
        const char* box;
    } cases[] = {
        {"refused", 0, 3, false, "Setting Configuration Error! \r\n Please Connect Init* to GND!"},
        {"% unanswered", 0, 0, true,
         "Setting Configuration Error! \r\n Please Connect Init* to GND!"},
        {"switch to RTU", 1, 0, false, "Setting Modbus/RTU OK!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSimBus bus;
        CSimModule& ao = bus.Add("6359", 1, 9600);
        m_link.Attach(1, bus);
        m_frame.m_strAnalogOutputParams = ModuleParamBlock{"01", "06", "0", "30", "0", "6359"};
        CM6359 dlg;
        dlg.Create(IDD_M6359);
        Tick(dlg);
        ui::ChooseRow(dlg, IDC_AO_PROTOCOL, c.protocolRow);
        ui::Click(dlg, IDC_AO_SETTING);
        m_boxes.m_boxes.clear();
        ao.Faults().nGarbage = c.faultGarbage;
        if (c.silent) ao.Faults().nSilentAfter = 0;
        TakeRequests();
        Tick(dlg, 2);
        EXPECT_EQ(TakeRequests().front(), c.protocolRow ? "$01R1" : "%0101300600");
        EXPECT_EQ(m_boxes.Texts(), Requests{c.box});
        EXPECT_FALSE(dlg.IsRunning());
    }
}

// However long the module stays silent, with its reads given up one after another, the Setting
// waits for an answered read: silence after it would read as its acceptance.
TEST_F(M6359, ASettingWaitsForAnAnsweredReadThoughReadsAreGivenUp)
{
    CSimAnalogOutput& ao = AddModule("6359");
    Open({"01", "06", "0", "30", "0", "6359"});
    ao.Faults().nSilentAfter = 0;
    Tick(m_dlg);
    ui::Click(m_dlg, IDC_AO_SETTING);
    Tick(m_dlg, 12);
    for (const std::string& r : TakeRequests()) EXPECT_FALSE(r.starts_with("%")) << r;
    ao.Faults().nSilentAfter = -1;
    Tick(m_dlg, 4);
    EXPECT_EQ(m_boxes.Texts(), Requests{"Setting Configuration OK!"});
}

// A Setting pressed while the module is silent waits, written back only as it goes out, which is
// once the module answers a read again.
TEST_F(M6359, ASettingWhileTheModuleIsSilentGoesOutOnceItAnswers)
{
    CSimAnalogOutput& ao = AddModule("6359");
    Open({"01", "06", "0", "30", "0", "6359"});
    ao.Faults().nSilentAfter = 0;
    Tick(m_dlg); // this read gets no reply
    ui::Click(m_dlg, IDC_AO_SETTING);
    Tick(m_dlg, 2);
    EXPECT_FALSE(m_frame.m_bAnalogOutputChanged);
    ao.Faults().nSilentAfter = -1;
    TakeRequests();
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), Requests{"$0160"}) << "the read after a miss";
    EXPECT_FALSE(m_frame.m_bAnalogOutputChanged);
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), Requests{"%0101300600"});
    EXPECT_TRUE(m_frame.m_bAnalogOutputChanged);
    Tick(m_dlg);
    EXPECT_EQ(m_boxes.Texts(), Requests{"Setting Configuration OK!"});
    EXPECT_FALSE(m_dlg.IsRunning());

    // A Setting on a line that never opened writes nothing back.
    m_frame.m_bAnalogOutputChanged = false;
    m_boxes.m_boxes.clear();
    m_link.Detach(1);
    CM6359 dlg;
    dlg.Create(IDD_M6359);
    ui::Click(dlg, IDC_AO_SETTING);
    EXPECT_FALSE(m_frame.m_bAnalogOutputChanged);
    EXPECT_EQ(m_boxes.Texts().front(), "Open Com Error!");
}

// Only the typed text "0" closes the dialog; "00" is an address, refused only together with a new
// baud rate, and then the dialog stays.
TEST_F(M6359, AddressRefusals)
{
    AddModule("6359");
    Open({"01", "06", "0", "30", "0", "6359"});
    ui::Type(m_dlg, IDC_AO_ADDRESS, "256");
    ui::Click(m_dlg, IDC_AO_SETTING);
    ui::Type(m_dlg, IDC_AO_ADDRESS, "1x");
    ui::Click(m_dlg, IDC_AO_SETTING);
    EXPECT_EQ(m_boxes.Texts(),
              (Requests{"Address must be 0 to 255!", "Address must be 0 to 255!"}));
    EXPECT_TRUE(m_dlg.IsRunning());
    m_boxes.m_boxes.clear();
    ui::Type(m_dlg, IDC_AO_ADDRESS, "00");
    ui::ChooseRow(m_dlg, IDC_AO_BAUD, 4);
    ui::Click(m_dlg, IDC_AO_SETTING);
    ASSERT_EQ(m_boxes.Texts(), Requests{"重新设置时地址不能为0!"});
    EXPECT_EQ(m_boxes.m_boxes[0].caption, "");
    EXPECT_TRUE(m_dlg.IsRunning());
    EXPECT_EQ(m_frame.m_strNewParams, ModuleParamBlock{});
    TakeRequests();
    Tick(m_dlg);
    for (const std::string& r : TakeRequests()) EXPECT_NE(r[0], '%') << r;
    ui::Type(m_dlg, IDC_AO_ADDRESS, "0");
    ui::Click(m_dlg, IDC_AO_SETTING);
    EXPECT_EQ(m_boxes.Texts().back(), "地址不能为零!");
    EXPECT_EQ(m_boxes.m_boxes.back().caption, "");
    EXPECT_FALSE(m_dlg.IsRunning());
    EXPECT_FALSE(m_frame.m_bAnalogOutputChanged);
}

TEST_F(M6359, ARangeListWithoutARowAsksForARangeInsteadOfSendingOne)
{
    AddModule("6359");
    Open({"01", "06", "0", "35", "0", "6359"});
    EXPECT_EQ(Combo(IDC_AO_RANGE4)->GetCurSel(), -1);
    EXPECT_EQ(Text(kAoChannels[0].nUnit), "v/a");
    Tick(m_dlg);
    TakeRequests();
    ui::Click(m_dlg, IDC_AO_SETTING);
    EXPECT_EQ(m_boxes.Texts(), Requests{"Choose the Output Range!"});
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), Requests{"$0162"}) << "nothing was queued";
    // The blank last row is no range either.
    ui::ChooseRow(m_dlg, IDC_AO_RANGE4, 3);
    ui::Click(m_dlg, IDC_AO_SETTING);
    EXPECT_EQ(m_boxes.Texts().size(), 2u);
    ui::ChooseRow(m_dlg, IDC_AO_RANGE4, 1);
    ui::Click(m_dlg, IDC_AO_SETTING);
    Tick(m_dlg);
    EXPECT_EQ(TakeRequests(), Requests{"%0101310600"});
    EXPECT_EQ(m_frame.m_strNewRowText[4], "4 to 20 mA");
}

TEST_F(M6359, AddressZeroOpensAt9600WithoutChecksum)
{
    CSimAnalogOutput& ao = AddModule("6359", 0);
    Open({"00", "08", "4", "30", "0", "6359"});
    EXPECT_EQ(Text(IDC_AO_ADDRESS), "0");
    EXPECT_EQ(m_link.Line(1).dwBaud, 9600u);
    EXPECT_EQ(TakeRequests(), Requests{"$0060"});
    (void)ao;
}

TEST_F(M6359, EnterMovesTheFocusToCancel)
{
    AddModule("6359");
    Open({"01", "06", "0", "30", "0", "6359"});
    ui::PressKey(m_dlg, Qt::Key_Return);
    EXPECT_TRUE(m_dlg.IsRunning());
    EXPECT_EQ(m_dlg.GetWidget()->focusWidget(), m_dlg.GetDlgItem(IDCANCEL)->GetWidget());
}

TEST_F(M6359, SettingsRoundTrip)
{
    AddModule("6359", 1, 0x31);
    m_frame.m_strAnalogOutputParams = ModuleParamBlock{"01", "06", "0", "31", "5", "6359"};
    // Format 5: slew row 1, data format 1; written back as it goes out, on the next tick.
    ExpectSettingsRoundTrip<CM6359>(IDD_M6359, IDC_AO_SETTING,
                                    {{IDC_AO_BAUD, 3},
                                     {IDC_AO_CHECKSUM, 1},
                                     {IDC_AO_FORMAT, 1},
                                     {IDC_AO_RANGE4, 1},
                                     {IDC_AO_SLEW_MA, 1}},
                                    {"01", "06", "0", "31", "5"}, 1);
}

// A slider let go of after a Setting that turns the checksum off waits: the configuration goes
// out first, still framed with the checksum the module needs. The module, outside INIT, refuses
// it, so the row keeps the module's values.
TEST_F(M6359, ASliderReleasedBeforeTheTickDisplacesNoConfiguration)
{
    CSimAnalogOutput& ao = AddModule("6359");
    ao.SetChecksum(true);
    Open({"01", "06", "4", "30", "0", "6359"});
    Tick(m_dlg);
    ui::ChooseRow(m_dlg, IDC_AO_CHECKSUM, 1);
    ui::Click(m_dlg, IDC_AO_SETTING);
    Drag(0, 5000);
    TakeRequests();
    Tick(m_dlg);
    const std::string configuration = "%0101300600";
    EXPECT_EQ(TakeRequests(), Requests{configuration + AppendChecksum(configuration)});
    EXPECT_TRUE(m_frame.m_bAnalogOutputChanged);
    Tick(m_dlg);
    EXPECT_EQ(m_boxes.Texts(),
              Requests{"Setting Configuration Error! \r\n Please Connect Init* to GND!"});
    EXPECT_TRUE(ao.Checksum());
    EXPECT_FALSE(m_frame.m_bAnalogOutputChanged) << "the refusal takes the write-back back";
    EXPECT_EQ(m_frame.m_strNewParams, ModuleParamBlock{});
}

// The switch to Modbus RTU goes to the address the module answers to; the row keeps that address
// whatever the Address box says.
TEST_F(M6359, TheSwitchLeavesTheRowsAddress)
{
    CSimAnalogOutput& ao = AddModule("6359");
    Open({"01", "06", "0", "30", "0", "6359"});
    m_frame.m_strNewRowText[1] = "01";
    m_frame.m_strNewParams[0] = "01";
    ui::Type(m_dlg, IDC_AO_ADDRESS, "5");
    ui::ChooseRow(m_dlg, IDC_AO_PROTOCOL, 1);
    ui::Click(m_dlg, IDC_AO_SETTING);
    TakeRequests();
    Tick(m_dlg, 2);
    EXPECT_EQ(m_link.Requests().front(), "$01R1");
    EXPECT_EQ(ao.Protocol(), ESimProtocol::Rtu);
    EXPECT_TRUE(m_frame.m_bAnalogOutputChanged);
    EXPECT_EQ(m_frame.m_strNewRowText[1], "01");
    EXPECT_EQ(m_frame.m_strNewParams[0], "01");
}

// The module's answer to an output write is not fixed: "!AA" and ">" both hear it, so it goes out
// once and the Output edit keeps the value written.
TEST_F(M6359, AnOutputWriteIsHeardByEitherAcknowledgement)
{
    struct KindWrite {
        const char* model;
        int channel;
        const char* write;
        const char* shown;
    } kinds[] = {
        {"6359", 2, "#012+05.000", "+05.000"},
        {"6355", 1, "#01105.000", "05.000"},
        {"6358", 0, "#0105.000", "05.000"},
    };
    for (const KindWrite& k : kinds) {
        for (const char* reply : {"!01", ">"}) {
            SCOPED_TRACE(std::string(k.model) + " " + reply);
            CSimBus bus;
            bus.Add(k.model, 1, 9600);
            m_link.Attach(1, bus);
            CM6359 dlg;
            m_frame.m_strAnalogOutputParams = {"01", "06",   "0", k.model[3] == '5' ? "3F" : "30",
                                               "0",  k.model};
            dlg.Create(IDD_M6359);
            Tick(dlg, 4);
            CQuotedLine line(k.write, reply, 1000);
            const SAoChannelIds& ids = kAoChannels[static_cast<size_t>(k.channel)];
            ASSERT_TRUE(ui::DragSlider(dlg, ids.nSlider, 5000));
            TakeRequests();
            Tick(dlg, 10);
            EXPECT_EQ(std::ranges::count(TakeRequests(), k.write), 1);
            EXPECT_EQ(dlg.GetDlgItemText(ids.nOutput), k.shown);
            dlg.OnCancel();
        }
    }
}

// The read-back is read on every kind with its sign or without; the one-channel kind without the
// checksum shows the reply's last six characters. A value shows, and what the operator asks for
// goes out; a refusal or a reply of another shape shows none, and the reading goes on, but the
// channel writes nothing: the module has not said its value in the format the dialog writes.
TEST_F(M6359, EveryReadBackReplyShowsAsItsKindReadsItAndLetsWritesOut)
{
    struct Case {
        const char* model;
        const char* read; // the requests that get the reply
        const char* reply;
        bool checksum;
        const char* shown;
        const char* write;
    } cases[] = {
        {"6359", "$0160", "!0105.000", false, "05.000", "#010+07.000"},
        {"6359", "$0160", "!0105.000", true, "05.000", "#010+07.000"},
        {"6355", "$0160", "!01+05.000", false, "+05.000", "#01007.000"},
        {"6358", "$016", "!01+05.000", false, "05.000", "#0107.000"},
        {"6358", "$016", "!0105.000", false, "05.000", "#0107.000"},
        {"6358", "$016", "!01+05.000", true, "+05.000", "#0107.000"},
        {"6358", "$016", "!0105.000", true, "05.000", "#0107.000"},
        {"6359", "$016", "?01", false, "", "#010+07.000"},
        {"6359", "$016", "!01*#", false, "", "#010+07.000"},
        {"6355", "$016", "?01", false, "", "#01007.000"},
        {"6355", "$016", "!01*#", false, "", "#01007.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.read + " " + c.reply +
                     (c.checksum ? " checksum" : ""));
        CSimBus bus;
        bus.Add(c.model, 1, 9600).SetChecksum(c.checksum);
        m_link.Attach(1, bus);
        std::string reply = c.reply;
        if (c.checksum) reply += AppendChecksum(reply);
        CQuotedLine line(c.read, reply, 1000);
        CM6359 dlg;
        m_frame.m_strAnalogOutputParams = {
            "01", "06", c.checksum ? "4" : "0", c.model[3] == '5' ? "3F" : "30", "0", c.model};
        dlg.Create(IDD_M6359);
        Tick(dlg, 5);
        EXPECT_EQ(dlg.GetDlgItemText(kAoChannels[0].nReadBack), c.shown);
        EXPECT_EQ(dlg.GetDlgItemText(kAoChannels[0].nOutput), c.shown);
        EXPECT_EQ(dlg.GetDlgItemAs<CSliderCtrl>(kAoChannels[0].nSlider)->GetPos(),
                  *c.shown ? 5000 : 0);
        ASSERT_TRUE(ui::DragSlider(dlg, kAoChannels[0].nSlider, 7000));
        TakeRequests();
        // Replies that fit nothing hold the write for a few rounds of channel 0's three tries.
        Tick(dlg, 14);
        Requests sent = TakeRequests();
        for (std::string& r : sent) {
            if (c.checksum) r.resize(r.size() - 2);
        }
        EXPECT_EQ(std::ranges::count(sent, c.write), *c.shown ? 1 : 0);
        dlg.OnCancel();
    }
}

// The range read at opening takes the two rows after "!AA", whatever follows them. A refusal
// leaves the channel's lists without a row, and the dialog goes on polling; a reply of another
// shape is asked again, three times at most. Without its range the channel writes nothing; the
// other channel writes.
TEST_F(M6359, TheOpeningRangeReadTakesItsPlacesAndGoesOnAfterARefusal)
{
    struct Case {
        const char* reply;
        int rangeRow;
        int slewRow;
        long sends;
    } cases[] = {
        {"!0121", 2, 1, 1},
        {"!01012", 0, 1, 1},
        {"?01", -1, -1, 1},
        {"!01*#", -1, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        CSimBus bus;
        bus.Add("6355", 1, 9600);
        m_link.Attach(1, bus);
        CQuotedLine line("$0190", c.reply, 1000);
        m_link.ClearTraffic();
        CM6359 dlg;
        m_frame.m_strAnalogOutputParams = {"01", "06", "0", "3F", "0", "6355"};
        dlg.Create(IDD_M6359);
        Requests opening = TakeRequests();
        EXPECT_EQ(std::ranges::count(opening, "$0190"), c.sends);
        EXPECT_EQ(opening.back(), "$0160");
        EXPECT_TRUE(dlg.IsTimerActive(kPollTimer));
        EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(IDC_AO_RANGE_CH0)->GetCurSel(), c.rangeRow);
        EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(IDC_AO_SLEW_CH0)->GetCurSel(), c.slewRow);
        Tick(dlg, 4);
        ASSERT_TRUE(ui::DragSlider(dlg, kAoChannels[1].nSlider, 5000));
        ASSERT_TRUE(ui::Type(dlg, kAoChannels[0].nOutput, "7.5"));
        EXPECT_TRUE(m_boxes.Texts().empty()) << "a channel without a range takes a value";
        TakeRequests();
        Tick(dlg, 4);
        Requests sent = TakeRequests();
        EXPECT_EQ(std::ranges::count(sent, "#01105.000"), 1);
        EXPECT_EQ(std::ranges::count(sent, "#01007.500"), c.rangeRow >= 0 ? 1 : 0);
        dlg.OnCancel();
    }
}

// A value typed for a channel whose range the module has not reported (its read given up, or
// refused) writes nothing: the Output edit shows the module's value again. The read comes back,
// refused or lost alike, and once it is answered the value goes out.
TEST_F(M6359, ATypedOutputWaitsForItsChannelsRange)
{
    for (ESpoil spoil : {ESpoil::Silent, ESpoil::Refused}) {
        SCOPED_TRACE(SpoilName(spoil));
        CSimBus bus;
        auto& ao = static_cast<CSimAnalogOutput&>(bus.Add("6355", 1, 9600));
        ao.SetInput(0, 2.0);
        m_link.Attach(1, bus);
        std::optional<CSpoiltLine> line(std::in_place, spoil, "$0190", INT_MAX);
        CM6359 dlg;
        m_frame.m_strAnalogOutputParams = {"01", "06", "0", "3F", "0", "6355"};
        dlg.Create(IDD_M6359);
        Tick(dlg, 6);
        TakeRequests();
        ASSERT_TRUE(ui::Type(dlg, kAoChannels[0].nOutput, "7.5"));
        Tick(dlg, 4);
        EXPECT_EQ(std::ranges::count(TakeRequests(), "#01007.500"), 0);
        EXPECT_EQ(dlg.GetDlgItemText(kAoChannels[0].nOutput), "02.000");
        EXPECT_EQ(ao.Output(0), 2.0);
        line.reset();
        Tick(dlg, 20);
        ASSERT_TRUE(ui::Type(dlg, kAoChannels[0].nOutput, "7.5"));
        Tick(dlg, 4);
        EXPECT_EQ(ao.Output(0), 7.5);
        dlg.OnCancel();
    }
}

// A read-back the module answered, then refuses or leaves unanswered for good, is unknown: its
// ReadBack edit goes blank while every other channel's shows, and shows again once the module
// answers it.
TEST_F(M6359, AReadBackRefusedOrLostAfterItsAnswerShowsBlankUntilAnsweredAgain)
{
    for (ESpoil spoil : {ESpoil::Refused, ESpoil::Silent}) {
        SCOPED_TRACE(SpoilName(spoil));
        CSimBus bus;
        auto& ao = static_cast<CSimAnalogOutput&>(bus.Add("6359", 1, 9600));
        for (int ch = 0; ch < 4; ++ch) ao.SetInput(ch, ch + 1.0);
        m_link.Attach(1, bus);
        CM6359 dlg;
        m_frame.m_strAnalogOutputParams = {"01", "06", "0", "30", "0", "6359"};
        dlg.Create(IDD_M6359);
        Tick(dlg, 4);
        auto readBack = [&](int k) {
            return dlg.GetDlgItemText(kAoChannels[static_cast<size_t>(k)].nReadBack);
        };
        auto output = [&](int k) {
            return dlg.GetDlgItemText(kAoChannels[static_cast<size_t>(k)].nOutput);
        };
        ASSERT_EQ(readBack(1), "+02.000");
        ASSERT_EQ(output(1), "+02.000");
        {
            CSpoiltLine line(spoil, "$0161", INT_MAX);
            Tick(dlg, 16);
            EXPECT_EQ(readBack(1), "");
            EXPECT_EQ(output(1), "") << "the module's output, unknown";
            EXPECT_EQ(readBack(3), "+04.000");
        }
        Tick(dlg, 8);
        EXPECT_EQ(readBack(1), "+02.000");
        EXPECT_EQ(output(1), "+02.000");
        dlg.OnCancel();
    }
}

// A write the module heard leaves no value from before it shown: the channel's ReadBack is blank
// from the write's acknowledgement on until the module reports the output again.
TEST_F(M6359, AHeardOutputWriteShowsNoReadBackFromBeforeIt)
{
    CSimAnalogOutput& ao = AddModule("6359");
    ao.SetInput(2, 2.0);
    Open({"01", "06", "0", "30", "0", "6359"});
    Tick(m_dlg, 4);
    ASSERT_EQ(ReadBack(2), "+02.000");
    Drag(2, 5000);
    TakeRequests();
    Tick(m_dlg);
    ASSERT_EQ(TakeRequests(), Requests{"#012+05.000"});
    Tick(m_dlg); // the acknowledgement: the reading starts again at channel 0
    EXPECT_EQ(ReadBack(2), "");
    Tick(m_dlg, 2);
    EXPECT_EQ(ReadBack(2), "");
    Tick(m_dlg);
    EXPECT_EQ(ReadBack(2), "+05.000");
}

// A range command given up may have been taken: the channel's range is unknown (no row in its
// lists, and a value typed for it writes nothing) until it is read again; then the lists show what
// the module holds.
TEST_F(M6359, ARangeCommandGivenUpLeavesTheRangeUnknownUntilItIsReadAgain)
{
    CSimAnalogOutput& ao = AddModule("6355");
    Open({"01", "06", "0", "3F", "0", "6355"});
    Tick(m_dlg);
    ui::ChooseRow(m_dlg, IDC_AO_SLEW_CH0, 3);
    {
        CSpoiltLine silent(ESpoil::Silent, [](const std::string& r) { return r == "$019003"; });
        ui::Click(m_dlg, IDC_AO_CH0_SET);
        for (int i = 0; i < 12 && Text(IDC_AO_STATUS).empty(); ++i) Tick(m_dlg);
        EXPECT_EQ(silent.Spoilt(), 3);
    }
    EXPECT_EQ(Text(IDC_AO_STATUS), "CH0 Error!");
    EXPECT_EQ(ao.SlewIndex(0), 3) << "the module took it";
    EXPECT_EQ(Combo(IDC_AO_SLEW_CH0)->GetCurSel(), -1);
    EXPECT_EQ(Combo(IDC_AO_RANGE_CH0)->GetCurSel(), -1);
    ASSERT_TRUE(ui::Type(m_dlg, kAoChannels[0].nOutput, "7.5"));
    TakeRequests();
    Tick(m_dlg, 4);
    Requests sent = TakeRequests();
    EXPECT_EQ(std::ranges::count(sent, "$0190"), 1) << "read again";
    EXPECT_EQ(std::ranges::count(sent, "#01007.500"), 0);
    EXPECT_EQ(Combo(IDC_AO_RANGE_CH0)->GetCurSel(), 0);
    EXPECT_EQ(Combo(IDC_AO_SLEW_CH0)->GetCurSel(), 3);
    ASSERT_TRUE(ui::Type(m_dlg, kAoChannels[0].nOutput, "7.5"));
    Tick(m_dlg, 2);
    EXPECT_EQ(ao.Output(0), 7.5);
}

// A range command sent while the module's replies come 1.2 to 2.9 times their time-out late is not
// heard and waits, its lists on the operator's rows, with no verdict yet; once the module answers
// in time it goes out again and ends with its text, three sends in all at most.
TEST_F(M6359, ARangeCommandUnderLateRepliesEndsWithItsText)
{
    for (double lateness : {1.2, 1.9, 2.0, 2.1, 2.5, 2.9}) {
        SCOPED_TRACE(lateness);
        CSimBus bus;
        auto& ao = static_cast<CSimAnalogOutput&>(bus.Add("6355", 1, 9600));
        m_link.Attach(1, bus);
        CM6359 dlg;
        m_frame.m_strAnalogOutputParams = {"01", "06", "0", "3F", "0", "6355"};
        dlg.Create(IDD_M6359);
        Tick(dlg);
        ASSERT_TRUE(ui::ChooseRow(dlg, IDC_AO_SLEW_CH1, 5));
        m_link.ClearTraffic();
        {
            CLateLine line(lateness);
            line.SetLate(true);
            ASSERT_TRUE(ui::Click(dlg, IDC_AO_CH1_SET));
            Tick(dlg, 10);
            EXPECT_EQ(dlg.GetDlgItemText(IDC_AO_STATUS), "");
            EXPECT_EQ(dlg.GetDlgItemAs<CComboBox>(IDC_AO_SLEW_CH1)->GetCurSel(), 5);
        }
        Tick(dlg, 8);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_AO_STATUS), "CH1 Ready!");
        EXPECT_EQ(ao.SlewIndex(1), 5);
        long sends = std::ranges::count(TakeRequests(), "$019105");
        EXPECT_GE(sends, 1);
        EXPECT_LE(sends, 3);
        dlg.OnCancel();
    }
}

// An output write waiting to go out again whose channel's range becomes unknown meanwhile (a range
// command the module did not hear, given up) waits until the range is read again, then goes out
// with what is left of its tries; never heard, it ends as a refused one does, and the Output edit
// shows the module's value again.
TEST_F(M6359, AnOutputWriteWhoseRangeBecameUnknownWaitsForItsRange)
{
    CSimAnalogOutput& ao = AddModule("6355");
    ao.SetInput(0, 2.0);
    Open({"01", "06", "0", "3F", "0", "6355"});
    Tick(m_dlg, 4);
    // The module hears neither the range command nor the output: each waits for an answered read.
    CSpoiltLine unheard(ESpoil::Unheard, [](const std::string& r) {
        return r == "$019003" || r.starts_with("#010");
    });
    unheard.HideFrom(m_bus);
    ui::ChooseRow(m_dlg, IDC_AO_SLEW_CH0, 3);
    ui::Click(m_dlg, IDC_AO_CH0_SET);
    Tick(m_dlg);
    ASSERT_TRUE(ui::Type(m_dlg, kAoChannels[0].nOutput, "7.5"));
    TakeRequests();
    Tick(m_dlg, 16);
    Requests sent = TakeRequests();
    EXPECT_EQ(Text(IDC_AO_STATUS), "CH0 Error!");
    EXPECT_EQ(std::ranges::count(sent, "$0190"), 1) << "the range read again";
    EXPECT_EQ(std::ranges::count(sent, "#01007.500"), 3) << "its tries, the range known";
    EXPECT_EQ(Output(0), "02.000");
    EXPECT_EQ(SliderCtrl(0)->GetPos(), 2000);
}
