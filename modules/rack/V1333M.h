// The rack main unit found over Modbus RTU: a tab window with a main page and one page per kind of
// slot module. It opens the line through the core, reads the slot table (again while the unit's
// replies do not answer the read, within the core's bound), and leaves the bus to its pages.
#pragma once

#include "ModuleDlg.h"
#include "RackModbusTables.h"
#include "TabChange.h"

#include <optional>

class CV1333M : public CModuleDlg {
public:
    explicit CV1333M(CWnd* pParent = nullptr);
    ~CV1333M() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // A tick shows the selected slot and, once, the slot table the window read; while the unit has
    // not answered the read, it asks again as the core's rule allows.
    void PollStep() override { RefreshSlotInfo(); }
    // Cancel, the close box and Enter: the core's close (the timer stops and the line closes), once
    // and only while the window runs; after it has ended, the line open is the next dialog's.
    void OnCancel() override;
    void OnDestroy() override;

    void RefreshSlotInfo();
    void ParseSlotTypes(const std::string& digits);
    void ParseSlotAddresses(const std::string& digits);

    SlotTexts m_strSlotCode;
    CTabChange m_tab;
    std::string m_strModule;
    std::string m_strFirmware;
    std::string m_strSlotNumber;
    std::string m_strEndAddress;
    std::string m_strStartAddress;

private:
    enum : int { kTableRead = 1 };
    void ReadSlotTable();
    // The tick after a table read (the last command): true when its reply fits; else the read
    // goes out again, or the window goes on without it.
    bool TableAnswered();
    void ShowSlotView(bool bSlot);
};

inline constexpr const char* kRackModuleName = "Vekt-1333E";
inline constexpr const char* kInitializeError = "Initialize Error!";
