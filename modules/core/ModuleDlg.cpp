/*
 * Runs the settings side of a module dialog from its descriptor: it fills the settings boxes from
 * the main frame's parameter block, reads them back into an SSettingsChoice and builds an
 * SConfiguration with SettingOf. QueueConfiguration stores it, ConfigurationGoesOut sends it and,
 * with the line open, at once switches the address and checksum the dialog talks with,
 * ConfigurationAnswer or the RTU verdicts judge the reply, and SettleConfiguration writes the new
 * texts back on acceptance or restores those written at send on a refusal. Boxes raised while
 * polling wait in m_pendingBox for OnTimerEnded.
 */
#include "ModuleDlg.h"

#include "AsciiCommand.h"
#include "HexText.h"
#include "LinkTable.h"
#include "ReadingFields.h"
#include "Strings.h"

#include <algorithm>
#include <cctype>
#include <string_view>

// The descriptor's template, link kind and timer id go to the polling base; two more of its fields
// become base-class members.
CModuleDlg::CModuleDlg(const SModuleDescriptor& descriptor)
    : CPollingDlg(descriptor.nTemplate, descriptor.eLink, descriptor.nTimerId),
      m_descriptor(descriptor)
{
    m_bAddresslessStatus = descriptor.bAddresslessStatus;
    m_eQueueRule = descriptor.eQueueRule;
}

void CModuleDlg::OnTimerEnded(UINT_PTR)
{
    if (!m_pendingBox) return;
    // The slot is emptied before the modal loop, so a tick ending while the box is open finds
    // nothing to show again, and a box queued by after() is not overwritten.
    SPendingBox box = std::move(*m_pendingBox);
    m_pendingBox.reset();
    // The timer runs on behind the box: its ticks are ticks of their own, none inside another,
    // or, for a box that holds them, none at all until it is dismissed.
    m_bTicksHeld = box.bHoldTicks;
    MessageBox(box.strText, box.strCaption ? box.strCaption->c_str() : nullptr, box.nType);
    m_bTicksHeld = false;
    if (box.after) box.after();
}

void CModuleDlg::OnCancel()
{
    // Closing can be reached more than once (a refusal that closes, EndRtuSetting's follow-up);
    // the flag keeps the timer kill and the line close to a single run.
    if (m_bClosed) return;
    m_bClosed = true;
    if (m_descriptor.bSetsDialogClosed) g_bDialogClosed = 1;
    KillTimer(m_nTimerId);
    CloseLine();
    CDialog::OnCancel();
}

const ModuleParamBlock& CModuleDlg::Block() const
{
    return GetMainFrame()->*m_descriptor.pBlock;
}

const std::string& CModuleDlg::Entry(ParamEntry entry) const
{
    const SBlockLayout& l = m_descriptor.layout;
    // Translates a logical entry into the slot this family's layout keeps it in; the entry indexes
    // this array directly, so it must be one of the six listed.
    const ParamEntry where[] = {l.address, l.brate, l.check, l.script, l.format, l.module};
    return Block()[where[entry]];
}

void CModuleDlg::InitFromBlock()
{
    g_bDialogClosed = 0;
    const std::string& address = Entry(kAddress);
    bool decimal = m_descriptor.layout.bDecimalAddress;
    // With a decimal layout "26" gives 26 and the address "1A"; a hex layout keeps its text as the
    // address.
    long value = StrToLong(address, decimal ? 10 : 16);
    m_strAddress = decimal ? Format("%02X", static_cast<unsigned>(value & 0xFF)) : address;
    m_strSettingAddress = m_strAddress;
    m_strModuleName = Entry(kModule);
    m_strAddressDecimal = Format("%d", static_cast<short>(value));
    UpdateData(FALSE);
    // After UpdateData, so the address box ends in the form the template asks for, whatever the
    // data exchange put there.
    if (m_descriptor.boxes.nAddress)
        SetDlgItemText(m_descriptor.boxes.nAddress,
                       m_descriptor.boxes.bHexAddress ? m_strAddress : m_strAddressDecimal);
}

void CModuleDlg::FillSettingsBoxes(bool offAtAddressZero)
{
    const SSettingsBoxes& boxes = m_descriptor.boxes;
    auto select = [this](int id, int row) {
        // A zero id or missing control is skipped; a code no row holds leaves the box without a
        // selection.
        if (auto* box = id ? GetDlgItemAs<CComboBox>(id) : nullptr) box->SetCurSel(row);
    };
    select(boxes.nBaud, RowOfCode(BaudCodeTable, Entry(kBrate)));
    bool checksumOn = BlockChecksumOn();
    // Off takes the other of the first two rows: on-row 0 gives off-row 1, any other on-row gives
    // row 0.
    select(boxes.nChecksum,
           checksumOn ? m_descriptor.nChecksumOnRow : (m_descriptor.nChecksumOnRow == 0 ? 1 : 0));
    // The checksum requests are framed with can differ from the box: with offAtAddressZero a
    // module for which IsAddressZero() holds is talked to without it.
    m_bChecksum = checksumOn && !(offAtAddressZero && IsAddressZero());
    select(boxes.nRange, RowOfCode(RangeCodes(), Entry(kScript)));
    select(boxes.nFormat, RowOfCode(FormatCodes(), BlockFormatCode()));
}

std::string CModuleDlg::BlockFormatCode() const
{
    // The bits of the block's Format digit that the Data Format box shows; none for a text that is
    // no single hex digit.
    const std::string& format = Entry(kFormat);
    // Example: a block digit "7" under mask 0x3 gives "3"; mask 0xF keeps the digit whole.
    if (format.size() != 1 || !std::isxdigit(static_cast<unsigned char>(format[0]))) return {};
    return ValueToHexChar(HexDigitOrZero(format[0]) & m_descriptor.nFormatMask);
}

const CodeTable& CModuleDlg::RangeCodes() const
{
    // An empty table for a family without one, so lookups find no row; static, so the returned
    // reference outlives the call.
    static const CodeTable none;
    return m_descriptor.pRangeCodes ? *m_descriptor.pRangeCodes : none;
}

const CodeTable& CModuleDlg::FormatCodes() const
{
    static const CodeTable none;
    return m_descriptor.pFormatCodes ? *m_descriptor.pFormatCodes : none;
}

bool CModuleDlg::BlockChecksumOn() const
{
    if (!m_descriptor.bCheckIsHexDigit) return ChecksumOn(Entry(kCheck));
    // Example: "C" is 12, whose bit 2 is set, so on; "8" reads off.
    return (HexDigitOrZero(CharAt(Entry(kCheck), 0)) & 0x4) != 0;
}

void CModuleDlg::UseRangeBox(int nBox, const CodeTable* pCodes)
{
    m_descriptor.boxes.nRange = nBox;
    m_descriptor.pRangeCodes = pCodes;
}

DWORD BaudRateOfCode(const std::string& code, DWORD fallback)
{
    DWORD baud = BaudRateOfRow(RowOfCode(BaudCodeTable, code));
    return baud == 0 ? fallback : baud;
}

std::string CModuleDlg::RowText(int nBox, int row) const
{
    auto* box = GetDlgItemAs<CComboBox>(nBox);
    // Empty for a missing box or a row outside its list, such as the negative row of an unknown
    // code.
    return box && row >= 0 && row < box->GetCount() ? box->GetLBText(row) : std::string();
}

std::optional<std::string> CModuleDlg::ChosenCode(int nBox, const CodeTable& codes,
                                                  const std::string& blockCode,
                                                  const char* pszField, bool bNeeded)
{
    auto* box = GetDlgItemAs<CComboBox>(nBox);
    int row = box ? box->GetCurSel() : -1;
    // A chosen row counts only when its code is non-empty; otherwise it is handled like no choice
    // at all.
    if (row >= 0 && !CodeOfRow(codes, row).empty()) return CodeOfRow(codes, row);
    // No row chosen: the module keeps what it has, where the block says what that is. A box the
    // operator cannot use, or one whose code the request does not carry, keeps the block's text
    // whatever it is.
    if (RowOfCode(codes, blockCode) >= 0 || !bNeeded || (box && !box->IsWindowEnabled()))
        return blockCode;
    RefuseUnchosen(*this, pszField);
    return std::nullopt;
}

void RefuseUnchosen(CDialog& dialog, const char* pszField)
{
    dialog.MessageBox(Format("Choose the %s!", pszField), "", MB_ICONEXCLAMATION);
}

bool ListsChosen(CDialog& dialog, std::initializer_list<SNamedList> lists)
{
    // The first unchosen list stops the check, so the operator sees one message; a zero id or
    // missing control counts as unchosen.
    for (const SNamedList& list : lists) {
        auto* box = list.nBox ? dialog.GetDlgItemAs<CComboBox>(list.nBox) : nullptr;
        if (!box || box->GetCurSel() < 0) {
            RefuseUnchosen(dialog, list.pszField);
            return false;
        }
    }
    return true;
}

std::optional<SSettingsChoice> CModuleDlg::ReadSettings(const SAddressZeroRule& zeroRule,
                                                        EModbusRow modbusRow)
{
    const SSettingsBoxes& boxes = m_descriptor.boxes;
    SSettingsChoice choice;
    // The address goes first; on any refusal a message was already shown and nothing is returned.
    std::optional<int> typed = ReadTypedAddress(boxes.nAddress, zeroRule);
    if (!typed) return std::nullopt;
    // With bTextZeroOnly only the literal text "0" counts as zero, so "00" passes as address 0.
    bool zero = *typed == 0 && (!zeroRule.bTextZeroOnly || GetDlgItemText(boxes.nAddress) == "0");
    if (zero && zeroRule.bRefuse) {
        RefuseAddressZero(zeroRule);
        return std::nullopt;
    }
    choice.nAddress = *typed;
    choice.strAddress = Format("%02X", *typed);

    if (boxes.nBaud) {
        auto code = ChosenCode(boxes.nBaud, BaudCodeTable, Entry(kBrate), "Baudrate");
        if (!code) return std::nullopt;
        choice.strBaudCode = *code;
        // The baud text is the row of the code actually used, which is the block's when no row was
        // chosen.
        choice.strBaudText = RowText(boxes.nBaud, RowOfCode(BaudCodeTable, *code));
    }
    choice.bChecksumOn = BlockChecksumOn();
    if (auto* box = boxes.nChecksum ? GetDlgItemAs<CComboBox>(boxes.nChecksum) : nullptr) {
        // A box the operator cannot use (fixed on "CRC", say) leaves the module's checksum as is.
        if (box->GetCurSel() >= 0 && box->IsWindowEnabled())
            choice.bChecksumOn = box->GetCurSel() == m_descriptor.nChecksumOnRow;
        // The text is the chosen row's, or the box's own text when nothing is selected.
        choice.strChecksumText = box->GetCurSel() >= 0 ? box->GetLBText(box->GetCurSel())
                                                       : GetDlgItemText(boxes.nChecksum);
    }
    choice.strCheckDigit = ChecksumDigit(Entry(kCheck), choice.bChecksumOn);
    if (boxes.nProtocol)
        choice.bModbus = GetDlgItemAs<CComboBox>(boxes.nProtocol)->GetCurSel() == 1;
    // For a switch to Modbus by the dollar command the range and format boxes need no choice: an
    // unchosen one keeps the block's code whatever it is.
    bool codesNeeded = !(choice.bModbus && modbusRow == EModbusRow::SwitchesByDollar);
    if (int range = boxes.nRange) {
        auto code = ChosenCode(range, RangeCodes(), Entry(kScript), m_descriptor.pszRangeField,
                               codesNeeded);
        if (!code) return std::nullopt;
        choice.strRangeCode = *code;
        choice.strRangeText = RowText(range, RowOfCode(RangeCodes(), *code));
    }
    if (boxes.nFormat) {
        auto code = ChosenCode(boxes.nFormat, FormatCodes(), BlockFormatCode(),
                               m_descriptor.pszFormatField, codesNeeded);
        if (!code) return std::nullopt;
        choice.strFormatDigit = *code;
        choice.nFormat = HexDigitOrZero(CharAt(*code, 0));
    }
    // Checked only after every box was read: a baud change at address "00" is refused with a rule
    // that only refuses, its other fields left at their defaults.
    if (zeroRule.bNoNewBaudAtZero && choice.strBaudCode != Entry(kBrate) &&
        choice.strAddress == "00") {
        RefuseAddressZero({.bRefuse = true});
        return std::nullopt;
    }
    return choice;
}

void CModuleDlg::RefuseAddressZero(const SAddressZeroRule& zeroRule)
{
    MessageBox(zeroRule.pszText, zeroRule.pszCaption, zeroRule.nType);
    if (zeroRule.bCloseAfter) OnCancel();
}

// Row texts hold what the frame's row shows (model, address, baud, checksum and range texts);
// ParamsOf below holds the codes for m_strNewParams.
SettingTexts RowTextsOf(const std::string& model, const SSettingsChoice& choice)
{
    return {model, choice.strAddress, choice.strBaudText, choice.strChecksumText,
            choice.strRangeText};
}

SettingTexts ParamsOf(const SSettingsChoice& choice)
{
    return {choice.strAddress, choice.strBaudCode, choice.strCheckDigit, choice.strRangeCode,
            choice.strFormatDigit};
}

SConfigurationFields ConfigurationFieldsOf(const std::string& address,
                                           const SSettingsChoice& choice)
{
    return {address,
            choice.strAddress,
            choice.strRangeCode,
            choice.strBaudCode,
            choice.strCheckDigit,
            choice.strFormatDigit};
}

SConfiguration CModuleDlg::SettingOf(const SSettingsChoice& choice, bool bDollarSwitch) const
{
    SConfigurationFields fields = ConfigurationFieldsOf(m_strSettingAddress, choice);
    // The dollar switch keeps the address and checksum as they are and fills no row texts or
    // params.
    if (bDollarSwitch) {
        return {.strRequest =
                    FrameAsciiCommand(ModbusSwitchText(kSwitchDollarR1, fields), m_bChecksum),
                .strNewAddress = m_strSettingAddress,
                .bNewChecksum = m_bChecksum,
                .bSwitchesToModbus = choice.bModbus};
    }
    return SettingOf(choice, fields);
}

SConfiguration CModuleDlg::SettingOf(const SSettingsChoice& choice,
                                     const SConfigurationFields& fields) const
{
    // Framed with the checksum in force now, as the module still answers by its old settings; the
    // new address and checksum take effect only when ConfigurationGoesOut sends it.
    return {.strRequest = FrameAsciiCommand(ConfigurationText(fields), m_bChecksum),
            .strNewAddress = choice.strAddress,
            .bNewChecksum = choice.bChecksumOn,
            .rowTexts = RowTextsOf(m_strModuleName, choice),
            .params = ParamsOf(choice),
            .bSwitchesToModbus = choice.bModbus};
}

SConfiguration CModuleDlg::SettingOf(const SRtuSettingForm& form, const std::string& slave,
                                     bool bToAscii, const std::string& newAddress,
                                     SettingTexts rowTexts, SettingTexts params) const
{
    if (!bToAscii) {
        return {RtuAddressWriteText(slave, newAddress), newAddress, false, std::move(rowTexts),
                std::move(params)};
    }
    // Switching to ASCII keeps the address, so its text and param are blanked and CopyTexts leaves
    // the frame's ones untouched.
    if (rowTexts.size() > kAddressText) rowTexts[kAddressText] = std::nullopt;
    if (params.size() > kAddress) params[kAddress] = std::nullopt;
    return {RtuAsciiSwitchText(slave, form.nAsciiValue),
            m_strAddress,
            false,
            std::move(rowTexts),
            std::move(params),
            form.bSwitchWritesBack ? EWriteBack::AtSend : EWriteBack::None};
}

bool CModuleDlg::RtuSettingAccepted(const SRtuSettingForm& form) const
{
    const std::string& request = m_exchange.strRequest;
    if (RtuWriteAnswer() == EWriteAnswer::Heard) return true;
    // A refusal never takes a write; silence, or where the form says so any other answer, only one
    // that moves the module.
    ERtuVerdict verdict = IsRtuAsciiSwitch(request) ? form.eSwitchVerdict : form.eAddressVerdict;
    if (verdict == ERtuVerdict::Echo || !RtuSettingMovesModule(request)) return false;
    // Example: an address write under EchoOrUnrefusedMove with no echo is taken unless a refusal
    // came; under any verdict other than Echo, only if nothing came at all.
    return verdict == ERtuVerdict::EchoOrUnrefusedMove ? !Refused() : NothingCame();
}

const char* CModuleDlg::RtuSettingText(const SRtuSettingForm& form, const std::string& request,
                                       bool bAccepted)
{
    if (IsRtuAsciiSwitch(request)) return bAccepted ? form.pszSwitchOk : form.pszSwitchRefused;
    return bAccepted ? form.pszAddressOk : form.pszAddressRefused;
}

bool CModuleDlg::EndRtuSetting(const SRtuSettingForm& form)
{
    const std::string& request = m_strConfigRequest;
    // A poll that went out after the write and brought data shows the module answering, which
    // counts as acceptance.
    bool laterPollAnswered = m_exchange.strRequest != request && RtuData().has_value();
    bool accepted = laterPollAnswered || RtuSettingAccepted(form);
    // Settled before any message, so the frame's texts are written back or restored whatever the
    // operator does with the box.
    SettleConfiguration(accepted);
    const char* text = RtuSettingText(form, request, accepted);
    if (!text) {
        // Not taken: the module answers where the write went.
        m_strAddress = m_strSettingAddress = Left(request, 2);
        return false;
    }
    // Behind polling, the dialog closes only after the box is dismissed; otherwise OnCancel
    // follows the TickMessageBox call directly.
    if (form.bBoxBehindPolling) {
        TickMessageBox(text, form.pszCaption, form.nBoxType, ETickBox::BehindPolling,
                       [this] { OnCancel(); });
        return true;
    }
    TickMessageBox(text, form.pszCaption, form.nBoxType);
    OnCancel();
    return true;
}

bool CModuleDlg::OpenLine(DWORD baud)
{
    int port = GetMainFrame()->m_nComPort;
    // A borrowed line is the main unit's: the dialog only takes the port, and CloseLine will leave
    // it open.
    if (m_descriptor.eLine == ELineOwnership::Borrowed) {
        m_nPort = port;
        return m_bLineOpen = true;
    }
    // Any nonzero result counts as failure here, while the RTU open below fails on any result but
    // 1; a failed open leaves m_bLineOpen false, so CloseLine does nothing.
    if (Link().Open_ComAscii(static_cast<BYTE>(port), baud, 8,
                             static_cast<BYTE>(GetMainFrame()->m_nParity), 0) != 0) {
        MessageBox(kOpenComError);
        return false;
    }
    m_nPort = port;
    m_bLineOpen = true;
    return true;
}

bool CModuleDlg::OpenLine(DWORD baud, int parity)
{
    int port = GetMainFrame()->m_nComPort;
    if (m_descriptor.eLine == ELineOwnership::Own &&
        Link().Open_ComRtu(static_cast<BYTE>(port), 100, baud, 8, static_cast<BYTE>(parity), 1) !=
            1) {
        MessageBox(kOpenComError);
        return false;
    }
    m_nPort = port;
    // Normalised to two uppercase hex digits of the low byte, "a" becoming "0A", on a borrowed
    // line too.
    m_strAddress = Format("%02X", static_cast<unsigned>(StrToLong(m_strAddress, 16) & 0xFF));
    m_bLineOpen = true;
    return true;
}

void CModuleDlg::CloseLine()
{
    // A line that never opened, or the rack's, is not this dialog's to close.
    if (!m_bLineOpen || m_descriptor.eLine == ELineOwnership::Borrowed) return;
    if (m_descriptor.eLink == ELinkKind::Ascii)
        Link().Close_ComAscii(static_cast<BYTE>(m_nPort));
    else
        Link().Close_ComRtu(static_cast<BYTE>(m_nPort));
}

void CModuleDlg::QueueConfiguration(int nCommand, SConfiguration configuration)
{
    // A later call before the request goes out replaces the stored configuration.
    m_configuration = std::move(configuration);
    QueuePinnedCommand(nCommand);
}

std::string CModuleDlg::ConfigurationGoesOut()
{
    m_bQueuePinned = false;
    if (!m_configuration) return "";
    m_strConfigRequest = m_configuration->strRequest;
    // With no line open the request is returned but the dialog's address and checksum stay as they
    // are.
    if (!m_bLineOpen) return m_strConfigRequest;
    m_bConfigurationOut = true;
    const SConfiguration& c = *m_configuration;
    m_bSwitchOut = c.bSwitchesToModbus;
    m_bRefusedBefore = false;
    // The module acknowledges at the address it answers to once it has taken the request.
    m_strAddress = m_strSettingAddress = m_strSettingAckAddress = c.strNewAddress;
    m_bChecksum = c.bNewChecksum;
    if (c.eWriteBack == EWriteBack::AtSend) {
        // The frame's current texts and flag are saved first, so SettleConfiguration can restore
        // them if the module refuses.
        bool CMainFrame::*flag = m_descriptor.pChanged;
        m_writtenBack = SWrittenBack{GetMainFrame()->m_strNewRowText,
                                     GetMainFrame()->m_strNewParams, flag && GetMainFrame()->*flag};
        WriteBack(c.rowTexts, c.params);
    }
    return m_strConfigRequest;
}

EWriteAnswer CModuleDlg::ConfigurationAnswer() const
{
    // Heard means an acknowledgement at the address the module takes on with the request.
    if (ReplyData(At(Ack(), m_strSettingAckAddress))) return EWriteAnswer::Heard;
    // An ASCII refusal is looked for at the two characters after the request's first rather than
    // at the new address, since a refusing module keeps answering where the request went.
    bool refused = m_descriptor.eLink == ELinkKind::Rtu
                       ? Refused()
                       : ReplyData(At(Refusal(), Mid(m_strConfigRequest, 1, 2))).has_value();
    return refused ? EWriteAnswer::Refused : EWriteAnswer::NotHeard;
}

bool CModuleDlg::SendConfigurationAgain(const std::string& framed, WORD timeoutMs)
{
    // The next exchange replaces the answer ConfigurationAnswer reads, so a refusal of this try is
    // remembered first.
    m_bRefusedBefore = m_bRefusedBefore || ConfigurationAnswer() == EWriteAnswer::Refused;
    m_strConfigRequest = framed;
    return SendAscii(framed, timeoutMs);
}

bool CModuleDlg::ConfigurationRefused() const
{
    return m_bRefusedBefore || ConfigurationAnswer() == EWriteAnswer::Refused;
}

ESettingOutcome CModuleDlg::ConfigurationOutcome() const
{
    return SettingOutcome(ConfigurationAnswer() == EWriteAnswer::Heard, ConfigurationRefused(),
                          m_bSwitchOut && NothingCame());
}

void CModuleDlg::SettleConfiguration(bool bAccepted)
{
    SettleConfiguration(bAccepted, !bAccepted && ConfigurationRefused());
}

void CModuleDlg::SettleConfiguration(bool bAccepted, bool bRefused)
{
    // Nothing stored or no line open: nothing happens, which also makes a second settle harmless.
    if (!m_configuration || !m_bLineOpen) return;
    SConfiguration c = std::move(*m_configuration);
    m_configuration.reset();
    if (bAccepted && c.eWriteBack == EWriteBack::OnAcknowledge) WriteBack(c.rowTexts, c.params);
    // Only an explicit refusal restores the texts written at send; silence leaves them, as the
    // module may have taken the request.
    if (bAccepted || !bRefused || !m_writtenBack) return;
    GetMainFrame()->m_strNewRowText = m_writtenBack->rowTexts;
    GetMainFrame()->m_strNewParams = m_writtenBack->params;
    if (bool CMainFrame::*flag = m_descriptor.pChanged)
        GetMainFrame()->*flag = m_writtenBack->bFlag;
    m_writtenBack.reset();
}

std::optional<std::string> SelectedText(const CDialog& dialog, int nListBox)
{
    auto* box = dialog.GetDlgItemAs<CComboBox>(nListBox);
    int row = box ? box->GetCurSel() : -1;
    if (row < 0) return std::nullopt;
    return box->GetLBText(row);
}

bool FollowStartsAtCh0(CDialog& dialog, int nChannelBox)
{
    if (dialog.GetDlgItemText(nChannelBox) == "CH0") return true;
    AfxMessageBox("Select the CH0!");
    return false;
}

std::optional<int> CModuleDlg::ReadTypedAddress(int nAddressBox, const SAddressZeroRule& zeroRule)
{
    std::string text = Trim(GetDlgItemText(nAddressBox));
    bool hex = m_descriptor.boxes.bHexAddress;
    auto isDigit = [hex](char c) {
        return hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                   : std::isdigit(static_cast<unsigned char>(c)) != 0;
    };
    // Decimal text may start with '-', so "-5" reaches the range check and gets the out-of-range
    // message rather than the non-number one.
    std::string digits = !hex && !text.empty() && text[0] == '-' ? text.substr(1) : text;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit)) {
        // Text that is no number is refused like address zero only when the rule says it covers
        // non-numbers.
        if (zeroRule.bRefuse && zeroRule.bCoversNonNumbers)
            RefuseAddressZero(zeroRule);
        else
            MessageBox(kAddressOutOfRange, "", MB_ICONEXCLAMATION);
        return std::nullopt;
    }
    // A minus sign or too many digits (over 2 hex, over 3 decimal) fails the fit and reads as -1,
    // so "-5" and "1000" end out of range, as does "256".
    bool fits = digits == text && digits.size() <= (hex ? 2u : 3u);
    long value = fits ? StrToLong(text, hex ? 16 : 10) : -1;
    if (value < 0 || value > 255) {
        MessageBox(kAddressOutOfRange, "", MB_ICONEXCLAMATION);
        return std::nullopt;
    }
    return static_cast<int>(value);
}

namespace {

template <class Target> void CopyTexts(const SettingTexts& from, Target& to)
{
    // Copies up to the shorter length and only entries that are set; a blank entry leaves the
    // target's text as it was.
    for (size_t i = 0; i < from.size() && i < to.size(); ++i) {
        if (from[i]) to[i] = *from[i];
    }
}

} // namespace

void CModuleDlg::WriteBack(const SettingTexts& rowTexts, const SettingTexts& params)
{
    CopyTexts(rowTexts, GetMainFrame()->m_strNewRowText);
    CopyTexts(params, GetMainFrame()->m_strNewParams);
    if (bool CMainFrame::*flag = m_descriptor.pChanged) GetMainFrame()->*flag = true;
}

void CModuleDlg::TickMessageBox(const std::string& text, const char* caption, UINT nType,
                                ETickBox mode, std::function<void()> after)
{
    // The polling timer is killed and not restarted here; the box is modal and after() runs once
    // it is dismissed.
    if (mode == ETickBox::StopsPolling) {
        KillTimer(m_nTimerId);
        MessageBox(text, caption, nType);
        if (after) after();
        return;
    }
    std::optional<std::string> title;
    if (caption) title = caption;
    // Otherwise the box waits for OnTimerEnded; a second box queued before then replaces this one.
    m_pendingBox =
        SPendingBox{text, title, nType, std::move(after), mode == ETickBox::HoldingTicks};
}

void CModuleDlg::ShowSettingOutcome(bool bAccepted)
{
    TickMessageBox(bAccepted ? kConfigurationOk : kConfigurationError, "Setting",
                   MB_ICONEXCLAMATION);
}

void CModuleDlg::ShowSettingOutcome(ESettingOutcome outcome, const char* modbusOkText)
{
    if (outcome == ESettingOutcome::SwitchedToModbus) {
        TickMessageBox(modbusOkText, "Setting", MB_ICONEXCLAMATION);
        return;
    }
    ShowSettingOutcome(outcome == ESettingOutcome::Accepted);
}
