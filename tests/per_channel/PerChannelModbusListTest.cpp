// The reference list of the per-channel Modbus dialogs while the module answers: eight (six) rows
// with their raw values from the first value read on, whether or not a pause follows each answered
// exchange; under silence the rows stay, without values, and the pause goes. On the screen too, in
// real time, when each tick outlasts the poll timer's period.
#include "ModuleDialogs.h"
#include "ModuleFixture.h"
#include "PerChannelIds.h"
#include "RealTime.h"
#include "UiDriver.h"
#include "rtd/RtdIds.h"
#include "thermocouple/ThermocoupleIds.h"

#include <QAbstractScrollArea>
#include <QImage>

#include <memory>

namespace {

struct SListCase {
    const char* cls;
    UINT idd;
    const char* sim;
    ModuleParamBlock CMainFrame::*pBlock;
    const char* model;
    int rows;
    DWORD pause; // after an answered exchange
};

const SListCase kListCases[] = {
    {"CM6386PModbus", IDD_M6386P_MODBUS, "4386A", &CMainFrame::m_strThermocoupleInputParams,
     "4386A", 8, 150},
    {"CM6382pModbus", IDD_M6382P_MODBUS, "6382", &CMainFrame::m_strSixChannelTempParams, "4382", 6,
     0},
};

class PerChannelModbusList : public CModuleFixture {};

} // namespace

TEST_F(PerChannelModbusList, ShowsItsRowsWhileTheModuleAnswers)
{
    for (const SListCase& c : kListCases) {
        SCOPED_TRACE(c.cls);
        m_bus = CSimBus{};
        CSimModule& module = m_bus.Add(c.sim, 1, 9600, ESimProtocol::Rtu);
        for (int k = 0; k < c.rows; ++k) module.SetInput(k, 50.0);
        m_frame.*c.pBlock = {"01", "06", "0", "FF", "0", c.model};
        std::unique_ptr<CDialog> dlg = CreateModuleDialog(c.cls);
        dlg->Create(c.idd);
        Tick(*dlg, 4); // the start-up reads, the first value read, then its readings
        for (int tick = 0; tick < 6; ++tick) {
            DWORD before = GetTickCount();
            Tick(*dlg);
            EXPECT_EQ(GetTickCount() - before, c.pause) << tick;
            std::vector<std::string> rows = ui::Rows(*dlg, IDC_PC_LIST);
            ASSERT_EQ(rows.size(), static_cast<size_t>(c.rows)) << tick;
            for (const std::string& row : rows)
                EXPECT_NE(row.find_last_of("0123456789"), row.find("CH") + 2) << row;
        }
        module.Faults().nSilentAfter = 0;
        Tick(*dlg, 2);
        std::vector<std::string> rows = ui::Rows(*dlg, IDC_PC_LIST);
        ASSERT_EQ(rows.size(), static_cast<size_t>(c.rows));
        EXPECT_EQ(rows.back().back(), ' ') << "no value under silence";
        dlg->OnCancel();
    }
}

// The 4386A's exchange at 9600 baud and its pause after the answer take longer than the 200 ms
// between ticks: the list, refilled on every tick, is still painted with its rows.
TEST(PerChannelModbusListOnScreen, PaintsItsRowsWhileEachTickOutlastsThePeriod)
{
    CSimBus bus;
    CScopedSimLink link(bus);
    CMainFrame frame;
    AfxSetMainWnd(&frame);
    CSimModule& module = bus.Add("4386A", 1, 9600, ESimProtocol::Rtu);
    for (int k = 0; k < 8; ++k) module.SetInput(k, 50.0);
    module.Faults().dwDelayMs = 60; // the frames on the line and the module's turnaround
    frame.m_strThermocoupleInputParams = {"01", "06", "0", "FF", "0", "4386A"};
    CRealTimers timers;
    std::unique_ptr<CDialog> dlg = CreateModuleDialog("CM6386PModbus");
    dlg->Create(IDD_M6386P_MODBUS);
    // Painting an item view does not lay it out: rows not laid out yet are not drawn.
    QWidget* view =
        qobject_cast<QAbstractScrollArea*>(dlg->GetDlgItem(IDC_PC_LIST)->GetWidget())->viewport();
    const QImage empty = view->grab().toImage();
    // The limits only bound a failure: a loaded machine stretches every tick, and the rows, once
    // listed, are painted within a few ticks or never.
    EXPECT_TRUE(RunUntil([&] { return ui::Rows(*dlg, IDC_PC_LIST).size() == 8; }, 30000));
    EXPECT_TRUE(RunUntil([&] { return view->grab().toImage() != empty; }, 10000));
    dlg->OnCancel();
    AfxSetMainWnd(nullptr);
}
