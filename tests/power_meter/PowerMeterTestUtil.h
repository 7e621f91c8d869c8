// Readings held on a simulated meter and the boxes they must show, and a group the meter no longer
// reports, for both power-meter dialogs.
#pragma once

#include "Dialog.h"
#include "SimPowerMeter.h"
#include "SpoiltLine.h"
#include "counter_power/CounterPowerIds.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <string>

inline void HoldReadings(CSimPowerMeter& meter, const std::map<int, double>& readings)
{
    for (auto [quantity, value] : readings) meter.SetInput(quantity, value);
}

inline void ExpectBoxes(const CDialog& dlg, const std::map<int, std::string>& texts)
{
    for (auto [box, text] : texts) EXPECT_EQ(dlg.GetDlgItemText(box), text) << box;
}

// The P group's read (request) refused or left unanswered for good while the dialog runs, then
// answered again: refused, the group's boxes empty at once; silent, they keep their values until
// the third cycle without an answer; the other groups show on; and the group shows again once
// answered. tick runs that many timer ticks.
inline void ExpectTheLostGroupShowsNothingUntilReadAgain(CDialog& dlg, ESpoil spoil,
                                                         const std::string& request,
                                                         const std::function<void(int)>& tick)
{
    tick(6);
    ASSERT_EQ(dlg.GetDlgItemText(IDC_PM_P1), "1092.800");
    {
        CSpoiltLine lost(spoil, request, INT_MAX);
        tick(6);
        EXPECT_EQ(dlg.GetDlgItemText(IDC_PM_P1), spoil == ESpoil::Refused ? "" : "1092.800");
        tick(12);
        for (int box : {IDC_PM_P1, IDC_PM_P2, IDC_PM_P3, IDC_PM_P})
            EXPECT_EQ(dlg.GetDlgItemText(box), "") << box;
        EXPECT_EQ(dlg.GetDlgItemText(IDC_PM_Q1), "359.200");
    }
    tick(6);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_PM_P1), "1092.800");
}
