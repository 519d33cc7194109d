#pragma once
// The groups of commands that the system registrar registers, each in the
// order of its table.
#include "shared/host/command_table.h"

void registerProcessEnvCommands(SymbolAdder add);   // ExecFile, GetEnv, SetEnv
void registerConsoleCommands(SymbolAdder add);      // CommandLine to Input
void registerAppCommands(SymbolAdder add);          // AppTitle, SystemProperty, End
void registerObjectCommands(SymbolAdder add);       // DebugObjects, ActiveObjects, QueryObject
void registerDebugCommands(SymbolAdder add);        // Stop, DebugLog and the debugger hooks
void registerMathsCommands(SymbolAdder add);
void registerStringCommands(SymbolAdder add);
void registerBankCommands(SymbolAdder add);         // the bank commands and CallDLL
void registerStreamFileCommands(SymbolAdder add);   // streams, files and directories
void registerClockCommands(SymbolAdder add);        // MilliSecs, Delay, CurrentDate, CurrentTime
void registerCreateProcessCommand(SymbolAdder add);
void registerRequesterCommands(SymbolAdder add);   // Notify, Confirm, Proceed
// The colour, folder and file requesters, registered with the gadget commands.
void registerGuiRequesterCommands(SymbolAdder add);
void registerFontCommands(SymbolAdder add);        // LoadFont to FontDescent
void registerTimerCommands(SymbolAdder add);       // CreateTimer to TimerTicks
void registerTcpIpCommands(SymbolAdder add);       // DottedIP to TCPTimeouts
void registerSoundCommands(SymbolAdder add);       // LoadSound to ChannelPlaying
void registerNetGameCommands(SymbolAdder add);     // StartNetGame to NetMsgData
void registerJoystickCommands(SymbolAdder add);     // JoyType to FlushJoy
