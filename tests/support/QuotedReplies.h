// The replies the modules' documentation quotes, each as a row tried through its dialog on the
// simulated line: the request it answers, the reply as quoted, and what the dialog shows of it. An
// ASCII row runs twice, the second time from a module whose checksum is on, with the reply's
// digits after it. And the reads a dialog needs before it goes on (opening reads, reads a cycle
// waits for), each answered by a reply that no reader takes: asked three times at most, then the
// dialog goes on. Each family lists its own rows; one table over them all runs them.
#pragma once

#include "Dialog.h"
#include "SimModule.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct SQuotedReply {
    std::string dialog; // the registered class: its row of the every-dialog table
    std::string name;   // unique within the dialog's rows, for the test's name
    // Another module on the row's bus (bus-file text) and the model name the block lists for it;
    // empty: the row's.
    std::string bus;
    std::string model;
    // What the operator does once the dialog has run its opening ticks (none: nothing).
    std::function<void(CDialog&)> press = {};
    // The start of the requests the reply answers: ASCII as sent without checksum digits, RTU as
    // hex bytes ("01 03 00 C8").
    std::string request;
    // The reply as quoted: ASCII without checksum digits, RTU as hex bytes without the CRC.
    std::string reply;
    // What the dialog shows of it, once it has run ticks after the press, and what that must be.
    std::function<std::string(CDialog&)> shown;
    std::string expected;
    int ticks = 12;
    // How many of those requests get the quoted reply; the later ones get the module's own.
    int times = 1000;
    // How many of those requests get the module's own reply before the first quoted one: a reply
    // that follows answered ones.
    int after = 0;
    // The reply carries a checksum form of its own: the row does not run with the checksum on.
    bool bNoChecksumForm = false;
    // The data format the block lists for the module (its Format digit); empty: the row's.
    std::string format = {};
};

inline void PrintTo(const SQuotedReply& row, std::ostream* os)
{
    *os << row.dialog << " " << row.name;
}

// A read a dialog needs before it goes on, left unanswered (misfits, silence, a reply after its
// time-out, a lone CR): how it then goes on, and what it shows once it is answered again.
struct SNeededRead {
    std::string dialog;
    std::string name;
    std::string bus;
    std::string model;
    // What the operator does to start it (none: the dialog makes it as it opens).
    std::function<void(CDialog&)> press = {};
    // The start of the read (as SQuotedReply::request).
    std::string request;
    // The misfit, ASCII without checksum digits, where the reader takes the one of Misfit.h (it
    // reads any character at its places); empty: that one.
    std::string misfit = {};
    // A read the dialog makes once (three sends in all: the misfits are asked again, to the
    // bound), or one of its cycle (at most three with no request of the next step between them).
    bool bOnce = true;
    // The start of a request that shows the dialog went on: the next step of its cycle.
    std::string next;
    // An operator's write asked while the read is answered by misfits, and the start of its
    // request (none: the dialog has none): it goes out.
    std::function<void(CDialog&)> write = {};
    std::string writeRequest = {};
    // What shows the read's values, and what it shows once the module answers the read again
    // (none: the read's coming back on the wire is checked alone).
    std::function<std::string(CDialog&)> shown = {};
    std::string expected = {};
};

inline void PrintTo(const SNeededRead& row, std::ostream* os)
{
    *os << row.dialog << " " << row.name;
}

// A write built from what a read reported, tried with that read never answered (silent from the
// dialog's opening on, while the module answers the rest): it changes nothing the module did not
// report.
struct SWriteFromRead {
    std::string dialog;
    std::string name;
    std::string bus;
    std::string model;
    // The start of the read (as SQuotedReply::request).
    std::string read;
    // The operator's write, once the dialog has run its opening ticks.
    std::function<void(CDialog&)> press;
    // The module still holds what it held before the press.
    std::function<bool(CSimModule&)> unchanged;
};

inline void PrintTo(const SWriteFromRead& row, std::ostream* os)
{
    *os << row.dialog << " " << row.name;
}

// Each family's rows.
std::vector<SQuotedReply> AnalogInputQuotedReplies();
std::vector<SQuotedReply> PerChannelAndRtdQuotedReplies();
std::vector<SQuotedReply> AnalogOutputQuotedReplies();
std::vector<SQuotedReply> DioCounterPowerQuotedReplies();
std::vector<SQuotedReply> RackQuotedReplies();

std::vector<SNeededRead> AnalogInputNeededReads();
std::vector<SNeededRead> PerChannelAndRtdNeededReads();
std::vector<SNeededRead> AnalogOutputNeededReads();
std::vector<SNeededRead> DioCounterPowerNeededReads();
std::vector<SNeededRead> RackNeededReads();

std::vector<SWriteFromRead> AnalogInputWritesFromReads();
std::vector<SWriteFromRead> PerChannelAndRtdWritesFromReads();
std::vector<SWriteFromRead> AnalogOutputWritesFromReads();
std::vector<SWriteFromRead> DioCounterPowerWritesFromReads();
std::vector<SWriteFromRead> RackWritesFromReads();
