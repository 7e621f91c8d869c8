// The rack main unit as the search finds it over ASCII and the dispatch opens it: the dialog talks
// at the rate the search found the unit at.
#include "SearchWindow.h"

#include "Clock.h"
#include "PollTimer.h"
#include "ScriptedLine.h"
#include "SimLink.h"
#include "rack/RackIds.h"

using namespace search_test;

// The unit's configuration reply carries its checksum and protocol digits where other modules
// carry their baud code: "!01060700" holds "07" there, which names 19200 baud for a module. The
// unit found at 9600 is listed, and its dialog opened, at 9600.
TEST(RackFound, TheMainUnitOpensAtTheRateTheSearchFoundItAt)
{
    CScopedVirtualClock clock;
    CSimBus bus;
    bus.Load("2333E 1 9600 ascii slots=27,59\n");
    CScopedSimLink link{bus};
    CScriptedLine line(CScriptedLine::Answering("$012", "!01060700"));
    CSearchWindow window(SettingsText('0', "00011000", '0', '0'));
    ASSERT_TRUE(window.SearchBelow(2));
    ASSERT_EQ(window.Rows().size(), 1u);
    EXPECT_EQ(window.Row(0)[kColModule], "1333E");
    EXPECT_EQ(window.Row(0)[kColBaudrate], "9600");
    EXPECT_EQ(window.Row(0)[kColBrate], "06");

    link.ClearTraffic();
    int listed = -1;
    ui::CModalDriver driver([&](CDialog& dlg) {
        for (int i = 0; i < 6; ++i) dlg.FireTimer(kPollTimer);
        listed = dlg.GetDlgItemAs<CListCtrl>(rack_main::IDC_LIST)->GetItemCount();
    });
    ASSERT_TRUE(ui::DoubleClickRow(window.Dlg(), IDC_RESULT_LIST, 0));
    ASSERT_FALSE(link.Traffic().empty());
    for (const SSimExchange& exchange : link.Traffic())
        EXPECT_EQ(exchange.line.dwBaud, 9600u) << exchange.strRequest;
    EXPECT_EQ(link.Traffic().front().strRequest, "$01T");
    EXPECT_TRUE(link.Traffic().front().bAnswered);
    EXPECT_EQ(listed, 2);
}
