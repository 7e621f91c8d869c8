// One operator's write tried under each fault of the line or the module, with what the wire and
// the write's control show: the write goes out at most once, and again once per poll the module
// answered, until it is heard or refused; its control keeps the operator's value meanwhile.
#pragma once

#include "DeafLine.h"
#include "LateLine.h"
#include "ModuleDescriptor.h"
#include "PollTimer.h"
#include "Resource.h"
#include "RtuFrame.h"
#include "SimLink.h"
#include "SimModule.h"
#include "SpoiltLine.h"
#include "Strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class EWriteFault {
    SpoiltReply, // the module carries the write out, but its replies to it are spoilt
    NeverHeard,  // the module never hears the write; nothing or noise comes back
    Refused,     // the module refuses the write and does not carry it out
    LineSilent,  // the module answers nothing at all for a while
    LineSlow,    // every reply of the module comes 1.5 time-outs after its request for a while
    Misfit,      // the module never hears the write and answers each send with a reply of the right
                 // lead and address that no reader takes: the write is given up after its last try
    Unanswered,  // the module carries out every send, but its reply to each is spoilt (silence,
                 // after the time-out, a lone CR) while it answers every other request: the write
                 // is given up after its last try
};

struct SWriteFault {
    const char* pszName;
    EWriteFault eKind;
    ESpoil eSpoil = ESpoil::Silent;                       // SpoiltReply
    CDeafLine::EReply eReply = CDeafLine::EReply::Silent; // NeverHeard
    bool bChecksum = false; // the module's checksum must be on (a wrong checksum digit)
};

// The first kWriteMisses writes of a spoilt or unheard kind fail; each later one is heard.
inline constexpr int kWriteMisses = 2;
// Against a module that answers, a request goes out this many times in a row at most.
inline constexpr int kMostSends = 3;
// Ticks the fault lasts (a spoilt or unheard write's misses are used up well within them), and
// ticks after it.
inline constexpr int kFaultTicks = 16;
inline constexpr int kTicksAfter = 24;

// The faults a write over the link is tried under.
inline std::vector<SWriteFault> WriteFaults(ELinkKind link)
{
    using K = EWriteFault;
    using R = CDeafLine::EReply;
    std::vector<SWriteFault> faults = {
        {"silent reply", K::SpoiltReply, ESpoil::Silent},
        {"noise", K::SpoiltReply, ESpoil::Garbled},
        {"other address", K::SpoiltReply, ESpoil::OtherAddress},
        {"padded", K::SpoiltReply, ESpoil::Padded},
        {"late", K::SpoiltReply, ESpoil::Late},
        {"never heard, silence", K::NeverHeard, ESpoil::Silent, R::Silent},
        {"never heard, noise", K::NeverHeard, ESpoil::Silent, R::Noise},
        {"refused", K::Refused, ESpoil::Silent, R::Refused},
        {"line silent", K::LineSilent},
        {"module slower than the time-out", K::LineSlow},
        {"misfit every time", K::Misfit, ESpoil::Silent, R::Misfit},
        {"silent every time", K::Unanswered, ESpoil::Silent},
        {"late every time", K::Unanswered, ESpoil::Late},
    };
    if (link == ELinkKind::Ascii) {
        faults.push_back({"a lone CR every time", K::Unanswered, ESpoil::Blank});
        faults.push_back({"stale", K::SpoiltReply, ESpoil::Stale});
        faults.push_back({"wrong checksum", K::SpoiltReply, ESpoil::WrongDigits, R::Silent, true});
    } else {
        faults.push_back({"bad CRC", K::SpoiltReply, ESpoil::BadCrc});
    }
    return faults;
}

// What one write under one fault showed.
struct SWriteRun {
    int nDuring = 0;                   // the write on the wire while the fault lasted
    int nAfter = 0;                    // and in the ticks after it
    bool bBackToBack = false;          // two writes went out with no other request between
    std::string shownAtAsk;            // the write's control as the operator asked, before a tick
    std::vector<std::string> controls; // the write's control after each tick
    std::vector<std::string> texts;    // what the dialog said of it after each tick
    std::vector<int> sent;             // the write on the wire so far, after each tick
};

// A lamp as a write's control: "R" lit, "W" dark, "G" not in use.
inline std::function<std::string()> LampShown(CDialog& dlg, int id)
{
    return [&dlg, id]() -> std::string {
        HICON icon = dlg.GetDlgItemAs<CStatic>(id)->GetIcon();
        return icon == IDI_LAMP_ON ? "R" : icon == IDI_LAMP_OFF ? "W" : "G";
    };
}

// The requests on the wire that are the write: ASCII as text, RTU as hex digits without the CRC.
inline bool IsTheWrite(const std::string& request, const std::string& write, ELinkKind link)
{
    if (link == ELinkKind::Ascii) return request.starts_with(write);
    return request.starts_with(Trim(BytesToHexText(HexTextToBytes(write))));
}

// Asks for the write with ask under the fault and ticks the dialog on; control gives the text that
// shows the write's control (nothing: the write has none).
inline SWriteRun RunWrite(CDialog& dlg, CSimModule& module, CScopedSimLink& link,
                          const SWriteFault& fault, const std::string& write, ELinkKind kind,
                          const std::function<void()>& ask,
                          const std::function<std::string()>& control = {},
                          const std::function<std::string()>& text = {},
                          UINT_PTR timer = kPollTimer)
{
    SWriteRun run;
    auto onWire = [&] {
        return static_cast<int>(std::ranges::count_if(
            link.Requests(), [&](const std::string& r) { return IsTheWrite(r, write, kind); }));
    };
    auto tick = [&](int n) {
        for (int i = 0; i < n && dlg.IsRunning(); ++i) {
            dlg.FireTimer(timer);
            if (control) run.controls.push_back(control());
            if (text) run.texts.push_back(text());
            run.sent.push_back(run.nDuring + onWire());
        }
    };
    auto writes = [&] {
        std::vector<std::string> wire = link.Requests();
        int n = onWire();
        link.ClearTraffic();
        for (size_t i = 1; i < wire.size(); ++i)
            run.bBackToBack = run.bBackToBack || (IsTheWrite(wire[i], write, kind) &&
                                                  IsTheWrite(wire[i - 1], write, kind));
        return n;
    };
    std::string start =
        kind == ELinkKind::Ascii ? write : Trim(BytesToHexText(HexTextToBytes(write)));
    link.ClearTraffic();
    {
        std::optional<CSpoiltLine> spoilt;
        std::optional<CDeafLine> deaf;
        std::optional<CLateLine> slow;
        switch (fault.eKind) {
        case EWriteFault::SpoiltReply:
            spoilt.emplace(fault.eSpoil, start, kWriteMisses);
            break;
        case EWriteFault::NeverHeard:
            deaf.emplace(module, fault.eReply, start, kWriteMisses);
            break;
        case EWriteFault::Refused:
            deaf.emplace(module, fault.eReply, start, 1);
            break;
        case EWriteFault::Misfit:
            deaf.emplace(module, fault.eReply, start, INT_MAX);
            break;
        case EWriteFault::Unanswered:
            spoilt.emplace(fault.eSpoil, start, INT_MAX);
            break;
        case EWriteFault::LineSilent:
            module.Faults().nSilentAfter = 0;
            break;
        case EWriteFault::LineSlow:
            slow.emplace().SetLate(true);
            break;
        }
        ask();
        if (control) run.shownAtAsk = control();
        tick(kFaultTicks);
        run.nDuring = writes();
        module.Faults() = {};
    }
    tick(kTicksAfter);
    run.nAfter = writes();
    return run;
}

// The module carries the write out under the fault: all but a refusal and a write never heard (a
// write its dialog repeats at once is given up on a silent line).
inline bool WriteCarriedOut(const SWriteFault& fault, bool bRepeated = false)
{
    if (bRepeated && fault.eKind == EWriteFault::LineSilent) return false;
    return fault.eKind != EWriteFault::Refused && fault.eKind != EWriteFault::Misfit;
}

// The write went out as the rule says, and its control (when it has one) showed the operator's
// value while the write was pending and heard (or what a heard write shows, where that differs),
// or the module's after a refusal.
inline void ExpectWriteRun(const SWriteRun& run, const SWriteFault& fault, const std::string& asked,
                           const std::string& reported, const std::string& heard = {})
{
    switch (fault.eKind) {
    case EWriteFault::SpoiltReply:
    case EWriteFault::NeverHeard:
        EXPECT_EQ(run.nDuring, kWriteMisses + 1) << "once, then once per answered poll";
        EXPECT_EQ(run.nAfter, 0) << "heard: no more";
        break;
    case EWriteFault::Refused:
        EXPECT_EQ(run.nDuring, 1) << "refused: never again";
        EXPECT_EQ(run.nAfter, 0);
        break;
    case EWriteFault::LineSilent:
    case EWriteFault::LineSlow:
        EXPECT_EQ(run.nDuring, 1) << "no poll answered: no more";
        EXPECT_EQ(run.nAfter, 1) << "once the module answers, once more";
        break;
    case EWriteFault::Misfit:
    case EWriteFault::Unanswered:
        EXPECT_EQ(run.nDuring, kMostSends) << "given up after its last try";
        EXPECT_EQ(run.nAfter, 0);
        break;
    }
    EXPECT_FALSE(run.bBackToBack) << "a poll the module answered stands between two writes";
    // Given up, a write the module carried out shows what the module reports next.
    if (run.controls.empty() || fault.eKind == EWriteFault::Unanswered) return;
    if (fault.eKind == EWriteFault::Refused || fault.eKind == EWriteFault::Misfit) {
        EXPECT_EQ(run.controls.back(), reported) << "refused or given up: the module's value";
        return;
    }
    EXPECT_EQ(run.controls.back(), heard.empty() ? asked : heard);
    auto shown = std::ranges::find(run.controls, asked);
    EXPECT_EQ(std::find(shown, run.controls.end(), reported), run.controls.end())
        << "a reply undid the operator's value while the write was pending";
}

// A control that shows the operator's value from the click on: at once, and after every tick until
// a refusal or the last try not heard gives the write up.
inline void ExpectShownFromTheClick(const SWriteRun& run, const SWriteFault& fault,
                                    const std::string& asked)
{
    EXPECT_EQ(run.shownAtAsk, asked) << "the click shows at once";
    if (fault.eKind == EWriteFault::Refused || fault.eKind == EWriteFault::Misfit) return;
    if (fault.eKind == EWriteFault::Unanswered) {
        // Given up, the write may have been carried out or not: its control shows what the
        // module reports, which is unknown until its read answers again (the module took it).
        auto lastTry = std::ranges::find(run.sent, kMostSends);
        size_t pending = static_cast<size_t>(lastTry - run.sent.begin());
        EXPECT_EQ(std::vector<std::string>(run.controls.begin(), run.controls.begin() + pending),
                  std::vector<std::string>(pending, asked))
            << "the operator's value from the click on, while the write is pending";
        if (!run.controls.empty()) {
            EXPECT_EQ(run.controls.back(), asked) << "once read again";
        }
        return;
    }
    EXPECT_EQ(run.controls, std::vector<std::string>(run.controls.size(), asked))
        << "the operator's value from the click on";
}

// A write its dialog itself sends again until the module acknowledges it, at once (on the next
// tick, or every ticksPerSend-th where its dialog has a rhythm of its own): under spoilt replies it
// ends once heard, refused it goes out once, and whatever else meets it (misfits, silence, a line
// that is silent or slow) it goes out three times at most in a row; its control keeps the
// operator's value, or shows the module's again after a refusal or once given up.
inline void ExpectRepeatedWriteRun(const SWriteRun& run, const SWriteFault& fault,
                                   const std::string& asked, const std::string& reported,
                                   int ticksPerSend = 2)
{
    (void)ticksPerSend;
    switch (fault.eKind) {
    case EWriteFault::SpoiltReply:
    case EWriteFault::NeverHeard:
        // A late acknowledgement answers the send after it: it may end one send sooner.
        EXPECT_GE(run.nDuring, kWriteMisses);
        EXPECT_LE(run.nDuring, kWriteMisses + 1);
        EXPECT_EQ(run.nAfter, 0);
        break;
    case EWriteFault::Refused:
        EXPECT_EQ(run.nDuring, 1) << "refused: never again";
        EXPECT_EQ(run.nAfter, 0);
        break;
    case EWriteFault::LineSilent:
    case EWriteFault::Misfit:
    case EWriteFault::Unanswered:
        EXPECT_EQ(run.nDuring, kMostSends) << "given up after its last try, silence or not";
        EXPECT_EQ(run.nAfter, 0);
        break;
    case EWriteFault::LineSlow:
        // A late acknowledgement answers the send after it.
        EXPECT_GE(run.nDuring, 1);
        EXPECT_LE(run.nDuring, kMostSends);
        EXPECT_EQ(run.nAfter, 0);
        break;
    }
    if (run.controls.empty() || fault.eKind == EWriteFault::Unanswered) return;
    if (fault.eKind == EWriteFault::Refused || fault.eKind == EWriteFault::Misfit) {
        EXPECT_EQ(run.controls.back(), reported) << "refused: the module's value again";
        return;
    }
    if (fault.eKind == EWriteFault::LineSilent || fault.eKind == EWriteFault::LineSlow) return;
    EXPECT_EQ(run.controls, std::vector<std::string>(run.controls.size(), asked))
        << "the operator's value from the click on";
}

// What the dialog said of the write: never its heard text before the send that is heard went out
// (the first once the fault is over, for a line that answers nothing); never a failure text while
// the write is pending (a write the core still sends, and the module may still carry out); and at
// the end its heard text, or its refusal text after a refusal, or its error text once given up
// (the refusal text unless the write has another).
inline void ExpectWriteText(const SWriteRun& run, const SWriteFault& fault,
                            const std::string& heard, const std::string& refused,
                            const std::string& givenUp = {}, bool bRepeated = false)
{
    if (run.texts.empty()) return;
    // A write its dialog repeats at once meets a slow line with a late acknowledgement, or none.
    if (bRepeated && fault.eKind == EWriteFault::LineSlow) return;
    bool spoilt = fault.eKind == EWriteFault::SpoiltReply || fault.eKind == EWriteFault::NeverHeard;
    bool givenUpAtLast = fault.eKind == EWriteFault::Misfit ||
                         fault.eKind == EWriteFault::Unanswered ||
                         (bRepeated && fault.eKind == EWriteFault::LineSilent);
    bool failed = fault.eKind == EWriteFault::Refused || givenUpAtLast;
    int heardSend = failed ? INT_MAX : spoilt ? kWriteMisses + 1 : 2;
    for (size_t i = 0; !heard.empty() && i < run.texts.size() && run.sent[i] < heardSend; ++i)
        EXPECT_NE(run.texts[i], heard) << "tick " << i << ": success claimed before it was heard";
    const std::string& gaveUp = givenUp.empty() ? refused : givenUp;
    // Until the refusal, or the last try not heard, the write is pending.
    int lastSend = fault.eKind == EWriteFault::Refused ? 1 : givenUpAtLast ? kMostSends : INT_MAX;
    for (size_t i = 0; i < run.texts.size(); ++i) {
        if (run.sent[i] >= lastSend) break;
        for (const std::string& failure : {refused, gaveUp}) {
            if (!failure.empty() && failure != heard) {
                EXPECT_NE(run.texts[i], failure) << "tick " << i << ": failed while pending";
            }
        }
    }
    std::string last = fault.eKind == EWriteFault::Refused ? refused
                       : givenUpAtLast                     ? gaveUp
                                                           : heard;
    EXPECT_EQ(run.texts.back(), last);
}

// One write an operator asks of a dialog, as a row of a family's table.
template <class Module> struct SWriteCase {
    const char* pszName;
    std::function<void(CDialog&)> ask;
    const char* pszWrite;                    // on the wire: ASCII text, RTU hex digits, no CRC
    std::function<bool(const Module&)> done; // the module carried the write out
    // What shows the write in the dialog (none: nothing does), with what it shows while the write
    // is pending and once it is heard, and what it shows after a refusal.
    std::function<std::function<std::string()>(CDialog&)> shown = {};
    std::string strAsked = {};
    std::string strRefused = {};
};

// The lamp that shows a write: lit once asked, dark again after a refusal.
inline std::function<std::function<std::string()>(CDialog&)> ShownByLamp(int id)
{
    return [id](CDialog& dlg) { return LampShown(dlg, id); };
}

// Runs the write of a row under the fault on an open dialog and checks the rule and the module.
template <class Module>
void ExpectWriteCase(CDialog& dlg, Module& module, CScopedSimLink& link, const SWriteFault& fault,
                     const SWriteCase<Module>& write, ELinkKind kind)
{
    SWriteRun run = RunWrite(
        dlg, module, link, fault, write.pszWrite, kind, [&] { write.ask(dlg); },
        write.shown ? write.shown(dlg) : nullptr);
    ExpectWriteRun(run, fault, write.strAsked, write.strRefused);
    EXPECT_EQ(write.done(module), WriteCarriedOut(fault));
}
