// Built as a file of the RTD family: its own headers, the engines' and the core's are there.
#include "PerChannelIds.h"
#include "PollTimer.h"
#include "RtdIds.h"
