// The eight-channel analog-input dialog over ASCII, which also serves the single-channel models
// with alarm limits and two digital outputs.
#pragma once

#include "AlarmInput.h"

#include <set>

class CM6384 : public CAlarmInputDlg {
public:
    explicit CM6384(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PollStep() override;

    void OnSetting();

    void ShowChannelValue(int channel, const std::string& text);

    // A settings box the operator chose a row of: it keeps his choice.
    template <int nBox> void OnBoxChosen() { m_touchedBoxes.insert(nBox); }

    bool m_bTypeRead = false;
    bool m_bOpenChecksum = false;
    std::string m_strModelText;

    DECLARE_MESSAGE_MAP()

private:
    // Command() beyond the requests of the base: the start-up read of the configuration.
    enum : int { kCmdReadConfiguration = 31 };

    void ShowFailureTexts();
    // The poll's readings in the channels' fields.
    void ShowReadings();
    // After a poll: a single-channel model's alarm read, or the one channel-type read.
    void ChooseAfterPoll();
    // False when the reply closed the dialog.
    bool ReadLastCommand();
    // The settings boxes the operator left alone show the module's configuration as "$AA2"
    // reported it (the Mode box Normal while it is not known).
    void ShowModuleConfiguration();
    void ShowUnlessChosen(int nBox, int row);
    // The configuration of the setting: the choice, over what the module reported where it was
    // read; the row takes what goes out.
    SConfiguration ConfigurationOf(SSettingsChoice choice) const;
    // The "$AA2" read, whose reply the next tick reads.
    std::string ConfigurationRead();
    std::string NextRequest(const std::string& poll);
    void SetStatus(const std::string& text);

    std::set<int> m_touchedBoxes;
};
