// The numbers of the per-channel engines' steps (PerChannelAscii.h, PerChannelModbus.h), both
// protocols' in this one list: the request the next tick sends (Command()), whose reply the next
// tick reads (LastCommand()), and the reads an engine asks again (ReadAnswer). An engine brings
// them into its class with "using enum".
//
// Free for a dialog built on an engine that makes requests of its own: commands 4, 6 to 9, 18, 19
// and 28 up; replies awaited 9 and up. A read an engine asks again is named by its command.
#pragma once

namespace per_channel {

// Command(): the request the next tick sends.
enum ECommand : int {
    kCmdReadMask = -2, // ASCII: the read of the enable mask, also the name it is answered by
    kCmdPoll = 0,
    kCmdWriteMask = 1,
    kCmdBackToPoll = 2, // the poll after a reply that holds no readings
    kCmdConfigure = 3,
    kCmdReadTypes = 5,  // ASCII: the next channel's type read of the reads of every channel
    kCmdWriteType = 10, // to 17: channel k's type write is kCmdWriteType + k
    kCmdReadType = 20,  // to 27, ASCII: channel k's type read alone is kCmdReadType + k, also the
                        // name every read of that channel's type is answered by
    // Modbus RTU: the start-up reads (EStartRead), each sent by its own command, which is also the
    // name ReadAnswer knows it by and the reply awaited (LastCommand()) while it is out. The mask
    // read's is the command the enable boxes ask their read again by.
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
    kTypeRead = 5, // ASCII
    kPolled = 6,   // Modbus RTU: the register read of the readings
    // Modbus RTU: the setting's write met silence and a poll went out behind it; that poll's
    // reply answers the setting too, as a read's.
    kConfiguredThenPolled = 8,
};

} // namespace per_channel
