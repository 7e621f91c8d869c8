// The numbers of the per-channel engines' steps (PerChannelAscii.h, PerChannelModbus.h), both
// protocols' in this one list: the request the next tick sends (Command()), whose reply the next
// tick reads (LastCommand()), and the reads an engine asks again (ReadAnswer). An engine brings
// them into its class with "using enum".
//
// Free for a dialog built on an engine that makes requests of its own: commands 4, 6 to 9, and 18
// and up; replies awaited 9 and up; names of reads asked again but kTypeRead and -6 to -9 (the
// Modbus RTU start-up reads; -6 is also the enable boxes' mask read).
#pragma once

namespace per_channel {

// Command(): the request the next tick sends.
enum ECommand : int {
    kCmdPoll = 0,
    kCmdWriteMask = 1,
    kCmdBackToPoll = 2, // the poll after a reply that holds no readings
    kCmdConfigure = 3,
    kCmdReadTypes = 5,  // ASCII: the next channel's type read
    kCmdWriteType = 10, // to 17: channel k's type write is kCmdWriteType + k
    // Modbus RTU: the start-up reads (EStartRead), each sent by its own command, which is also the
    // name ReadAnswer knows it by and the reply awaited (LastCommand()) while it is out. The mask
    // read's is the name the enable boxes give their read.
    kCmdReadMaskRegister = -6,
    kCmdReadTypeRegisters = -7,
    kCmdReadBurnOutCoils = -8,
    kCmdReadRangeRegister = -9,
};

// LastCommand(): whose reply the next tick reads.
enum EAwaited : int {
    kNothing = 0,
    kMaskWritten = 1,
    kTypeWritten = 2,
    kConfigured = 3,
    kMaskRead = 4, // ASCII
    kTypeRead = 5, // ASCII; also the name ReadAnswer knows the type reads by
    // Modbus RTU: the setting's write met silence and a poll went out behind it; that poll's
    // reply answers the setting too, as a read's.
    kConfiguredThenPolled = 8,
};

} // namespace per_channel
