// The digital slot dialog for the 1327, 1371, 1323, 1328 and 1325 in a rack slot: lamps for the
// channels, an output switched by a click on its lamp, and the slot's watchdog output pattern.
#pragma once

#include "Lamps.h"
#include "RackDlg.h"
#include "RackSlots.h"
#include "SlotDio.h"

#include <array>
#include <optional>
#include <string>

class CV1327 : public CRackDlg {
public:
    // The steps of Command() and LastCommand().
    enum : int {
        kPoll = -1,
        kReadWdt = 1,
        kWriteWdt = 4,
        kReadDirections = 20,
        kOpening = 21,    // the first request of a slot without directions: its reply says only
                          // whether the slot answers
        kSwitch0 = 0x100, // to kSwitch0 + 15: switch output 0 to 15, one control an output
    };

    explicit CV1327(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

    void OnUpdata();
    template <int k> void OnTurnOnDo() { ToggleWdtBox(k); }
    template <int k> void OnTurnOnDoHigh() { ToggleWdtBox(k + 8); }

    void ParseStatusReply(const std::string& reply);
    void BuildWdtMask();

    std::string m_strModule;
    std::array<bool, 16> m_bDoState{};
    int m_nDoCount = 0;
    int m_nClickedDo = 0;
    std::string m_strWdtMask;
    std::array<bool, 16> m_bTurnOnDo{};

    DECLARE_MESSAGE_MAP()

protected:
    // A switch the core dropped shows the output as the module reports it again.
    void WriteDropped(int nCommand) override;

private:
    bool ReadReply(int step) override;
    std::string StepRequest() override;
    // The data of a direction or watchdog pattern reply, four hex digits after "!AA" whatever
    // follows them; nothing for a reply that stops short of them or holds another character there.
    std::optional<std::string> PatternDigits() const;
    // The watchdog boxes show the pattern the module reports (those the operator clicked as he
    // left them); while it is unknown they show none, and they and "Updata", which writes them
    // all, are disabled.
    void ShowWatchdog();
    void ToggleWdtBox(int channel);
    // The lamps show the status the module reports, by the directions it reports; while the status
    // is unknown, every lamp as the dialog opened.
    void ShowStatus();
    // The 1323's directions while the module's report of them is known; nothing else.
    std::optional<WORD> Directions() const;
    // An output as the module's status reports it; nothing while it is unknown.
    std::optional<bool> ReportedOutput(int channel) const;
    // An output lamp the operator may click: one the model drives now.
    bool Clickable(int channel) const;
    static bool IsSwitch(int step) { return step >= kSwitch0 && step < kSwitch0 + 16; }
    // The switch's answer: heard, the poll follows at once; refused or given up, the output shows
    // the module's state again; not heard, it goes out again at the next tick.
    bool ReadSwitchReply(int step);

    const SDioSlotModel* m_pModel = nullptr;
    // The watchdog boxes the operator clicked: they show his choice whatever the module reports.
    std::array<bool, 16> m_bWdtClicked{};
    CLamps m_inputLamps;
    CLamps m_outputLamps;
};
