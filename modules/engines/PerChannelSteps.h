// The numbers of the per-channel engines' steps (PerChannelAscii.h, PerChannelModbus.h), both
// protocols' in this one list: the request the next tick sends (Command()), whose reply the next
// tick reads (LastCommand()), and the reads an engine asks again (ReadAnswer). An engine brings
// them into its class with "using enum".
//
// Free for a dialog built on an engine that makes requests of its own: commands 4, 6 to 9, 18, 19
// and 28 up; replies awaited 9 and up; names of reads asked again but kStartReadNames to
// kStartReadNames + 3.
#pragma once

namespace per_channel {

// Command(): the request the next tick sends.
enum ECommand : int {
    kCmdReadMask = -2,  // the read of the enable mask, also the name it is answered by
    kCmdStartRead = -1, // Modbus RTU: the next start-up read in its order
    kCmdPoll = 0,
    kCmdWriteMask = 1,
    kCmdBackToPoll = 2, // the poll after a reply that holds no readings
    kCmdConfigure = 3,
    kCmdReadTypes = 5,  // ASCII: the next channel's type read of the reads of every channel
    kCmdWriteType = 10, // to 17: channel k's type write is kCmdWriteType + k
    kCmdReadType = 20,  // to 27, ASCII: channel k's type read alone is kCmdReadType + k, also the
                        // name every read of that channel's type is answered by
};

// LastCommand(): whose reply the next tick reads.
enum EAwaited : int {
    kNothing = 0,
    kMaskWritten = 1,
    kTypeWritten = 2,
    kConfigured = 3,
    kMaskRead = 4, // ASCII
    kTypeRead = 5, // ASCII
    // Modbus RTU: a start-up read in its order, and a lost one asked again between the polls.
    kStartReadDone = 6,
    kStartReadAgain = 7,
    // Modbus RTU: the setting's write met silence and a poll went out behind it; that poll's
    // reply answers the setting too, as a read's.
    kConfiguredThenPolled = 8,
};

// ReadAnswer's names of the Modbus RTU start-up reads: this plus the read (EStartRead).
inline constexpr int kStartReadNames = -100;

} // namespace per_channel
